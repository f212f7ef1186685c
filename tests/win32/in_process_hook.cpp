// A library that tests hook into plomvar.exe's thread, to do there what only
// that process can: change the system's settings as the program sees them,
// read its window's icons, and tell the window of a change of dpi. Each is
// asked for with a registered message sent to the window (in_process_hook.h).

#include <windows.h>

namespace {

// Sets the message font to `percent` of its height when first asked: 150
// makes it half as large again, 100 puts it back; then tells every window, as
// a user changing Windows' text size would. (Wine keeps each process's own
// copy of the system settings, so a change made in the test's process would
// reach the program as a message but not as a font.)
void ScaleMessageFont(int percent) {
    static LONG original = 0;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    if (original == 0) {
        original = metrics.lfMessageFont.lfHeight;
    }
    metrics.lfMessageFont.lfHeight = MulDiv(original, percent, 100);
    SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // As Windows announces a change it keeps (Wine 8 announces only one
    // written to the registry, which would outlast the test).
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST,
                        WM_SETTINGCHANGE,
                        SPI_SETNONCLIENTMETRICS,
                        reinterpret_cast<LPARAM>(L"WindowMetrics"),
                        SMTO_ABORTIFHUNG,
                        2000,
                        &ignored);
}

// The width of an icon's image in pixels, or 0 for none.
LPARAM IconWidth(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || GetIconInfo(icon, &info) == FALSE) {
        return 0;
    }
    BITMAP image{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof image, &image);
    if (info.hbmColor != nullptr) {
        DeleteObject(info.hbmColor);
    }
    DeleteObject(info.hbmMask);
    return image.bmWidth;
}

// The icon the system shows for `window`: its own, else its class's.
HICON ShownIcon(HWND window, WPARAM which, int classIndex) {
    const auto own = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    return own != nullptr ? own : reinterpret_cast<HICON>(GetClassLongPtrW(window, classIndex));
}

// Posts the widths of the window's large and small icons to the thread `asker`.
void ReportIcons(HWND window, DWORD asker) {
    PostThreadMessageW(asker,
                       RegisterWindowMessageW(L"PlomvarTestIconWidths"),
                       static_cast<WPARAM>(IconWidth(ShownIcon(window, ICON_BIG, GCLP_HICON))),
                       IconWidth(ShownIcon(window, ICON_SMALL, GCLP_HICONSM)));
}

// Tells the window that its monitor is now of `dpi`, as Windows does when
// the window moves to another monitor or the user changes the scale.
void ChangeDpi(HWND window, UINT dpi) {
    RECT place{};
    GetWindowRect(window, &place);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&place));
}

}  // namespace

extern "C" {

__declspec(dllexport) LRESULT CALLBACK InProcessHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION) {
        if (sent->message == RegisterWindowMessageW(L"PlomvarTestScaleMessageFont")) {
            ScaleMessageFont(static_cast<int>(sent->wParam));
        } else if (sent->message == RegisterWindowMessageW(L"PlomvarTestReportIcons")) {
            ReportIcons(sent->hwnd, static_cast<DWORD>(sent->wParam));
        } else if (sent->message == RegisterWindowMessageW(L"PlomvarTestChangeDpi")) {
            ChangeDpi(sent->hwnd, static_cast<UINT>(sent->wParam));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"
