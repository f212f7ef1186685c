/*
 * Turns the form's state into running system timers, and a timer's id back into the row or key it
 * ticks for. RunClocksFor acts only where the state and running_ differ. StopClocks clears both
 * the timers and that record.
 */
#include "win32/form_timers.h"

#include <algorithm>

namespace plomvar {

FormTimers::FormTimers(HWND window, TimerTable table)
    : window_(window), table_(table), running_(table.size(), false) {}

void FormTimers::RunClocksFor(const FormState& state) {
    for (std::size_t lead = 0; lead < table_.size(); ++lead) {
        if (!LeadsClock(table_, lead)) {
            continue;
        }
        const bool wanted =
            AnyOnClock(table_, lead, [&](std::size_t row) { return state.*table_[row].enabled; });
        if (wanted && !running_[lead]) {
            // Only a stopped clock is set: SetTimer on a live id would start its interval over and
            // delay the tick.
            SetTimer(window_, ClockId(lead), static_cast<UINT>(table_[lead].intervalMs), nullptr);
        } else if (!wanted && running_[lead]) {
            KillTimer(window_, ClockId(lead));
        }
        running_[lead] = wanted;
    }
    fineClock_.Hold(std::find(running_.begin(), running_.end(), true) != running_.end());
}

std::optional<std::size_t> FormTimers::RowDue(UINT_PTR id, const FormState& state) const {
    // The lower bound is tested first because the unsigned subtraction would wrap; id 3 means row
    // 2, accepted only if that row leads a clock.
    if (id < kClocks || id - kClocks >= table_.size() || !LeadsClock(table_, id - kClocks)) {
        return std::nullopt;
    }
    return DueOnClock(table_, state, id - kClocks);
}

void FormTimers::StartPressShown(std::size_t key, UINT ms) {
    SetTimer(window_, kPressShown + key, ms, nullptr);
}

std::optional<std::size_t> FormTimers::EndPressShown(UINT_PTR id) {
    if (id < kPressShown || id >= kPressShown + kKeyCount) {
        return std::nullopt;
    }
    // A system timer repeats until killed, so this makes it fire once; id 1003 gives key 3.
    KillTimer(window_, id);
    return id - kPressShown;
}

void FormTimers::StartCopyRetry(UINT ms) { SetTimer(window_, kCopyRetry, ms, nullptr); }
void FormTimers::StopCopyRetry() { KillTimer(window_, kCopyRetry); }

void FormTimers::StopClocks() {
    for (std::size_t lead = 0; lead < table_.size(); ++lead) {
        if (LeadsClock(table_, lead)) {
            KillTimer(window_, ClockId(lead));
        }
    }
    // Left true, these would make a later RunClocksFor take the killed clocks for running and not
    // set them again.
    running_.assign(running_.size(), false);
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
