// The "ICBM" key, the flight and the blast, stepped tick by tick.

#include <gtest/gtest.h>

#include <string>

#include "fake_frame.h"
#include "key_script.h"
#include "launch/launch.h"

namespace plomvar::test {
namespace {

constexpr float kLeft = 1500, kTop = 900;

std::u32string Flight(int ticks) {
    return std::u32string(MissileText) +
           std::u32string(static_cast<std::size_t>(ticks), TrailSpace);
}

class Launch : public ::testing::Test {
  protected:
    // Runs whichever timer is enabled, as the window's event loop would.
    void Tick() {
        if (s.Timer1Enabled) {
            Timer1_Timer(s);
        } else if (s.Timer2Enabled) {
            Timer2_Timer(s, frame);
        } else if (s.Timer3Enabled) {
            Timer3_Timer(s, frame);
        }
    }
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

    FormState s = Loaded();
    FakeFrame frame{s, kLeft, kTop};
};

TEST_F(Launch, TheMissileFliesTenTicksAndNotNine) {
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    EXPECT_EQ(s.Display, MissileText);
    for (int tick = 1; tick <= 9; ++tick) {
        Timer1_Timer(s);
        EXPECT_EQ(s.Display, Flight(tick)) << tick;
        EXPECT_TRUE(s.Timer1Enabled);
        EXPECT_FALSE(BlastLocked(s));
    }
    Timer1_Timer(s);
    EXPECT_EQ(s.Display, FlightEndText);
    EXPECT_FALSE(s.Timer1Enabled);
    EXPECT_TRUE(s.Timer2Enabled);
    EXPECT_FALSE(s.Timer3Enabled);
    EXPECT_TRUE(frame.moves.empty());
    EXPECT_EQ(s.BackColor, FormColour);
}

TEST_F(Launch, TheBlastAlternatesTextsFlashesFourTimesAndShakes) {
    ToBlast();
    struct Beat {
        std::u32string_view text;
        Colour colour;
        int flashes;
        float left;
        Colour colourAtMove;  // red is set before the move, the own colour after it
        bool nextIsB;
    };
    const Beat beats[] = {
        {BlastTextA, FlashColour, 1, kLeft + 100, FlashColour, true},
        {BlastTextB, FormColour, 2, kLeft, FlashColour, false},
        {BlastTextA, FlashColour, 3, kLeft + 100, FlashColour, true},
        {BlastTextB, FormColour, 4, kLeft, FlashColour, false},
        {BlastTextA, FormColour, 4, kLeft + 100, FormColour, true},
        {BlastTextB, FormColour, 4, kLeft, FormColour, false},
        {BlastTextA, FormColour, 4, kLeft + 100, FormColour, true},
    };
    for (std::size_t i = 0; i < std::size(beats); ++i) {
        const Beat& beat = beats[i];
        Tick();
        EXPECT_EQ(s.Display, beat.text) << "tick " << i + 1;
        EXPECT_EQ(s.BackColor, beat.colour) << "tick " << i + 1;
        EXPECT_EQ(s.FlashCount, beat.flashes) << "tick " << i + 1;
        ASSERT_EQ(frame.moves.size(), i + 1);
        EXPECT_EQ(frame.moves[i].left, beat.left) << "tick " << i + 1;
        EXPECT_EQ(frame.moves[i].top, kTop);
        EXPECT_EQ(frame.moves[i].colourAtMove, beat.colourAtMove) << "tick " << i + 1;
        EXPECT_EQ(s.Timer3Enabled, beat.nextIsB);
        EXPECT_EQ(s.Timer2Enabled, !beat.nextIsB);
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
    EXPECT_EQ(s.BackColor, FormColour);
    EXPECT_EQ(s.Display, BlastTextB);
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
        EXPECT_EQ(s.Display, BlastTextA);
    }
    EXPECT_EQ(PressKey(s, "="), KeyResult::Locked);
    EXPECT_EQ(PressKey(s, "CA"), KeyResult::Locked);
    EXPECT_EQ(s.AddOperand, 12);
}

TEST_F(Launch, ADigitDuringTheFlightKeepsTheBlastAwayUntilICBMAgain) {
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    Ticks(3);
    ASSERT_EQ(PressKey(s, "7"), KeyResult::Done);  // LastEntry is 0: appended
    EXPECT_EQ(s.Display, Flight(3) + U"7");
    Ticks(1000);
    EXPECT_TRUE(s.Timer1Enabled);
    EXPECT_FALSE(BlastLocked(s));
    EXPECT_EQ(s.Display.size(), Flight(3).size() + 1 + 1000);

    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    EXPECT_EQ(s.Display, MissileText);
    Ticks(9);
    EXPECT_FALSE(BlastLocked(s));
    Tick();
    EXPECT_TRUE(BlastLocked(s));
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
        EXPECT_EQ(s.Display, Flight(4));
        EXPECT_EQ(s.SubOperand, 9);
    }
    Ticks(6);
    EXPECT_TRUE(BlastLocked(s));  // the refused keys did not disturb the flight
}

TEST_F(Launch, ICBMDuringTheFlightStartsItOver) {
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    Ticks(6);
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    EXPECT_EQ(s.Display, MissileText);
    EXPECT_TRUE(s.Timer1Enabled);
    Ticks(9);
    EXPECT_FALSE(BlastLocked(s));
    Tick();
    EXPECT_TRUE(BlastLocked(s));
}

}  // namespace
}  // namespace plomvar::test
