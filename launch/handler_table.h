#pragma once

// The calculator's controls as the handlers see them: every key with its
// caption, its control name and its click handler (the calculator's own keys
// from engine/key_table.h, and the "ICBM" key), and every timer with its
// interval, its enabled flag and its tick. The window adds only what is its
// own (places, keyboard keys, accessible names; form/design.h); the tests,
// the benchmarks and the fuzzer press keys and run ticks through these rows.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/key_table.h"
#include "launch/launch.h"

namespace plomvar {

// Every key, Command1 to Command17: the calculator's own and the "ICBM" key.
inline constexpr auto kKeyHandlers = [] {
    std::array<KeyHandler, std::size(kEngineKeys) + 1> keys{};
    std::ranges::copy(kEngineKeys, keys.begin());
    keys.back() = {.caption = "ICBM", .name = "Command17", .click = Command17_Click};
    return keys;
}();
inline constexpr std::size_t kKeyCount = kKeyHandlers.size();

// The row of the key with this caption (or, with `byName`, this control name).
constexpr std::optional<std::size_t> FindKey(std::string_view text, bool byName = false) {
    return FindKeyIn(kKeyHandlers, text, byName);
}

// The clocks that the timers run on. The blast's two timers hand over to each
// other at every beat: on one clock, each beat lasts its interval, however
// long the hand-over takes, instead of its interval and the hand-over.
enum class TimerClock { Flight, Blast };

struct TimerHandler {
    const char* name;  // the control's name
    int intervalMs;
    FormTimer enabled;
    void (*tick)(FormState&, WindowFrame&);
    TimerClock clock;
};

inline constexpr TimerHandler kTimerHandlers[] = {
    {.name = "Timer1",
     .intervalMs = FlightTickMs,
     .enabled = &FormState::Timer1Enabled,
     .tick = [](FormState& s, WindowFrame&) { Timer1_Timer(s); },
     .clock = TimerClock::Flight},
    {.name = "Timer2",
     .intervalMs = BlastTickMs,
     .enabled = &FormState::Timer2Enabled,
     .tick = Timer2_Timer,
     .clock = TimerClock::Blast},
    {.name = "Timer3",
     .intervalMs = BlastTickMs,
     .enabled = &FormState::Timer3Enabled,
     .tick = Timer3_Timer,
     .clock = TimerClock::Blast},
};
inline constexpr std::size_t kTimerCount = std::size(kTimerHandlers);

// A table of timers, as a window runs them: the rows above, or a test's own.
using TimerTable = std::span<const TimerHandler>;

// The first row of `table` on the same clock as row `row`. A window runs one
// clock for the rows that share it, at the lead row's interval, and ticks on
// it the row that is enabled.
constexpr std::size_t ClockLead(TimerTable table, std::size_t row) {
    std::size_t lead = 0;
    while (table[lead].clock != table[row].clock) {
        ++lead;
    }
    return lead;
}
constexpr std::size_t ClockLead(std::size_t row) { return ClockLead(kTimerHandlers, row); }

// Whether the rows of `table` on one clock tick at one interval.
constexpr bool OneIntervalPerClock(TimerTable table) {
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (table[row].intervalMs != table[ClockLead(table, row)].intervalMs) {
            return false;
        }
    }
    return true;
}
static_assert(OneIntervalPerClock(kTimerHandlers), "the rows on one clock tick at one interval");

// Whether row `row` leads its clock, which a window then runs for its rows.
constexpr bool LeadsClock(TimerTable table, std::size_t row) {
    return ClockLead(table, row) == row;
}
constexpr bool LeadsClock(std::size_t row) { return LeadsClock(kTimerHandlers, row); }

// Whether `holds(row)` for any row on the clock led by `lead`.
template <typename Predicate>
constexpr bool AnyOnClock(TimerTable table, std::size_t lead, Predicate holds) {
    for (std::size_t row = lead; row < table.size(); ++row) {
        if (ClockLead(table, row) == lead && holds(row)) {
            return true;
        }
    }
    return false;
}
template <typename Predicate>
constexpr bool AnyOnClock(std::size_t lead, Predicate holds) {
    return AnyOnClock(kTimerHandlers, lead, holds);
}

// The row that a tick of the clock led by `lead` is for: the first one on it
// that is enabled, if any.
inline std::optional<std::size_t> DueOnClock(TimerTable table,
                                             const FormState& s,
                                             std::size_t lead) {
    for (std::size_t row = lead; row < table.size(); ++row) {
        if (ClockLead(table, row) == lead && s.*table[row].enabled) {
            return row;
        }
    }
    return std::nullopt;
}
inline std::optional<std::size_t> DueOnClock(const FormState& s, std::size_t lead) {
    return DueOnClock(kTimerHandlers, s, lead);
}

// Runs the tick of the first enabled timer, as the event loop would when that
// one falls due (the handlers never leave two enabled at once); returns false
// when no timer is enabled.
inline bool TickNext(FormState& s, WindowFrame& frame) {
    for (const TimerHandler& timer : kTimerHandlers) {
        if (s.*timer.enabled) {
            timer.tick(s, frame);
            return true;
        }
    }
    return false;
}

}  // namespace plomvar
