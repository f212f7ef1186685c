// The "ICBM" key, the flight and the blast, stepped tick by tick.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "fake_frame.h"
#include "key_script.h"
#include "launch/handler_table.h"

namespace plomvar::test {
namespace {

constexpr float kLeft = 1500, kTop = 900;

class Launch : public ::testing::Test {
  protected:
    Launch() { frame.Record(s); }

    // Runs whichever timer is enabled, as the window's event loop would.
    void Tick() { TickNext(s, frame); }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            Tick();
        }
    }
    void ToBlast() {
        ASSERT_EQ(Command17_Click(s), KeyResult::Done);
        Ticks(10);
        ASSERT_TRUE(s.Timer2Enabled);
    }
    // The flight under way reaches the blast on its tenth tick from now, and not before.
    void ExpectBlastAfterTenTicks() {
        EXPECT_TRUE(s.Timer1Enabled);
        Ticks(9);
        EXPECT_FALSE(BlastLocked(s)) << "locked after 9 ticks";
        Tick();
        EXPECT_TRUE(BlastLocked(s)) << "not locked after 10 ticks";
        EXPECT_EQ(Shown(s), Utf8(FlightText(10)));
    }

    FormState s = Loaded();
    FakeFrame frame{kLeft, kTop};
};

TEST_F(Launch, TheMissileFliesTenTicksAndNotNine) {
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    EXPECT_EQ(s.Display, kMissileText);
    for (int tick = 1; tick <= 9; ++tick) {
        Timer1_Timer(s);
        EXPECT_EQ(s.Display, FlightText(tick)) << tick;
        EXPECT_TRUE(s.Timer1Enabled);
        EXPECT_FALSE(BlastLocked(s));
    }
    Timer1_Timer(s);
    EXPECT_EQ(s.Display, FlightText(10));
    EXPECT_FALSE(s.Timer1Enabled);
    EXPECT_TRUE(s.Timer2Enabled);
    EXPECT_FALSE(s.Timer3Enabled);
    EXPECT_TRUE(frame.moves.empty());
    EXPECT_EQ(s.BackColor, kOwnColour);
}

TEST_F(Launch, TheBlastAlternatesTextsFlashesFourTimesAndShakes) {
    ToBlast();
    // Beat A shows text A and moves right, beat B text B and back; `bgAtMove`
    // is the background when the window moved: red is set before the move,
    // the own colour after it.
    struct Beat {
        std::u32string_view text;
        Colour bg;
        int flashes;
        bool right;
        Colour bgAtMove;
    };
    constexpr Colour kOwn = kOwnColour;
    const Beat beats[] = {
        {.text = kBlastTextA, .bg = kRed, .flashes = 1, .right = true, .bgAtMove = kRed},
        {.text = kBlastTextB, .bg = kOwn, .flashes = 2, .right = false, .bgAtMove = kRed},
        {.text = kBlastTextA, .bg = kRed, .flashes = 3, .right = true, .bgAtMove = kRed},
        {.text = kBlastTextB, .bg = kOwn, .flashes = 4, .right = false, .bgAtMove = kRed},
        {.text = kBlastTextA, .bg = kOwn, .flashes = 4, .right = true, .bgAtMove = kOwn},
        {.text = kBlastTextB, .bg = kOwn, .flashes = 4, .right = false, .bgAtMove = kOwn},
        {.text = kBlastTextA, .bg = kOwn, .flashes = 4, .right = true, .bgAtMove = kOwn},
    };
    for (std::size_t i = 0; i < std::size(beats); ++i) {
        const Beat& beat = beats[i];
        Tick();
        EXPECT_EQ(s.Display, beat.text) << "tick " << i + 1;
        EXPECT_EQ(s.BackColor, beat.bg) << "tick " << i + 1;
        EXPECT_EQ(s.FlashCount, beat.flashes) << "tick " << i + 1;
        ASSERT_EQ(frame.moves.size(), i + 1);
        EXPECT_EQ(frame.moves[i].left, beat.right ? kLeft + 100 : kLeft) << "tick " << i + 1;
        EXPECT_EQ(frame.moves[i].top, kTop);
        EXPECT_EQ(frame.moves[i].colourAtMove, beat.bgAtMove) << "tick " << i + 1;
        EXPECT_EQ(s.Timer3Enabled, beat.right) << "beat B is next after beat A";
        EXPECT_EQ(s.Timer2Enabled, !beat.right);
        EXPECT_FALSE(s.Timer1Enabled);
    }
}

TEST_F(Launch, ADraggedWindowShakesAboutItsNewPlace) {
    ToBlast();
    Ticks(3);  // A, B, A: the window stands 100 twips right
    frame.Drag(3000, 450);
    Tick();  // B
    EXPECT_EQ(frame.Left(), 2900);
    EXPECT_EQ(frame.Top(), 450);
    Tick();  // A
    EXPECT_EQ(frame.Left(), 3000);
    EXPECT_EQ(frame.Top(), 450);
}

TEST_F(Launch, ALongBlastEndsWhereItStartedWithFourFlashes) {
    ToBlast();
    Ticks(100'000);
    EXPECT_EQ(frame.Left(), kLeft);
    EXPECT_EQ(frame.Top(), kTop);
    EXPECT_EQ(s.FlashCount, 4);
    EXPECT_EQ(s.BackColor, kOwnColour);
    EXPECT_EQ(s.Display, kBlastTextB);
    EXPECT_TRUE(BlastLocked(s));
}

TEST_F(Launch, FromTheLastFlightTickOnTheKeysAreLocked) {
    PressKeys(s, "1 2");
    ToBlast();
    for (int beat = 0; beat < 3; ++beat) {  // at the end of the flight and after each beat
        const FormState before = s;
        for (const auto* key : {"0", "5", "CA", "=", "+", "-", "*", "/"}) {
            EXPECT_EQ(PressKey(s, key), KeyResult::Locked) << key;
        }
        EXPECT_EQ(Command17_Click(s), KeyResult::Locked);
        EXPECT_EQ(s.Display, before.Display.view());
        EXPECT_EQ(s.AddOperand + s.SubOperand + s.MulOperand + s.DivOperand, 0);
        EXPECT_EQ(s.Timer1Enabled, before.Timer1Enabled);
        Tick();
    }
}

TEST_F(Launch, DuringTheBlastAnOperatorIsRefusedWhenSomethingIsPending) {
    PressKeys(s, "1 2 +");
    ToBlast();
    Tick();
    for (const auto* key : {"+", "-", "*", "/"}) {
        EXPECT_EQ(PressKey(s, key), KeyResult::Refused) << key;
        EXPECT_EQ(s.AddOperand, 12);
        EXPECT_EQ(s.Display, kBlastTextA);
    }
    EXPECT_EQ(PressKey(s, "="), KeyResult::Locked);
    EXPECT_EQ(PressKey(s, "CA"), KeyResult::Locked);
    EXPECT_EQ(s.AddOperand, 12);
}

TEST_F(Launch, ADigitDuringTheFlightKeepsTheBlastAwayUntilICBMAgain) {
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    Ticks(3);
    ASSERT_EQ(PressKey(s, "7"), KeyResult::Done);  // LastEntry is 0: appended
    EXPECT_EQ(s.Display, FlightText(3) + U"7");
    Ticks(1000);
    EXPECT_TRUE(s.Timer1Enabled);
    EXPECT_FALSE(BlastLocked(s));
    EXPECT_EQ(s.Display.size(), FlightText(3).size() + 1 + 1000);

    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    EXPECT_EQ(s.Display, kMissileText);
    ExpectBlastAfterTenTicks();
}

TEST_F(Launch, ADigitAfterAnOperatorReplacesTheMissileAndReadsThroughTheTrail) {
    PressKeys(s, "5 +");
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    Ticks(2);
    ASSERT_EQ(PressKey(s, "7"), KeyResult::Done);  // LastEntry is 5: a new number
    EXPECT_EQ(s.Display, U"7");
    EXPECT_EQ(s.LastEntry, 0);
    Ticks(4);
    EXPECT_EQ(s.Display, U"7\u3000\u3000\u3000\u3000");
    ASSERT_EQ(PressKey(s, "="), KeyResult::Done);
    EXPECT_EQ(Shown(s), "12");
    EXPECT_TRUE(s.Timer1Enabled);  // the flight goes on, appending to the result
}

TEST_F(Launch, ClearAllDuringTheFlightShowsZeroAndTheFlightGoesOn) {
    PressKeys(s, "4 *");
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    Ticks(5);
    ASSERT_EQ(PressKey(s, "CA"), KeyResult::Done);
    EXPECT_EQ(s.Display, U"0");
    EXPECT_EQ(s.MulOperand, 0);
    Ticks(2);
    EXPECT_EQ(s.Display, U"0\u3000\u3000");
    EXPECT_TRUE(s.Timer1Enabled);
    Ticks(100);
    EXPECT_FALSE(BlastLocked(s));
}

TEST_F(Launch, OperatorsAndEqualsOnTheMissileAreRefused) {
    PressKeys(s, "9 -");
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    Ticks(4);
    for (const auto* key : {"+", "-", "*", "/", "="}) {
        EXPECT_EQ(PressKey(s, key), KeyResult::Refused) << key;
        EXPECT_EQ(s.Display, FlightText(4));
        EXPECT_EQ(s.SubOperand, 9);
    }
    Ticks(6);
    EXPECT_TRUE(BlastLocked(s));  // the refused keys did not disturb the flight
}

TEST_F(Launch, ICBMDuringTheFlightStartsItOver) {
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    Ticks(6);
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    EXPECT_EQ(s.Display, kMissileText);
    ExpectBlastAfterTenTicks();
}

TEST_F(Launch, ADivisionMetByAZeroThatIsNotTheTextZeroStaysPending) {
    // "0" typed over the missile, then pushed left by a tick: it reads as 0,
    // but it is not the display "0", so the division is neither done nor dropped.
    PressKeys(s, "8 /");
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    ASSERT_EQ(PressKey(s, "0"), KeyResult::Done);  // LastEntry is 8: a new number
    Tick();
    ASSERT_EQ(s.Display, U"0\u3000");
    EXPECT_EQ(PressKey(s, "="), KeyResult::Done);
    EXPECT_EQ(s.Display, U"0\u3000");
    EXPECT_EQ(s.DivOperand, 8);
    EXPECT_EQ(PressKey(s, "+"), KeyResult::Done);
    EXPECT_EQ(s.Display, U"0\u3000");
    EXPECT_EQ(s.DivOperand, 8);
    EXPECT_EQ(s.AddOperand, 0);  // a display reading 0 leaves nothing new pending
    EXPECT_EQ(s.LastEntry, 0);
}

TEST_F(Launch, TheHandlerTablesICBMKeyLaunches) {
    const auto row = FindKey("ICBM");
    ASSERT_TRUE(row);
    ASSERT_EQ(kKeyHandlers[*row].click(s), KeyResult::Done);
    EXPECT_EQ(s.Display, kMissileText);
    ExpectBlastAfterTenTicks();
}

TEST_F(Launch, TickNextRunsTheEnabledTimerAndSaysWhenThereIsNone) {
    EXPECT_FALSE(TickNext(s, frame)) << "a tick ran with no timer enabled";
    EXPECT_EQ(Shown(s), "0");
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    EXPECT_TRUE(TickNext(s, frame));
    EXPECT_EQ(s.Display, FlightText(1));
    Ticks(9);
    EXPECT_TRUE(TickNext(s, frame));  // the blast's first beat
    EXPECT_EQ(s.FlashCount, 1);
    EXPECT_EQ(frame.moves.size(), 1u);
}

// The timers' names and intervals, written out once: the flight moves every
// 40 ms, the blast beats every 50 ms.
TEST(Clocks, TheTimersTickAtTheirIntervals) {
    const struct {
        const char* name;
        int intervalMs;
    } rows[] = {{"Timer1", 40}, {"Timer2", 50}, {"Timer3", 50}};
    ASSERT_EQ(std::size(rows), kTimerCount);
    for (std::size_t row = 0; row < kTimerCount; ++row) {
        EXPECT_STREQ(kTimerHandlers[row].name, rows[row].name);
        EXPECT_EQ(kTimerHandlers[row].intervalMs, rows[row].intervalMs) << rows[row].name;
    }
}

// The timers as a window runs them: one clock for the flight, led by Timer1,
// one for the blast, led by Timer2, which ticks whichever of Timer2 and
// Timer3 is enabled.
TEST(Clocks, TheBlastsTwoTimersShareOneClock) {
    for (const auto& [row, lead] : {std::pair{0, 0}, {1, 1}, {2, 1}}) {
        EXPECT_EQ(ClockLead(row), lead) << kTimerHandlers[row].name;
        EXPECT_EQ(LeadsClock(row), row == lead) << kTimerHandlers[row].name;
    }
    const auto only = [](std::size_t one) { return [one](std::size_t row) { return row == one; }; };
    EXPECT_TRUE(AnyOnClock(0, only(0)));
    EXPECT_FALSE(AnyOnClock(0, only(1))) << "Timer2 runs on the blast's clock, not the flight's";
    EXPECT_TRUE(AnyOnClock(1, only(1))) << "the lead's own row";
    EXPECT_TRUE(AnyOnClock(1, only(2)));
    EXPECT_FALSE(AnyOnClock(1, only(0))) << "Timer1 runs on the flight's clock, not the blast's";

    FormState s = Loaded();
    EXPECT_EQ(DueOnClock(s, 0), std::nullopt);
    EXPECT_EQ(DueOnClock(s, 1), std::nullopt);
    s.Timer1Enabled = true;
    EXPECT_EQ(DueOnClock(s, 0), 0u);
    EXPECT_EQ(DueOnClock(s, 1), std::nullopt) << "the flight's timer on the blast's clock";
    s.Timer1Enabled = false;
    s.Timer3Enabled = true;
    EXPECT_EQ(DueOnClock(s, 0), std::nullopt) << "Timer3 on the flight's clock";
    EXPECT_EQ(DueOnClock(s, 1), 2u);
    std::swap(s.Timer2Enabled, s.Timer3Enabled);
    EXPECT_EQ(DueOnClock(s, 1), 1u);
}

// The check that the rows on one clock share its interval tells a table
// whose rows do not.
TEST(Clocks, RowsOfOneClockAtTwoIntervalsAreTold) {
    EXPECT_TRUE(OneIntervalPerClock(kTimerHandlers));
    auto table = std::to_array(kTimerHandlers);
    table[2].intervalMs = BlastTickMs + 1;
    EXPECT_FALSE(OneIntervalPerClock(table)) << "Timer3 at another interval than Timer2";
}

// The launch's key is found among all keys; keys that are not there are not.
static_assert(FindKey("ICBM") == kKeyCount - 1);
static_assert(FindKey("Command17", /*byName=*/true) == kKeyCount - 1);
static_assert(!FindKey("Command18", /*byName=*/true));
static_assert(!FindKey("ICBM発射"));

}  // namespace
}  // namespace plomvar::test
