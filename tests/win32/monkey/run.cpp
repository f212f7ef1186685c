/*
 * Drives a Driver through random or given actions and reports the first failure. A random run
 * keeps the current window's actions, because these are what shrinking replays. Each replay makes
 * a new Driver, while the OtherWindow belongs to the caller and is shared between them.
 */
#include "tests/win32/monkey/run.h"

#include <cstdio>
#include <cstdlib>

#include "tests/monkey/shrink.h"
#include "tests/win32/monkey/driver.h"

namespace plomvar::wintest {

using monkey::Action;
using namespace std::chrono_literals;

namespace {

// Each action printed with the time it took and what the engine shows after it.
bool Traced() {
    const char* given = std::getenv("PLOMVAR_MONKEY_TRACE");
    return given != nullptr && std::atoi(given) != 0;
}

// Random actions on one window after another until `end` or a failure; the
// windows are closed when it returns.
RandomRun DriveUntil(OtherWindow& other, monkey::Monkey monkey, Clock::time_point end) {
    RandomRun run;
    Driver driver(other, Traced());
    run.failed = driver.Open();
    while (!run.failed && Clock::now() < end) {
        const Action action = monkey.Next();
        // Recorded before it is driven, so a failing action is the last in the list and a replay
        // includes it.
        run.window.push_back(action);
        ++run.actions;
        run.failed = driver.Do(action);
        if (run.failed) {
            std::printf("Action %d, the window's %zu: %s\n  %s\n",
                        run.actions,
                        run.window.size(),
                        monkey::Text(action).c_str(),
                        run.failed->c_str());
        } else if (action.act == monkey::Act::Close) {
            // The next window starts with an empty list; a close that fails takes the branch above
            // and stays in it.
            run.window.clear();
        }
    }
    // A failure here belongs to no single action, so the list stays as it was.
    if (!run.failed && (run.failed = driver.Finish())) {
        std::printf("At the end of the run:\n  %s\n", run.failed->c_str());
    }
    run.windows = driver.Windows();
    run.blasts = driver.Blasts();
    return run;
}

}  // namespace

std::optional<std::string> Replay(OtherWindow& other, std::span<const Action> actions) {
    Driver driver(other, Traced());
    if (auto failed = driver.Open()) {
        return "at the start: " + *failed;
    }
    for (const Action& action : actions) {
        if (auto failed = driver.Do(action)) {
            return monkey::Text(action) + ": " + *failed;
        }
    }
    if (auto failed = driver.Finish()) {
        return "after the last action: " + *failed;
    }
    return std::nullopt;
}

RandomRun DriveRandomly(OtherWindow& other, std::uint64_t seed, std::span<const monkey::Mix> mix) {
    const auto start = Clock::now();
    const RandomRun run =
        DriveUntil(other, monkey::Monkey(seed, mix), start + monkey::RunTime(40s));
    std::printf("Drove %d actions on %d windows (%d of them exploded) in %.1f s\n",
                run.actions,
                run.windows,
                run.blasts,
                MillisecondsSince(start) / 1000);
    return run;
}

void ShrinkAndPrint(OtherWindow& other, const std::vector<Action>& window) {
    // Brings out the buffered failure message before the long replays, in case one of them ends
    // the process.
    std::fflush(stdout);
    // Shrunk within a bound: a replay costs a fresh window and its waits.
    constexpr int kReplays = 60;
    constexpr double kShrinkMs = 180000;
    const auto shrinking = Clock::now();
    int replays = 0;
    std::optional<std::string> last;
    const auto stillFails = [&](std::span<const Action> candidate) {
        // Past the limit a candidate counts as passing without being replayed, so no shorter run
        // is accepted any more. A replay already under way still runs to its end.
        if (MillisecondsSince(shrinking) > kShrinkMs) {
            return false;
        }
        ++replays;
        auto failure = Replay(other, candidate);
        if (failure) {
            // Keeps the message of the latest candidate that failed; one that passes leaves it
            // alone.
            last = failure;
        }
        return failure.has_value();
    };
    std::vector<Action> shrunk = window;
    // The whole run must fail again first, or there is nothing to shrink against and it is printed
    // at full length. This replay counts in `replays` but comes before the bound given to Shrink.
    if (stillFails(window)) {
        shrunk = monkey::Shrink(window, stillFails, kReplays);
        std::printf("Shrunk from %zu to %zu actions in %d replays (%.0f s); the last failure: %s\n",
                    window.size(),
                    shrunk.size(),
                    replays,
                    MillisecondsSince(shrinking) / 1000,
                    last ? last->c_str() : "");
    } else {
        std::printf("The window's %zu actions did not fail again on a fresh window\n",
                    window.size());
    }
    std::printf("As a row of kKeptRuns:\n    \"%s\",\n", monkey::Text(shrunk).c_str());
}

}  // namespace plomvar::wintest
