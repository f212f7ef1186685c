#pragma once

// A failing run of random actions made short enough to read and keep as a
// table row: pieces are left out for as long as the rest still fails.

#include <functional>
#include <span>
#include <vector>

#include "tests/monkey/actions.h"

namespace plomvar::monkey {

// Whether the actions, replayed on a fresh window, still fail.
using StillFails = std::function<bool(std::span<const Action>)>;

// The shortest failing part found within `replays` replays (delta debugging:
// halves, then quarters and so on, are left out while the rest fails; then
// long waits and holds are shortened).
std::vector<Action> Shrink(std::vector<Action> failing, const StillFails& stillFails, int replays);

}  // namespace plomvar::monkey
