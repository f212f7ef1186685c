#pragma once

// The calculator's controls as the handlers see them: every key with its
// caption, its control name and its click handler, and every timer with its
// interval, its enabled flag and its tick. The window adds only what is its
// own (places, keyboard keys, accessible names; window/controls.h); the tests,
// the benchmarks and the fuzzer press keys and run ticks through these rows.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/keys.h"
#include "launch/launch.h"

namespace plomvar {

struct KeyHandler {
    const char* caption;
    const char* name;  // the control's name
    KeyResult (*click)(FormState&);
};

// In the order of the control names, Command1 to Command17.
inline constexpr KeyHandler kKeyHandlers[] = {
    {.caption = "1", .name = "Command1", .click = Command1_Click},
    {.caption = "2", .name = "Command2", .click = Command2_Click},
    {.caption = "3", .name = "Command3", .click = Command3_Click},
    {.caption = "4", .name = "Command4", .click = Command4_Click},
    {.caption = "5", .name = "Command5", .click = Command5_Click},
    {.caption = "6", .name = "Command6", .click = Command6_Click},
    {.caption = "7", .name = "Command7", .click = Command7_Click},
    {.caption = "8", .name = "Command8", .click = Command8_Click},
    {.caption = "9", .name = "Command9", .click = Command9_Click},
    {.caption = "0", .name = "Command10", .click = Command10_Click},
    {.caption = "CA", .name = "Command11", .click = Command11_Click},
    {.caption = "+", .name = "Command12", .click = Command12_Click},
    {.caption = "=", .name = "Command13", .click = Command13_Click},
    {.caption = "-", .name = "Command14", .click = Command14_Click},
    {.caption = "*", .name = "Command15", .click = Command15_Click},
    {.caption = "/", .name = "Command16", .click = Command16_Click},
    {.caption = "ICBM", .name = "Command17", .click = Command17_Click},
};
inline constexpr std::size_t kKeyCount = std::size(kKeyHandlers);

// The row of the key with this caption (or, with `byName`, this control name).
constexpr std::optional<std::size_t> FindKey(std::string_view text, bool byName = false) {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if ((byName ? kKeyHandlers[i].name : kKeyHandlers[i].caption) == text) {
            return i;
        }
    }
    return std::nullopt;
}

struct TimerHandler {
    const char* name;  // the control's name
    int intervalMs;
    bool FormState::*enabled;
    void (*tick)(FormState&, WindowFrame&);
};

inline constexpr TimerHandler kTimerHandlers[] = {
    {.name = "Timer1",
     .intervalMs = FlightTickMs,
     .enabled = &FormState::Timer1Enabled,
     .tick = [](FormState& s, WindowFrame&) { Timer1_Timer(s); }},
    {.name = "Timer2",
     .intervalMs = BlastTickMs,
     .enabled = &FormState::Timer2Enabled,
     .tick = Timer2_Timer},
    {.name = "Timer3",
     .intervalMs = BlastTickMs,
     .enabled = &FormState::Timer3Enabled,
     .tick = Timer3_Timer},
};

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
