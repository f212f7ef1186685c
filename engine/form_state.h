#pragma once

#include <cstdint>

#include "engine/display_text.h"

namespace plomvar {

// A colour as the number 0x00BBGGRR: blue in the high byte, red in the low one.
using Colour = std::uint32_t;

// The window's own background colour (red 0xD2, green 0xD1, blue 0xA4).
inline constexpr Colour FormColour = 0x00A4D1D2;

// Everything the calculator's window knows between two events. An operand of
// 0 means that its operation is not pending; at most one operand is nonzero.
// The window's position is not kept here: it is read from the window at every
// use (see launch/window_frame.h), so a window the user dragged counts.
struct FormState {
    DisplayText Display{U"0"};  // the caption of Label1
    double AddOperand = 0;
    double SubOperand = 0;
    double MulOperand = 0;
    double DivOperand = 0;
    double LastEntry = 0;  // nonzero: the next digit on a display other than "0" starts anew
    std::int16_t FlashCount = 0;
    bool Timer1Enabled = false;
    bool Timer2Enabled = false;
    bool Timer3Enabled = false;
    Colour BackColor = FormColour;
};

// One of the operands, or one of the timers, as a table row or a parameter
// picks it. Named, since the declarator `double FormState::*x` is laid out
// differently by each release's clang-format.
using FormOperand = double FormState::*;
using FormTimer = bool FormState::*;

// What became of a key press.
enum class KeyResult {
    Done,     // handled (possibly changing nothing, as "=" with nothing pending)
    Locked,   // ignored because the blast holds the keys
    Refused,  // the display could not be read or the result is beyond a double;
              // the state is exactly as it was before the key
};

// True while either blast timer runs; the flight timer does not lock.
inline bool BlastLocked(const FormState& state) {
    return state.Timer2Enabled || state.Timer3Enabled;
}

void Form_Load(FormState& state);

}  // namespace plomvar
