// The window keeps its size and place on every path that would maximise it:
// as started from a shortcut set to "Maximized" or by `start /max`, and when
// asked afterwards by another program, its system menu or its caption.

#include <gtest/gtest.h>

#include <ostream>

#include "calculator.h"

namespace plomvar::wintest {
namespace {

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " .. " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<LRESULT>(result);
}

// Waits until the window is no longer maximised and its thread has ended
// whatever it was doing then; false if it stayed maximised.
bool SettlesUnmaximised(HWND window) {
    const bool restored = WaitUntil([&] { return IsZoomed(window) == FALSE; }, milliseconds(5000));
    Send(window, WM_NULL, 0, 0);
    return restored;
}

struct Stretch {
    const char* path;
    void (*ask)(HWND window);
};

// Each leaves the window as it was for the next; a double click would
// restore a window left maximised, so it comes first.
const Stretch kStretches[] = {
    {"a double click on the caption",
     [](HWND window) {
         const RECT frame = WindowRectOf(window);
         const RECT client = ClientRectOnScreen(window);
         const LPARAM at = MAKELPARAM((frame.left + frame.right) / 2, (frame.top + client.top) / 2);
         ASSERT_EQ(Send(window, WM_NCHITTEST, 0, at), HTCAPTION);
         Send(window, WM_NCLBUTTONDBLCLK, HTCAPTION, at);
     }},
    {"ShowWindow(SW_MAXIMIZE) from another program",
     [](HWND window) { ShowWindow(window, SW_MAXIMIZE); }},
    {"WM_SYSCOMMAND SC_MAXIMIZE", [](HWND window) { Send(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
};

TEST(FixedSize, EveryAskToMaximiseLeavesTheWindowAtItsSizeAndPlace) {
    const Calculator calculator;
    const HWND window = calculator.Window();
    const RECT normal = WindowRectOf(window);
    for (const Stretch& stretch : kStretches) {
        SCOPED_TRACE(stretch.path);
        stretch.ask(window);
        EXPECT_TRUE(SettlesUnmaximised(window)) << "still maximised";
        const RECT now = WindowRectOf(window);
        EXPECT_TRUE(EqualRect(&now, &normal))
            << "at " << Describe(now) << ", was at " << Describe(normal);
    }
}

TEST(FixedSize, StartedMaximisedItShowsAtItsSizeAndPlace) {
    RECT normal{};
    {
        const Calculator started;
        normal = WindowRectOf(started.Window());
    }
    // What a shortcut set to "Maximized" and `start /max` ask of a program.
    const Calculator calculator(SW_SHOWMAXIMIZED);
    const HWND window = calculator.Window();
    EXPECT_TRUE(SettlesUnmaximised(window)) << "still maximised";
    const RECT now = WindowRectOf(window);
    EXPECT_TRUE(EqualRect(&now, &normal))
        << "at " << Describe(now) << ", started normally at " << Describe(normal);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, Expected().client.cx);
    EXPECT_EQ(client.bottom, Expected().client.cy);
}

}  // namespace
}  // namespace plomvar::wintest
