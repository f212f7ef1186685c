#include "win32/placement.h"

#include "win32/dpi.h"

namespace plomvar {
namespace {

constexpr int kIconId = 1;

RECT OuterRect(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    return outer;
}

void SetPlace(HWND window, const RECT& place) {
    SetWindowPos(window,
                 nullptr,
                 place.left,
                 place.top,
                 place.right - place.left,
                 place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

SIZE OuterSizeAt(UINT dpi) {
    const PixelSize client = ClientSizeInPixels(static_cast<int>(dpi));
    return OuterSize({client.width, client.height}, kFormStyle, kFormExStyle, dpi);
}

RECT CentredOnPrimaryMonitor(UINT dpi) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const SIZE outer = OuterSizeAt(dpi);
    const LONG left = work.left + (work.right - work.left - outer.cx) / 2;
    const LONG top = work.top + (work.bottom - work.top - outer.cy) / 2;
    return {left, top, left + outer.cx, top + outer.cy};
}

HICON LoadFormIcon(HINSTANCE instance, int size) {
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

WindowIcons::~WindowIcons() {
    if (large_ || little_) {
        Show(nullptr, nullptr);
    }
}

void WindowIcons::LoadFor(UINT dpi) {
    const int large = SystemMetricAt(SM_CXICON, dpi);
    const int little = SystemMetricAt(SM_CXSMICON, dpi);
    const bool classFits =
        large == GetSystemMetrics(SM_CXICON) && little == GetSystemMetrics(SM_CXSMICON);
    if (classFits && !large_ && !little_) {
        return;  // the window shows the class's icons already
    }
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    // No icon of the window's own, where the class's fit, shows the class's.
    Show(OwnedIcon(classFits ? nullptr : LoadFormIcon(instance, large)),
         OwnedIcon(classFits ? nullptr : LoadFormIcon(instance, little)));
}

// The window shows the new icons before the old ones go.
void WindowIcons::Show(OwnedIcon large, OwnedIcon little) {
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large.get()));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(little.get()));
    large_ = std::move(large);
    little_ = std::move(little);
}

Placement::Placement(HWND window, UINT madeAt)
    : window_(window), dpi_(WindowDpi(window)), icons_(window) {
    if (dpi_ != madeAt) {
        CentreOnPrimaryMonitor();
    }
    icons_.LoadFor(dpi_);
}

RECT Placement::InPixels(const Place& twips) const {
    const Place p = plomvar::InPixels(twips, static_cast<int>(dpi_));
    return {p.left, p.top, p.left + p.width, p.top + p.height};
}

int Placement::FromDesignPixels(int pixels) const {
    return MulDiv(pixels, static_cast<int>(dpi_), kDesignDpi);
}

float Placement::LeftTwips() const {
    return PixelsToTwips(OuterRect(window_).left, static_cast<int>(dpi_));
}
float Placement::TopTwips() const {
    return PixelsToTwips(OuterRect(window_).top, static_cast<int>(dpi_));
}

void Placement::MoveTwips(float left, float top) const {
    SetWindowPos(window_,
                 nullptr,
                 TwipsToPixels(left, static_cast<int>(dpi_)),
                 TwipsToPixels(top, static_cast<int>(dpi_)),
                 0,
                 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Placement::TakeDpi(UINT dpi) {
    dpi_ = dpi;
    icons_.LoadFor(dpi);
}

// The system sized the rectangle from the window's answer to
// WM_GETDPISCALEDSIZE and placed it so that the window stays under the
// pointer as it crosses to the other monitor; any other size or corner
// would move it from there, and near the monitors' edge could carry it
// back across and flip the dpi again.
void Placement::TakeSuggested(const RECT& suggested) const { SetPlace(window_, suggested); }

bool Placement::MayRun(WPARAM systemCommand) const {
    return !(kFixedSize && (systemCommand & 0xFFF0) == SC_MAXIMIZE);
}

// A maximise the window did not ask for (ShowWindow from a shortcut set to
// "Maximized", `start /max` or another program): it stays at its size and
// place, and is no longer maximised once the maximise is over.
void Placement::KeepSizeAndPlace(WINDOWPOS& asked) const {
    if (kFixedSize && IsZoomed(window_)) {
        asked.flags |= SWP_NOMOVE | SWP_NOSIZE;
        PostMessageW(window_, kUnmaximise, 0, 0);
    }
}

// The system's least size for a window with a caption is sized for the
// caption's buttons at the session's dpi; at a smaller dpi it can be wider
// than this window, and would widen it past the rectangle it was given.
void Placement::LimitSize(MINMAXINFO& limits) const {
    if (kFixedSize) {
        const SIZE own = OuterSizeAt(dpi_);
        limits.ptMinTrackSize = {own.cx, own.cy};
        limits.ptMaxTrackSize = {own.cx, own.cy};
    }
}

void Placement::Unmaximise() const {
    if (IsZoomed(window_)) {
        ShowWindow(window_, SW_SHOWNOACTIVATE);  // back to its own size and place
    }
}

void Placement::CentreOnPrimaryMonitor() const { SetPlace(window_, CentredOnPrimaryMonitor(dpi_)); }

}  // namespace plomvar
