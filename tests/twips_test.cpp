// Twips and pixels: 15 twips make one pixel, and a position in twips goes to
// the nearest pixel.

#include <gtest/gtest.h>

#include "launch/window_frame.h"

namespace plomvar::test {
namespace {

TEST(Twips, FifteenMakeAPixelAndPositionsRoundToTheNearest) {
    EXPECT_EQ(TwipsToPixels(2055), 137);  // the window's client area
    EXPECT_EQ(TwipsToPixels(2295), 153);
    EXPECT_EQ(PixelsToTwips(137), 2055);
    EXPECT_EQ(PixelsToTwips(-7), -105);
    EXPECT_EQ(TwipsToPixels(100), 7);  // 6.67 px
    EXPECT_EQ(TwipsToPixels(-100), -7);
    EXPECT_EQ(TwipsToPixels(97), 6);  // 6.47 px
    EXPECT_EQ(TwipsToPixels(1500 + 100), 107);
}

}  // namespace
}  // namespace plomvar::test
