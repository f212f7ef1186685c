// Twips and pixels: 1440 twips make an inch, so 15 a pixel at 96 dpi and 10 at
// 144, and a position in twips goes to the nearest pixel.

#include <gtest/gtest.h>

#include "launch/window_frame.h"

namespace plomvar::test {
namespace {

TEST(Twips, ToTheNearestPixelAtAnyDpi) {
    const struct {
        double twips;
        int dpi, pixels;
    } rows[] = {
        {2055, 96, 137},
        {2295, 96, 153},  // the window's client area
        {2055, 144, 206},
        {2295, 144, 230},  // 205.5 and 229.5, away from zero
        {100, 96, 7},
        {-100, 96, -7},  // 6.67 px
        {97, 96, 6},
        {1500 + 100, 96, 107},
        {100, 144, 10},
        {100, 120, 8},  // 8.33 px
        {2055, 192, 274},
        {2295, 120, 191},  // 191.25 px
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TwipsToPixels(row.twips, row.dpi), row.pixels)
            << row.twips << " twips at " << row.dpi << " dpi";
    }
}

TEST(Twips, WholePixelsAreExactTwips) {
    EXPECT_EQ(PixelsToTwips(137, 96), 2055);
    EXPECT_EQ(PixelsToTwips(-7, 96), -105);
    EXPECT_EQ(PixelsToTwips(10, 144), 100);
    EXPECT_EQ(PixelsToTwips(3, 120), 36);
}

}  // namespace
}  // namespace plomvar::test
