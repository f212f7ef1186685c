#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/form_state.h"
#include "launch/handler_table.h"
#include "win32/fine_clock.h"

namespace plomvar {

// The window's system timers, each known by its id: one per clock of the
// timer table (by the clock's lead row, so that two clocks of one interval
// stay two timers), one per key to end its pressed look, and one to try a
// copy again while the clipboard is taken.
class FormTimers {
  public:
    explicit FormTimers(HWND window, TimerTable table = kTimerHandlers);
    ~FormTimers() { StopAll(); }
    FormTimers(const FormTimers&) = delete;
    FormTimers& operator=(const FormTimers&) = delete;

    // Loads what the finer clock needs, so that the first timer does not wait for it.
    void PrepareFineClock() { fineClock_.Prepare(); }

    // Starts the clocks that rows enabled in `state` run on and stops the
    // others; the system's clock is made fine while any runs. A clock keeps
    // running while one row on it hands over to another, as the blast's two
    // timers do at every beat, so their rhythm stays steady.
    void RunClocksFor(const FormState& state);
    // The row of the table that timer `id` ticks for in `state`, if it is a clock's.
    std::optional<std::size_t> RowDue(UINT_PTR id, const FormState& state) const;

    void StartPressShown(std::size_t key, UINT ms);
    // The key whose pressed look timer `id` ends, if it is one of those; the timer stops.
    std::optional<std::size_t> EndPressShown(UINT_PTR id);

    void StartCopyRetry(UINT ms);
    void StopCopyRetry();
    bool IsCopyRetry(UINT_PTR id) const { return id == kCopyRetry; }

    // No more ticks from here on.
    void StopClocks();
    void StopAll();

    // The id of the system timer of the clock that row `lead` leads.
    static UINT_PTR ClockId(std::size_t lead) { return kClocks + lead; }

  private:
    static constexpr UINT_PTR kClocks = 1;
    static constexpr UINT_PTR kPressShown = 1000;
    static constexpr UINT_PTR kCopyRetry = 2000;
    static_assert(kClocks + kTimerCount <= kPressShown && kPressShown + kKeyCount <= kCopyRetry);

    HWND window_;
    TimerTable table_;
    std::vector<bool> running_;  // by the lead row of each clock
    FineClock fineClock_;
};

}  // namespace plomvar
