#include "win32/form_timers.h"

namespace plomvar {

void FormTimers::RunClocksFor(const FormState& state) {
    for (std::size_t lead = 0; lead < kTimerCount; ++lead) {
        if (!LeadsClock(lead)) {
            continue;
        }
        const bool wanted = AnyOnClock(
            lead, [&state](std::size_t row) { return state.*kTimerHandlers[row].enabled; });
        if (wanted && !running_[lead]) {
            SetTimer(window_,
                     ClockId(lead),
                     static_cast<UINT>(kTimerHandlers[lead].intervalMs),
                     nullptr);
        } else if (!wanted && running_[lead]) {
            KillTimer(window_, ClockId(lead));
        }
        running_[lead] = wanted;
    }
    fineClock_.Hold(std::ranges::find(running_, true) != running_.end());
}

std::optional<std::size_t> FormTimers::RowDue(UINT_PTR id, const FormState& state) const {
    for (std::size_t lead = 0; lead < kTimerCount; ++lead) {
        if (LeadsClock(lead) && ClockId(lead) == id) {
            return DueOnClock(state, lead);
        }
    }
    return std::nullopt;
}

void FormTimers::StartPressShown(std::size_t key, UINT ms) {
    SetTimer(window_, kPressShown + key, ms, nullptr);
}

std::optional<std::size_t> FormTimers::EndPressShown(UINT_PTR id) {
    if (id < kPressShown || id >= kPressShown + kKeyCount) {
        return std::nullopt;
    }
    KillTimer(window_, id);
    return id - kPressShown;
}

void FormTimers::StartCopyRetry(UINT ms) { SetTimer(window_, kCopyRetry, ms, nullptr); }
void FormTimers::StopCopyRetry() { KillTimer(window_, kCopyRetry); }

void FormTimers::StopClocks() {
    for (std::size_t lead = 0; lead < kTimerCount; ++lead) {
        if (LeadsClock(lead)) {
            KillTimer(window_, ClockId(lead));
        }
    }
    running_ = {};
    fineClock_.Hold(false);
}

void FormTimers::StopAll() {
    StopClocks();
    for (std::size_t key = 0; key < kKeyCount; ++key) {
        KillTimer(window_, kPressShown + key);
    }
    StopCopyRetry();
}

}  // namespace plomvar
