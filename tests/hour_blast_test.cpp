// The blast beat by beat on a window that stands on whole pixels, as a real
// one does: every beat B brings the window back to where beat A found it, so
// an hour of shaking does not creep, and nothing else changes once the
// flashes are done.

#include <gtest/gtest.h>

#include <string>

#include "fake_frame.h"
#include "key_script.h"
#include "launch/handler_table.h"

namespace plomvar::test {
namespace {

constexpr int kBeatsPerHour = 3600 * 1000 / 50;  // one beat every 50 ms: 72,000

struct Start {
    int pixel;  // the window's left edge in pixels when the blast starts
};

void PrintTo(const Start& start, std::ostream* out) {
    *out << "left edge " << start.pixel << " px";
}

std::string StartName(const ::testing::TestParamInfo<Start>& info) {
    const int pixel = info.param.pixel;
    return pixel < 0 ? "LeftEdgeMinus" + std::to_string(-pixel)
                     : "LeftEdge" + std::to_string(pixel);
}

class BlastOnPixels : public ::testing::TestWithParam<Start> {};

TEST_P(BlastOnPixels, AnHourEndsWhereItStartedWithTheFlashesDone) {
    const int start = GetParam().pixel;
    FormState s = Loaded();
    ASSERT_EQ(Command17_Click(s), KeyResult::Done);
    FakeFrame frame(PixelsToTwips(start, kDesignDpi),
                    PixelsToTwips(40, kDesignDpi),
                    FakeFrame::Placement::WholePixels);
    while (s.Timer1Enabled) {
        TickNext(s, frame);
    }
    for (int beat = 0; beat < kBeatsPerHour; ++beat) {
        ASSERT_NE(s.Timer2Enabled, s.Timer3Enabled) << "beat " << beat;
        const bool beatA = s.Timer2Enabled;
        TickNext(s, frame);
        // 100 twips are 6.67 px: 7 px right, and the same 7 px back.
        ASSERT_EQ(frame.PixelX(), beatA ? start + 7 : start) << "beat " << beat;
        ASSERT_EQ(frame.PixelY(), 40) << "beat " << beat;
    }
    EXPECT_EQ(s.FlashCount, 4);
    EXPECT_EQ(s.BackColor, kOwnColour);
    EXPECT_EQ(s.Display, kBlastTextB);
    EXPECT_TRUE(s.Timer2Enabled);  // beat A is next
    EXPECT_FALSE(s.Timer3Enabled);
    EXPECT_FALSE(s.Timer1Enabled);
}

// On the primary screen, at its edges, and on screens left of it.
INSTANTIATE_TEST_SUITE_P(StartPixels,
                         BlastOnPixels,
                         ::testing::Values(Start{.pixel = 0},
                                           Start{.pixel = 1},
                                           Start{.pixel = 7},
                                           Start{.pixel = 571},
                                           Start{.pixel = 640},
                                           Start{.pixel = 1283},
                                           Start{.pixel = 3839},
                                           Start{.pixel = 99'999},
                                           Start{.pixel = -1},
                                           Start{.pixel = -8},
                                           Start{.pixel = -1283},
                                           Start{.pixel = -1920}),
                         StartName);

}  // namespace
}  // namespace plomvar::test
