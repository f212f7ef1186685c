// A random user on the real plomvar.exe: long seeded runs of clicks, typed
// and held keys, copies, Tab and Space, visits to another window, waits,
// drags, a screen reader's questions, changes of dpi and closes, driven from
// outside as a user and Windows would drive them. After every action the
// window must show what the engine shows on the same keys: the display, the
// colour, the place and the size, answering within a bound. The timers'
// ticks cannot be seen from outside, so the engine ticks as often as the time
// that passed allows until it agrees (monkey::Explain). A failing run is
// shrunk by replaying parts of it on fresh windows and printed as a line that
// kKeptRuns below takes as it is. The driver and its parts are in monkey/.

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/monkey/actions.h"
#include "tests/win32/monkey/other_window.h"
#include "tests/win32/monkey/run.h"

namespace plomvar::wintest {
namespace {

using monkey::Act;

// What a run drives and how often. A screen reader's press (Act::Press) is
// left out: under Wine the system's accessible object of a button does not
// carry out its default action, so it would test nothing here.
constexpr monkey::Mix kMix[] = {{Act::Click, 8},
                                {Act::Type, 5},
                                {Act::Hold, 1},
                                {Act::Copy, 1},
                                {Act::Tab, 1},
                                {Act::BackTab, 1},
                                {Act::Space, 1},
                                {Act::Away, 1},
                                {Act::Wait, 12},
                                {Act::Drag, 2},
                                {Act::Reader, 1},
                                {Act::Rescale, 1},
                                {Act::Close, 1}};

// A seeded random run for PLOMVAR_MONKEY_SECONDS (PLOMVAR_MONKEY_SEED replays
// one); a failure is shrunk on fresh windows and printed as a table row.
TEST(Monkey, RandomRunShowsWhatTheEngineShows) {
    const std::uint64_t seed = monkey::AnnouncedSeed();
    OtherWindow other;
    const RandomRun run = DriveRandomly(other, seed, kMix);
    if (!run.failed) {
        return;
    }
    ShrinkAndPrint(other, run.window);
    ADD_FAILURE() << "the window disagreed with the engine at action " << run.actions << " ("
                  << *run.failed << "); seed " << seed;
}

// Runs that found faults once, or that show what matters most, replayed
// every time: each must end with the window as the engine says.
const char* const kKeptRuns[] = {
    // Keys during the flight that change nothing, then keys against the blast's lock.
    "click ICBM; type +; click =; type .; wait 14; type 7; click CA; hold 9 x6; type Enter; "
    "space; wait 3",
    // A digit during the flight: it never ends; "ICBM" starts it over, to the blast.
    "click ICBM; wait 2; type 5; wait 12; click ICBM; wait 14",
    // Ctrl+C copies the explosion texts.
    "click ICBM; wait 14; copy; wait 1; copy",
    // Closed during the flight; the next window starts afresh.
    "click 4; click ICBM; wait 3; close; click 2; type *; type 3; type Enter",
    // Dragged, rescaled, tabbed, left and read during the blast.
    "click ICBM; wait 13; drag 30 -20; wait 4; rescale 144; wait 4; tab; backtab; space; away; "
    "reader; drag -12 7; rescale 96; wait 3",
};

class KeptRun : public testing::TestWithParam<const char*> {};

TEST_P(KeptRun, ShowsWhatTheEngineShows) {
    const auto actions = monkey::Parse(GetParam());
    ASSERT_TRUE(actions.has_value()) << "not a run of actions: " << GetParam();
    OtherWindow other;
    const auto failed = Replay(other, *actions);
    EXPECT_FALSE(failed.has_value()) << *failed;
}

INSTANTIATE_TEST_SUITE_P(Monkey, KeptRun, testing::ValuesIn(kKeptRuns));

}  // namespace
}  // namespace plomvar::wintest
