/*
 * Runs one calculator window at a time beside an engine model and turns each action into input
 * plus a check of the two against each other. Open must come first, since it builds the window,
 * the display watch and the model that the other calls use. Do passes an action to its handler,
 * and an empty optional means that nothing was wrong. Finish settles a window whose timers still
 * run.
 */
#include "tests/win32/monkey/driver.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>

#include "form/design.h"
#include "launch/handler_table.h"
#include "tests/key_script.h"
#include "win32/wide_text.h"

namespace plomvar::wintest {

namespace {

// The window's controls that Tab stops at, in their order.
std::vector<HWND> TabStopsOf(HWND window) {
    std::vector<HWND> stops;
    // Goes through the direct children from the top of the z-order, which is the order Tab
    // follows.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) != 0) {
            stops.push_back(child);
        }
    }
    return stops;
}

}  // namespace

Driver::Driver(OtherWindow& other, bool trace) : other_(other), trace_(trace) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    screen_ = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Off the window, so that no tooltip shows over it.
    SetCursorPos(screen_.cx - 1, screen_.cy - 1);
}

std::optional<std::string> Driver::Open() {
    // The old window goes first; if the launch then throws, calculator_ stays null and Finish has
    // nothing to watch.
    Drop();
    try {
        calculator_ = std::make_unique<Calculator>();
    } catch (const std::exception& e) {
        return std::string("a fresh window did not show: ") + e.what();
    }
    ++windows_;
    watch_.emplace(calculator_->Display());
    dpi_ = ScreenDpi();
    const RECT frame = WindowRectOf(calculator_->Window());
    model_.emplace(frame.left, frame.top, dpi_);
    size_ = OuterSizeAt(calculator_->Window(), dpi_);
    // Check allows as many ticks as fit in the time since agreed_, so the count for this window
    // starts here.
    agreed_ = lastChange_ = Clock::now();
    ticksAtChange_ = 0;
    blasted_ = false;
    tabOrder_ = TabStopsOf(calculator_->Window());
    // The first paint may reach the screen a while after the window shows.
    return Check({}, kFirstPaint);
}

std::optional<std::string> Driver::Do(const monkey::Action& action) {
    const auto began = Clock::now();
    std::optional<std::string> failed;
    // A helper that throws fails the action with its message, just as a returned text does.
    try {
        failed = DoAction(action);
    } catch (const std::exception& e) {
        failed = e.what();
    }
    if (trace_) {
        std::printf("%6.0f ms %-16s %s\n",
                    MillisecondsSince(began),
                    monkey::Text(action).c_str(),
                    failed ? "" : Shown().c_str());
    }
    return failed;
}

std::optional<std::string> Driver::Finish() {
    if (calculator_ == nullptr || !AnyTimerRuns(model_->State())) {
        return std::nullopt;
    }
    Sleep(static_cast<DWORD>(kFlightTicks * FlightTickMs));
    if (auto failed = Check({})) {
        return failed;
    }
    // Asked again because the check has moved the model on by the flight's ticks, so its timers
    // may differ from those seen at the start.
    return AnyTimerRuns(model_->State()) ? WatchForTicks() : std::nullopt;
}

std::string Driver::Shown() const {
    const std::u32string_view display = model_->State().Display.view();
    // Cut before the conversion, so no UTF-8 sequence is split: a display of 30 characters gives
    // its first 24 and an ellipsis.
    return Utf8(display.substr(0, 24)) + (display.size() > 24 ? "…" : "") + " at " +
           std::to_string(model_->X()) + "," + std::to_string(model_->Y()) + ", " +
           std::to_string(model_->Ticks()) + " ticks";
}

bool Driver::AnyTimerRuns(const FormState& state) {
    return std::any_of(std::begin(kTimerHandlers),
                       std::end(kTimerHandlers),
                       [&](const TimerHandler& timer) { return state.*timer.enabled; });
}

SIZE Driver::OuterSizeAt(HWND window, int dpi) {
    const PixelSize client = ClientSizeInPixels(dpi);
    RECT outer{0, 0, client.width, client.height};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    AdjustWindowRectExForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi));
    // The frame grows outwards from 0,0, so left and top can be negative and the size is the
    // difference of the edges.
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void Driver::Drop() {
    // The watch's thread reads the calculator's display until its destructor joins it, so it must
    // end before the calculator does.
    watch_.reset();
    hook_.reset();
    calculator_.reset();
}

std::optional<std::string> Driver::DoAction(const monkey::Action& action) {
    using monkey::Act;
    switch (action.act) {
        case Act::Click: {
            const std::string caption = action.key;
            calculator().Click(WideFromUtf8(caption));
            // The step owns its copy of the caption and may run many times, on trial models with
            // different ticks around it.
            return Check({[caption](monkey::Model& m) { m.Press(caption); }});
        }
        case Act::Type:
        case Act::Hold:
            return TypeKeys(action.key, action.act == Act::Hold ? action.count : 1);
        case Act::Copy:
            return Copy();
        case Act::Tab:
        case Act::BackTab:
            return MoveFocus(action.act == Act::BackTab);
        case Act::Space:
            return Space();
        case Act::Away:
            return Away();
        case Act::Wait:
            // A negative count becomes 0, as the cast to DWORD would otherwise make it a wait of
            // weeks.
            Sleep(static_cast<DWORD>(std::max(action.count, 0) * kWaitBeatMs));
            return Check({});
        case Act::Drag:
            return Drag(action.count, action.dy);
        case Act::Reader:
            return Reader();
        case Act::Press:
            return Press(action.key);
        case Act::Rescale:
            return Rescale(action.count);
        case Act::Close:
            return Close();
    }
    return "an action this driver does not know";
}

}  // namespace plomvar::wintest
