// The window as a user and Windows' tools see it: caption, frame, size and
// place at the session's dpi, the controls' places, order and texts, the
// colours on the screen and the tooltip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "calculator.h"
#include "form/design.h"
#include "in_process.h"

namespace plomvar::wintest {
namespace {

// COLORREF keeps colours as 0x00BBGGRR too.
constexpr COLORREF kOwnColour = plomvar::FormColour;
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

// A place in twips as pixels at `dpi`, in the client area's coordinates.
RECT PlaceInPixels(const Place& place, int dpi) {
    const Place p = InPixels(place, dpi);
    return {p.left, p.top, p.left + p.width, p.top + p.height};
}

// Exact where the twips fall on whole pixels at this dpi, else within one pixel.
int Slack(int twips, int dpi) { return (twips * dpi) % kTwipsPerInch == 0 ? 0 : 1; }

RECT RelativeTo(const RECT& inner, const RECT& outer) {
    return {inner.left - outer.left,
            inner.top - outer.top,
            inner.right - outer.left,
            inner.bottom - outer.top};
}

std::wstring Widen(const char* utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

class Window : public testing::Test {
  protected:
    Calculator calculator;
    const int dpi = ScreenDpi();
};

TEST_F(Window, SessionRunsAtTheDpiTheScriptSet) { EXPECT_EQ(dpi, Expected().dpi); }

TEST_F(Window, HasACaptionAndACloseBoxButNoOtherBoxAndNoResizeBorder) {
    const LONG_PTR style = GetWindowLongPtrW(calculator.Window(), GWL_STYLE);
    EXPECT_EQ(TextOf(calculator.Window()), L"Plomvar");
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION) << "a title bar";
    EXPECT_TRUE(style & WS_SYSMENU) << "a system menu and close box";
    EXPECT_FALSE(style & WS_MINIMIZEBOX) << "no minimise box";
    EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "no maximise box";
    EXPECT_FALSE(style & WS_THICKFRAME) << "no resize border";
    EXPECT_FALSE(style & WS_CHILD);
}

TEST_F(Window, ClientAreaIs2055By2295TwipsAtTheSessionDpi) {
    RECT client{};
    GetClientRect(calculator.Window(), &client);
    EXPECT_EQ(client.right, Expected().client.cx) << "width at " << dpi << " dpi";
    EXPECT_EQ(client.bottom, Expected().client.cy) << "height at " << dpi << " dpi";
}

TEST_F(Window, IsCentredWithItsFrameOnTheWorkArea) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const RECT frame = WindowRectOf(calculator.Window());
    // Twice the distance between the centres, so that a half pixel stays whole.
    EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 2)
        << "frame " << frame.left << ".." << frame.right << " in " << work.left << ".."
        << work.right;
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 2)
        << "frame " << frame.top << ".." << frame.bottom << " in " << work.top << ".."
        << work.bottom;
}

// The keys in tab order: each caption with the control id by which
// automation finds it (the number of its control name: Command10 is "0").
struct KeyRow {
    const wchar_t* caption;
    int id;
};
const KeyRow kTabOrder[] = {{L"0", 10},
                            {L"1", 1},
                            {L"2", 2},
                            {L"3", 3},
                            {L"4", 4},
                            {L"5", 5},
                            {L"6", 6},
                            {L"7", 7},
                            {L"8", 8},
                            {L"9", 9},
                            {L"=", 13},
                            {L"-", 14},
                            {L"+", 12},
                            {L"/", 16},
                            {L"*", 15},
                            {L"CA", 11},
                            {L"ICBM", 17}};

TEST_F(Window, ChildrenComeInTabOrderWithTheirCaptionsAndIds) {
    const auto& keys = kTabOrder;
    HWND child = GetWindow(calculator.Window(), GW_CHILD);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        ASSERT_NE(child, nullptr) << "no child for key " << i << " in tab order";
        EXPECT_EQ(ClassOf(child), L"Button");
        EXPECT_EQ(TextOf(child), keys[i].caption);
        EXPECT_EQ(GetDlgCtrlID(child), keys[i].id) << "key " << i << " in tab order";
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        EXPECT_TRUE(style & WS_TABSTOP) << "key " << i << " in tab order";
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << "key " << i << " in tab order";
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // The display comes last and never takes the focus.
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ClassOf(child), L"Static");
    EXPECT_EQ(GetDlgCtrlID(child), 100);
    EXPECT_FALSE(GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(TextOf(child), L"0");
}

// Tab and Shift+Tab as a user presses them, from the first key round to it again.
TEST_F(Window, TabAndShiftTabMoveTheFocusAlongTheTabOrder) {
    constexpr std::size_t kKeys = std::size(kTabOrder);
    const auto focusOn = [&](std::size_t i) {
        std::wstring focused = L"(none)";
        WaitUntil(
            [&] {
                const HWND focus = calculator.Focused();
                focused = focus != nullptr ? TextOf(focus) : L"(none)";
                return focused == kTabOrder[i].caption;
            },
            milliseconds(5000));
        return focused;
    };
    calculator.Activate();
    ASSERT_EQ(focusOn(0), kTabOrder[0].caption) << "the first key has the focus at the start";
    for (std::size_t step = 1; step <= kKeys; ++step) {
        calculator.Press(VK_TAB);
        ASSERT_EQ(focusOn(step % kKeys), kTabOrder[step % kKeys].caption) << "Tab number " << step;
    }
    for (std::size_t step = 1; step <= kKeys; ++step) {
        calculator.Press(VK_TAB, VK_SHIFT);
        ASSERT_EQ(focusOn(kKeys - step), kTabOrder[kKeys - step].caption)
            << "Shift+Tab number " << step;
    }
}

// Every key and the display where the design puts them at `dpi`.
void ExpectControlsInTheirPlaces(const Calculator& calculator, int dpi) {
    const RECT client = ClientRectOnScreen(calculator.Window());
    const auto expectAt = [&](HWND control, const Place& place, const std::string& what) {
        ASSERT_NE(control, nullptr) << what;
        const RECT want = PlaceInPixels(place, dpi);
        const RECT got = RelativeTo(WindowRectOf(control), client);
        EXPECT_NEAR(got.left, want.left, Slack(place.left, dpi)) << what << ", left";
        EXPECT_NEAR(got.top, want.top, Slack(place.top, dpi)) << what << ", top";
        EXPECT_NEAR(got.right - got.left, want.right - want.left, Slack(place.width, dpi))
            << what << ", width";
        EXPECT_NEAR(got.bottom - got.top, want.bottom - want.top, Slack(place.height, dpi))
            << what << ", height";
    };
    for (const KeyControl& key : kKeyControls) {
        expectAt(calculator.Key(Widen(key.caption)),
                 key.place,
                 std::string("key \"") + key.caption + "\"");
    }
    expectAt(calculator.Display(), kDisplayPlace, "the display");
}

TEST_F(Window, ControlsStandInTheirPlacesAtTheSessionDpi) {
    ExpectControlsInTheirPlaces(calculator, dpi);
}

// As Windows moves the window onto a monitor of another dpi: it asks the
// window for its size there, suggests a rectangle of that size where the
// drag took it (in_process_hook.cpp), and the window takes it as it is.
class WindowAfterAChangeOfDpi : public testing::Test {
  protected:
    Calculator calculator;
    InProcessHook hook{calculator};
    const int dpi = ScreenDpi() == 120 ? 144 : 120;
    RECT suggested{};

    void SetUp() override {
        ASSERT_EQ(hook.Failure(), nullptr) << hook.Failure();
        hook.Ask(L"PlomvarTestChangeDpi", static_cast<WPARAM>(dpi));
        const auto given =
            hook.AskForAnswer(L"PlomvarTestReportSuggested", L"PlomvarTestSuggested");
        ASSERT_TRUE(given) << "no rectangle was suggested";
        const auto high = [](ULONG_PTR pair) { return static_cast<LONG>(pair >> 32); };
        const auto low = [](ULONG_PTR pair) { return static_cast<LONG>(pair & 0xFFFFFFFF); };
        const auto lParam = static_cast<ULONG_PTR>(given->lParam);
        suggested = {high(given->wParam), low(given->wParam), high(lParam), low(lParam)};
    }
};

TEST_F(WindowAfterAChangeOfDpi, ControlsStandInTheirPlacesAtTheNewDpi) {
    ExpectControlsInTheirPlaces(calculator, dpi);
}

// The size the window asked for is its client area at the new dpi with the
// frame of that dpi, not the old window scaled whole, caption and all.
TEST_F(WindowAfterAChangeOfDpi, WasSuggestedItsSizeAtTheNewDpi) {
    const SIZE client = FactsAt(dpi).client;
    RECT outer{0, 0, client.cx, client.cy};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(calculator.Window(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(calculator.Window(), GWL_EXSTYLE));
    ASSERT_TRUE(AdjustWindowRectExForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi)));
    EXPECT_EQ(suggested.right - suggested.left, outer.right - outer.left)
        << "width at " << dpi << " dpi";
    EXPECT_EQ(suggested.bottom - suggested.top, outer.bottom - outer.top)
        << "height at " << dpi << " dpi";
}

TEST_F(WindowAfterAChangeOfDpi, TakesTheSuggestedRectangleAsGiven) {
    const RECT now = WindowRectOf(calculator.Window());
    EXPECT_TRUE(EqualRect(&now, &suggested))
        << "at " << now.left << "," << now.top << " .. " << now.right << "," << now.bottom
        << ", suggested " << suggested.left << "," << suggested.top << " .. " << suggested.right
        << "," << suggested.bottom;
}

TEST_F(Window, ShowsTheOwnColourAroundAWhiteDisplayWithZeroAtItsRightEnd) {
    const RECT client = ClientRectOnScreen(calculator.Window());
    const RECT display = ClientRectOnScreen(calculator.Display());
    // The background is painted once the window has been copied to the screen.
    EXPECT_TRUE(WaitUntil([&] {
        return ScreenShot({client.left, client.top, client.left + 3, client.top + 3}).At(1, 1) ==
               kOwnColour;
    })) << "the client area's corner is not the window's own colour (red 0xD2, green 0xD1, "
           "blue 0xA4)";
    ScreenShot shot(display);
    EXPECT_EQ(shot.At(1, 1), kWhite) << "the display's paper";
    const Ink ink = InkOf(shot);
    ASSERT_TRUE(ink.any) << "nothing drawn on the display";
    EXPECT_GT(ink.leftGap, shot.Width() * 3 / 4) << "\"0\" stands at the right end";
    EXPECT_LT(ink.rightGap, shot.Width() / 8) << "\"0\" stands at the right end";
}

// What the screen shows of the window is all of it: its client area's four
// corners are painted, not cut off by a window on the screen that is smaller
// than the one the program laid out.
TEST_F(Window, WholeClientAreaShowsOnTheScreen) {
    const RECT client = ClientRectOnScreen(calculator.Window());
    const POINT corners[] = {{client.left + 1, client.top + 1},
                             {client.right - 2, client.top + 1},
                             {client.left + 1, client.bottom - 2},
                             {client.right - 2, client.bottom - 2}};
    for (const POINT& corner : corners) {
        COLORREF shown = CLR_INVALID;
        EXPECT_TRUE(WaitUntil(
            [&] {
                shown = ScreenShot({corner.x, corner.y, corner.x + 1, corner.y + 1}).At(0, 0);
                return shown == kOwnColour;
            },
            milliseconds(3000)))
            << "the client area's corner at " << corner.x - client.left << ", "
            << corner.y - client.top << " of " << client.right - client.left << " x "
            << client.bottom - client.top << " px shows 0x" << std::hex << shown
            << " (a COLORREF), not the window's own colour";
    }
}

// The calculator's tooltip window, shown or not; null if it has none yet.
HWND TooltipOf(const Calculator& calculator, bool shown) {
    for (HWND tip = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); tip != nullptr;
         tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(tip, &owner);
        if (owner == calculator.ProcessId() && (!shown || IsWindowVisible(tip))) {
            return tip;
        }
    }
    return nullptr;
}

// The tooltip is made once the window is ready for a key, and learns of the
// pointer as it moves: the pointer comes to rest on the key after that, as a
// user's would, in two steps.
TEST_F(Window, HoveringOverTheIcbmKeyShowsItsTooltip) {
    calculator.Activate();
    ASSERT_TRUE(WaitUntil([&] { return TooltipOf(calculator, false) != nullptr; }))
        << "the calculator made no tooltip";
    const RECT key = WindowRectOf(calculator.Key(L"ICBM"));
    const POINT middle{(key.left + key.right) / 2, (key.top + key.bottom) / 2};
    SetCursorPos(middle.x - 5, middle.y);
    SetCursorPos(middle.x, middle.y);
    HWND tip = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (tip = TooltipOf(calculator, true)) != nullptr; }))
        << "no tooltip of the calculator showed while the pointer rested on ICBM";
    EXPECT_EQ(TextOf(tip), L"ICBM発射");
}

}  // namespace
}  // namespace plomvar::wintest
