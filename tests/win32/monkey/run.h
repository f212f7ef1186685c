#pragma once

// Runs of actions on fresh windows: a seeded random run for a while, the
// replay of a given run, and the shrinking of a failing one to a short row
// that the kept runs take as it is.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/monkey/actions.h"
#include "tests/win32/monkey/other_window.h"

namespace plomvar::wintest {

// The first failure of `actions` on a fresh window, if any; a close opens the
// next window and the actions go on there.
std::optional<std::string> Replay(OtherWindow& other, std::span<const monkey::Action> actions);

struct RandomRun {
    int actions = 0;                     // driven in all
    std::vector<monkey::Action> window;  // the actions since the last window opened
    std::optional<std::string> failed;
    int windows = 0, blasts = 0;  // opened, and exploded among them
};

// Random actions from `seed` for PLOMVAR_MONKEY_SECONDS, until one fails;
// prints the failure and what was driven.
RandomRun DriveRandomly(OtherWindow& other, std::uint64_t seed, std::span<const monkey::Mix> mix);

// Shrinks a failing window's actions on fresh windows, within a bound, and
// prints the result as a row of the kept runs.
void ShrinkAndPrint(OtherWindow& other, const std::vector<monkey::Action>& window);

}  // namespace plomvar::wintest
