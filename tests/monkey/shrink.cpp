/*
 * Removes pieces of the list in ever finer cuts, then halves the counts of the waits and holds
 * that remain. Both stages ask the same helper, which spends one replay per question, and a change
 * is kept only after stillFails has confirmed it.
 */
#include "tests/monkey/shrink.h"

#include <algorithm>

namespace plomvar::monkey {
namespace {

std::vector<Action> Without(const std::vector<Action>& actions, std::size_t from, std::size_t to) {
    std::vector<Action> rest(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(from));
    rest.insert(rest.end(), actions.begin() + static_cast<std::ptrdiff_t>(to), actions.end());
    return rest;
}

}  // namespace

std::vector<Action> Shrink(std::vector<Action> failing, const StillFails& stillFails, int replays) {
    const auto tryOne = [&](const std::vector<Action>& candidate) {
        // A spent budget answers as if the candidate passed, so the last confirmed list stays.
        if (replays <= 0) {
            return false;
        }
        --replays;
        return stillFails(candidate);
    };
    std::size_t pieces = 2;
    while (failing.size() >= 2 && replays > 0) {
        const std::size_t size = failing.size();
        // Rounded up so that the pieces cover the whole list: 8 actions in 3 pieces are cut 3, 3
        // and 2.
        const std::size_t piece = (size + pieces - 1) / pieces;
        bool shorter = false;
        for (std::size_t from = 0; from < size && !shorter; from += piece) {
            auto rest = Without(failing, from, std::min(size, from + piece));
            if (tryOne(rest)) {
                failing = std::move(rest);
                pieces = std::max<std::size_t>(pieces - 1, 2);
                shorter = true;
            }
        }
        if (!shorter) {
            // At one action a piece, no finer cut exists.
            if (pieces >= size) {
                break;
            }
            pieces = std::min(size, pieces * 2);
        }
    }
    for (Action& action : failing) {
        if (action.act != Act::Wait && action.act != Act::Hold) {
            continue;
        }
        while (action.count > 1) {
            const int was = action.count;
            action.count /= 2;
            if (!tryOne(failing)) {
                action.count = was;
                break;
            }
        }
    }
    return failing;
}

}  // namespace plomvar::monkey
