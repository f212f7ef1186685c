// Twips and pixels: the shake of a real window, which stands on whole pixels,
// never drifts.

#include <gtest/gtest.h>

#include "fake_frame.h"
#include "key_script.h"
#include "launch/launch.h"

namespace plomvar::test {
namespace {

TEST(Twips, ControlPlacesAreWholePixels) {
    for (const int twips : {105, 120, 1830, 240, 375, 255, 1815, 2055, 2295}) {
        EXPECT_EQ(PixelsToTwips(TwipsToPixels(static_cast<float>(twips))), twips);
    }
    EXPECT_EQ(TwipsToPixels(2055), 137);
    EXPECT_EQ(TwipsToPixels(2295), 153);
}

class ShakeOnPixels : public ::testing::TestWithParam<int> {};

TEST_P(ShakeOnPixels, EveryBeatBReturnsToWhereBeatAStarted) {
    const int start = GetParam();
    FormState s = Loaded();
    s.Timer2Enabled = true;
    PixelFrame frame(start);
    for (int pair = 0; pair < 20'000; ++pair) {
        Timer2_Timer(s, frame);
        ASSERT_EQ(frame.x(), start + 7) << "pair " << pair;
        Timer3_Timer(s, frame);
        ASSERT_EQ(frame.x(), start) << "pair " << pair;
        ASSERT_EQ(frame.y(), 40);
    }
}

INSTANTIATE_TEST_SUITE_P(StartPixels,
                         ShakeOnPixels,
                         ::testing::Values(0, 1, 7, 640, 1283, 3839, -1, -8, -1920, 99'999));

}  // namespace
}  // namespace plomvar::test
