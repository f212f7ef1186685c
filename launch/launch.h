#pragma once

#include <string_view>

#include "engine/form_state.h"
#include "launch/window_frame.h"

namespace plomvar {

inline constexpr std::u32string_view MissileText = U"<ICBM";
inline constexpr std::u32string_view FlightEndText =
    U"<ICBM\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000";
inline constexpr std::u32string_view BlastTextA =
    U"\u30C9\u30AB\u30FC\u30FC\u30FC\u30FC\u30FC\u30F3\uFF01";
inline constexpr std::u32string_view BlastTextB =
    U"\u30C9\u30AB\u30FC\u30FC\u30FC\u30FC\u30FC\u30F3\uFF01\u3000";
inline constexpr Colour FlashColour = 0x000000FF;  // pure red
inline constexpr float ShakeStepTwips = 100;
inline constexpr int FlightTickMs = 40;  // interval of Timer1
inline constexpr int BlastTickMs = 50;   // interval of Timer2 and Timer3

// The "ICBM" key: the missile text appears and the flight starts (or starts over).
KeyResult Command17_Click(FormState& state);

// Flight tick: the missile moves one character left; the tenth tick from
// MissileText reaches FlightEndText and hands over to the blast.
void Timer1_Timer(FormState& state);

// Blast ticks, handing over to each other for as long as the program runs:
// A moves the window right, B moves it back; the first four flash the colour.
void Timer2_Timer(FormState& state, WindowFrame& frame);
void Timer3_Timer(FormState& state, WindowFrame& frame);

}  // namespace plomvar
