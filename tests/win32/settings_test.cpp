// The user's settings reach the window: a larger message font, changed inside
// the program's process and announced with WM_SETTINGCHANGE, is taken by the
// display, as measured on the screen.

#include <gtest/gtest.h>

#include "calculator.h"
#include "in_process.h"

namespace plomvar::wintest {
namespace {

class Settings : public testing::Test {
  protected:
    Calculator calculator;
    InProcessHook hook{calculator};
    bool changed = false;

    void SetUp() override { ASSERT_EQ(hook.Failure(), nullptr) << hook.Failure(); }
    void TearDown() override {
        // Wine keeps the change for the programs that the session starts later.
        if (changed) {
            ScaleMessageFont(100);
        }
    }

    // Returns once the program has changed its message font and told its windows.
    void ScaleMessageFont(int percent) {
        changed = true;
        hook.Ask(L"PlomvarTestScaleMessageFont", static_cast<WPARAM>(percent));
    }

    // How wide the display's text is drawn on the screen, in pixels.
    int DisplayInkWidth() const {
        const ScreenShot shot(ClientRectOnScreen(calculator.Display()));
        const Ink ink = InkOf(shot);
        return ink.any ? shot.Width() - ink.leftGap - ink.rightGap : 0;
    }
};

TEST_F(Settings, ALargerMessageFontIsTakenByTheDisplay) {
    calculator.ClickAll(L"8 8 8 8");
    ASSERT_EQ(calculator.DisplayText(), L"8888");
    int before = 0;
    ASSERT_TRUE(WaitUntil([&] { return (before = DisplayInkWidth()) > 0; }, milliseconds(5000)));
    ScaleMessageFont(150);
    int after = before;
    WaitUntil([&] { return (after = DisplayInkWidth()) > before * 5 / 4; }, milliseconds(5000));
    EXPECT_GT(after, before * 5 / 4) << "\"8888\" drawn " << before << " px wide before";
}

}  // namespace
}  // namespace plomvar::wintest
