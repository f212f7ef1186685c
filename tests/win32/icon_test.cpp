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
        MSG answer{};
        PeekMessageW(&answer, nullptr, 0, 0, PM_NOREMOVE);  // a queue for the answer
        hook.Ask(L"PlomvarTestReportIcons", GetCurrentThreadId());
        // Posted while the window handled the question, so here already.
        const UINT widths = RegisterWindowMessageW(L"PlomvarTestIconWidths");
        if (PeekMessageW(&answer, nullptr, widths, widths, PM_REMOVE) == FALSE) {
            return {-1, -1};
        }
        return {static_cast<int>(answer.wParam), static_cast<int>(answer.lParam)};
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

}  // namespace
}  // namespace plomvar::wintest
