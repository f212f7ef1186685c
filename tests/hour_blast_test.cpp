// An hour of blast, beat by beat, on a window that stands on whole pixels: the
// shake must not creep, and nothing may change once the flashes are done.

#include <gtest/gtest.h>

#include "fake_frame.h"
#include "key_script.h"
#include "launch/launch.h"

namespace plomvar::test {
namespace {

constexpr int kBeatsPerHour = 3600 * 1000 / BlastTickMs;  // 72,000

class HourOfBlast : public ::testing::TestWithParam<int> {};

TEST_P(HourOfBlast, EndsWhereItStartedWithTheFlashesDone) {
    const int start = GetParam();
    FormState s = Loaded();
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    while (s.Timer1Enabled) {
        Timer1_Timer(s);
    }
    PixelFrame frame(start);
    for (int beat = 0; beat < kBeatsPerHour; ++beat) {
        ASSERT_NE(s.Timer2Enabled, s.Timer3Enabled) << "beat " << beat;
        if (s.Timer2Enabled) {
            Timer2_Timer(s, frame);
            ASSERT_EQ(frame.x(), start + 7) << "beat " << beat;
        } else {
            Timer3_Timer(s, frame);
            ASSERT_EQ(frame.x(), start) << "beat " << beat;
        }
        ASSERT_EQ(frame.y(), 40) << "beat " << beat;
    }
    EXPECT_EQ(s.FlashCount, 4);
    EXPECT_EQ(s.BackColor, FormColour);
    EXPECT_EQ(s.Display, BlastTextB) << Shown(s);
    EXPECT_TRUE(s.Timer2Enabled);  // beat A is next
    EXPECT_FALSE(s.Timer3Enabled);
    EXPECT_FALSE(s.Timer1Enabled);
}

// A window on the primary screen, and one on a screen left of it.
INSTANTIATE_TEST_SUITE_P(StartPixels, HourOfBlast, ::testing::Values(571, -1283));

}  // namespace
}  // namespace plomvar::test
