// The window's place, dpi and close box: drags by the caption, a change of
// monitor, and the close that opens the next window.

#include <algorithm>

#include "tests/win32/monkey/driver.h"

namespace plomvar::wintest {

using monkey::Model;

// The user drags the window by its caption: the system puts it where the
// pointer took it, wherever a shake had it a moment before. The window stays
// on the screen, whose pixels show its colour.
std::optional<std::string> Driver::Drag(int dx, int dy) {
    const RECT frame = WindowRectOf(calculator().Window());
    const int width = static_cast<int>(frame.right - frame.left),
              height = static_cast<int>(frame.bottom - frame.top);
    return DragTo(
        std::clamp(static_cast<int>(frame.left) + dx, 0, RightMost(width)),
        std::clamp(static_cast<int>(frame.top) + dy, 0, static_cast<int>(screen_.cy) - height));
}

// The furthest right a window of `width` is dragged: room for its shake.
int Driver::RightMost(int width) const {
    return static_cast<int>(screen_.cx) - width - 2 * Expected().shakePixels;
}

std::optional<std::string> Driver::DragTo(int x, int y) {
    SetWindowPos(
        calculator().Window(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int dpi = dpi_;
    return Check({[x, y, dpi](Model& m) { m.PlaceAt(x, y, dpi); }});
}

// The window's monitor changes to one of `dpi`, as Windows tells it when the
// window is dragged onto another monitor (in_process_hook.cpp): it takes the
// rectangle suggested, a little off where it stood, in its size at that dpi.
// A window near the screen's edge is first dragged back to the middle, so
// that the screen still shows all of it.
std::optional<std::string> Driver::Rescale(int dpi) {
    const SIZE size = OuterSizeAt(calculator().Window(), dpi);
    const RECT frame = WindowRectOf(calculator().Window());
    constexpr int kSuggestedOff = 40;
    if (frame.left + kSuggestedOff > RightMost(size.cx) ||
        frame.top + kSuggestedOff + size.cy > screen_.cy) {
        if (auto failed = DragTo((screen_.cx - size.cx) / 2, (screen_.cy - size.cy) / 2)) {
            return failed;
        }
    }
    if (!hook_) {
        hook_.emplace(calculator());
        if (hook_->Failure() != nullptr) {
            return hook_->Failure();
        }
    }
    hook_->Ask(L"PlomvarTestChangeDpi", static_cast<WPARAM>(dpi));
    const auto given = hook_->AskForAnswer(L"PlomvarTestReportSuggested", L"PlomvarTestSuggested");
    if (!given) {
        return "no rectangle was suggested at the change of dpi";
    }
    const int x = static_cast<int>(static_cast<LONG>(given->wParam >> 32));
    const int y = static_cast<int>(static_cast<LONG>(given->wParam & 0xFFFFFFFF));
    dpi_ = dpi;
    size_ = size;
    return Check({[x, y, dpi](Model& m) { m.PlaceAt(x, y, dpi); }});
}

// The close box: the program ends at once with status 0, and a fresh window
// takes its place.
std::optional<std::string> Driver::Close() {
    hook_.reset();
    const std::optional<DWORD> status = calculator().CloseAndWait(kEnding);
    if (!status) {
        return "the program still ran " + InSeconds(kEnding) + " after WM_CLOSE";
    }
    if (*status != 0) {
        return "the program ended with status " + std::to_string(*status) +
               " after WM_CLOSE, expected 0";
    }
    return Open();
}

}  // namespace plomvar::wintest
