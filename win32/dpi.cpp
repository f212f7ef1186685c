/*
 * Finds the dpi of the system or a window, and the sizes and font that go with a dpi, through
 * user32's per-dpi functions where they exist and older calls otherwise. Each such function is
 * looked up by name on first use, and the result, null included, is kept in a static. SystemDpi
 * stands in for a window's dpi and is the base from which the fallbacks scale fonts and metrics.
 */
#include "win32/dpi.h"

#include "launch/window_frame.h"

namespace plomvar {
namespace {

// A function of user32 looked up by name; null where this Windows lacks it.
template <typename Function>
Function User32Function(const char* name) {
    // GetModuleHandleW adds no reference to the library, so nothing is released here.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const FARPROC found = user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
    // Through a plain function pointer: a direct cast between function types warns.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    // Where the screen tells none, the design's own, at which every place is a whole pixel.
    return static_cast<UINT>(dpi > 0 ? dpi : kDesignDpi);
}

UINT WindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto forWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    // GetDpiForWindow gives 0 for an invalid window, which then gets the system's dpi.
    const UINT dpi = forWindow != nullptr ? forWindow(window) : 0;
    return dpi != 0 ? dpi : SystemDpi();
}

SIZE OuterSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
    using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = User32Function<AdjustFunction>("AdjustWindowRectExForDpi");
    RECT outer{0, 0, client.cx, client.cy};
    if (adjustForDpi != nullptr) {
        adjustForDpi(&outer, style, FALSE, exStyle, dpi);
    } else {
        AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    }
    // The frame grows outwards from 0, so left and top turn negative: a 200 pixel client with 8
    // pixel borders spans -8 to 208, 216 in all.
    return {outer.right - outer.left, outer.bottom - outer.top};
}

LOGFONTW MessageFont(UINT dpi) {
    using ParametersFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto forDpi = User32Function<ParametersFunction>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi != nullptr &&
        forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) != FALSE) {
        return metrics.lfMessageFont;
    }
    // Scaling keeps the height's sign: -12 at a system dpi of 96 becomes -18 at 144.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != FALSE) {
        // Given at the system's dpi.
        metrics.lfMessageFont.lfHeight = MulDiv(
            metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
        return metrics.lfMessageFont;
    }
    LOGFONTW font{};
    constexpr int kPoints = 9;
    // Negative means character height without internal leading; 9 points at 96 dpi give -12.
    font.lfHeight = -MulDiv(kPoints, static_cast<int>(dpi), 72);
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
    return font;
}

int SystemMetricAt(int metric, UINT dpi) {
    using MetricsFunction = int(WINAPI*)(int, UINT);
    static const auto forDpi = User32Function<MetricsFunction>("GetSystemMetricsForDpi");
    if (forDpi != nullptr) {
        return forDpi(metric, dpi);
    }
    // Given at the system's dpi.
    return MulDiv(GetSystemMetrics(metric), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

}  // namespace plomvar
