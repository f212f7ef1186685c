#pragma once

// How long the random user waits, and how long the window may take to answer.

#include <chrono>
#include <cstdio>
#include <string>

#include "form/design.h"
#include "tests/win32/calculator.h"

namespace plomvar::wintest {

// A beat as a wait counts it: between the flight's tick and the blast's.
inline constexpr int kWaitBeatMs = 45;
// The shortest interval of a timer: no more ticks than time / this can have come.
inline constexpr int kShortestTickMs = FlightTickMs;
// How many ticks can have come in `time`, and a few more for the reads' own.
inline int MostTicksIn(std::chrono::duration<double, std::milli> time) {
    return static_cast<int>(time.count() / kShortestTickMs) + 3;
}
// How long the window may take to answer, to end after WM_CLOSE, to take a key.
inline constexpr milliseconds kAnswer{5000};
inline constexpr milliseconds kEnding{10000};
// How long a window whose colour alone disagrees is read again before that is
// a fault: the screen shows a new colour a moment after the window took it.
inline constexpr milliseconds kSettle{500};
inline constexpr milliseconds kFirstPaint{5000};
// With a timer running, a window that showed no tick for this long is watched
// until it changes, for as long as kAnswer.
inline constexpr milliseconds kQuiet{1000};
// The flight's ticks from the launch to the blast.
inline constexpr int kFlightTicks = 10;

// A time as a failure message says it: "5 s", "1.5 s".
inline std::string InSeconds(milliseconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(time.count()) / 1000);
    return text;
}

}  // namespace plomvar::wintest
