// A timer that runs in the engine must go on changing the window: a window
// that shows no tick for a while is watched until it changes.

#include "launch/handler_table.h"
#include "tests/win32/monkey/driver.h"

namespace plomvar::wintest {

// A window that shows no tick for a while though a timer runs in the engine
// is watched until it changes: a stopped timer fails here.
std::optional<std::string> Driver::Ticking(Clock::time_point readAt) {
    if (model_->Ticks() != ticksAtChange_ || !AnyTimerRuns(model_->State())) {
        ticksAtChange_ = model_->Ticks();
        lastChange_ = readAt;
        return std::nullopt;
    }
    if (Clock::now() - lastChange_ < kQuiet) {
        return std::nullopt;
    }
    return WatchForTicks();
}

std::optional<std::string> Driver::WatchForTicks() {
    const HWND window = calculator().Window();
    const std::wstring text = KeptTextOf(calculator().Display());
    const RECT frame = WindowRectOf(window);
    const auto changed = [&] {
        const RECT now = WindowRectOf(window);
        return KeptTextOf(calculator().Display()) != text || !EqualRect(&now, &frame);
    };
    if (!WaitUntil(changed, kAnswer)) {
        std::string running;
        for (const TimerHandler& timer : kTimerHandlers) {
            running += model_->State().*timer.enabled ? std::string(" ") + timer.name : "";
        }
        return "nothing in the window changed for " + InSeconds(kQuiet + kAnswer) +
               ", while the engine's" + running + " runs";
    }
    // The engine catches up at the next read.
    lastChange_ = Clock::now();
    return std::nullopt;
}

}  // namespace plomvar::wintest
