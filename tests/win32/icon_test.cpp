// The window's icons: the caption's small one and the large one for task
// switching, each in the size the system shows at the screen's dpi, and again
// in the new sizes after a change of dpi.

#include <gtest/gtest.h>

#include "calculator.h"
#include "in_process.h"

namespace plomvar::wintest {
namespace {

struct IconWidths {
    int large, small;
};

class Icons : public testing::Test {
  protected:
    Calculator calculator;
    InProcessHook hook{calculator};

    void SetUp() override { ASSERT_EQ(hook.Failure(), nullptr) << hook.Failure(); }

    // As the program's own process reads them; -1 when no answer came.
    IconWidths Shown() const {
        const auto widths = hook.AskForAnswer(L"PlomvarTestReportIcons", L"PlomvarTestIconWidths");
        if (!widths) {
            return {-1, -1};
        }
        return {static_cast<int>(widths->wParam), static_cast<int>(widths->lParam)};
    }
};

TEST_F(Icons, AreInTheSizesForTheScreensDpi) {
    const IconWidths shown = Shown();
    EXPECT_EQ(shown.large, Expected().largeIcon) << "pixels at " << Expected().dpi << " dpi";
    EXPECT_EQ(shown.small, Expected().smallIcon) << "pixels at " << Expected().dpi << " dpi";
}

TEST_F(Icons, AreLoadedAgainAfterAChangeOfDpi) {
    hook.Ask(L"PlomvarTestChangeDpi", 120);  // 125 %
    const IconWidths shown = Shown();
    EXPECT_EQ(shown.large, 40) << "pixels at 120 dpi";
    EXPECT_EQ(shown.small, 20) << "pixels at 120 dpi";
}

// The window outlives the program's own code, which frees the icons it
// loaded: the window must no longer hand those out by then.
TEST_F(Icons, NoneFreedIsLeftOnTheWindowAtTheEnd) {
    hook.Ask(L"PlomvarTestChangeDpi", 120);  // the window's own icons, for 120 dpi
    ASSERT_EQ(Shown().large, 40) << "the window's own icon, in pixels at 120 dpi";
    MSG atExit{};
    PeekMessageW(&atExit, nullptr, 0, 0, PM_NOREMOVE);  // a queue for the report
    hook.Ask(L"PlomvarTestWatchIconsAtExit", GetCurrentThreadId());
    ASSERT_EQ(calculator.CloseAndWait(milliseconds(10000)), 0u) << "closed with status 0";
    const UINT report = RegisterWindowMessageW(L"PlomvarTestIconsAtExit");
    ASSERT_TRUE(PeekMessageW(&atExit, nullptr, report, report, PM_REMOVE))
        << "no report from the program's end";
    EXPECT_EQ(atExit.lParam, 0) << "of the " << atExit.wParam
                                << " icons the window held at the end, this many were freed";
}

}  // namespace
}  // namespace plomvar::wintest
