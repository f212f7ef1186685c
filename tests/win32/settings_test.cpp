// The user's settings reach the window: a larger message font, changed inside
// the program's process by a hooked library and announced with
// WM_SETTINGCHANGE, is taken by the display, as measured on the screen.

#include <gtest/gtest.h>

#include "calculator.h"

namespace plomvar::wintest {
namespace {

class Settings : public testing::Test {
  protected:
    Calculator calculator;
    const HMODULE library = LoadLibraryW(L"win32_settings_hook.dll");  // beside this program
    HHOOK hook = nullptr;
    bool changed = false;

    void SetUp() override {
        ASSERT_NE(library, nullptr) << "win32_settings_hook.dll";
        const auto proc = reinterpret_cast<HOOKPROC>(
            reinterpret_cast<void*>(GetProcAddress(library, "ScaleMessageFont")));
        ASSERT_NE(proc, nullptr);
        const DWORD thread = GetWindowThreadProcessId(calculator.Window(), nullptr);
        hook = SetWindowsHookExW(WH_CALLWNDPROC, proc, library, thread);
        ASSERT_NE(hook, nullptr);
    }
    void TearDown() override {
        // Wine keeps the change for the programs that the session starts later.
        if (changed) {
            ScaleMessageFont(100);
        }
        if (hook != nullptr) {
            UnhookWindowsHookEx(hook);
        }
        if (library != nullptr) {
            FreeLibrary(library);
        }
    }

    // Returns once the program has changed its message font and told its windows.
    void ScaleMessageFont(int percent) {
        changed = true;
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(calculator.Window(),
                            RegisterWindowMessageW(L"PlomvarTestScaleMessageFont"),
                            static_cast<WPARAM>(percent),
                            0,
                            SMTO_ABORTIFHUNG,
                            5000,
                            &ignored);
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
