#pragma once

// Drives plomvar.exe from another process, as a user and Windows' own tools
// would: it starts the program, finds its window and controls by class,
// caption and control id, clicks and types through the system's input, and
// reads back texts, places and the pixels on the screen. It waits for what it
// expects to see (polling about once a millisecond), never for a fixed time.

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/control_ids.h"

namespace plomvar::wintest {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long enough for a first start of a Wine session on a busy machine.
inline constexpr milliseconds kPatience{20000};

// Polls `done` until it holds; false if `timeout` passed first.
template <typename Condition>
bool WaitUntil(Condition done, milliseconds timeout = kPatience) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > end) {
            return false;
        }
        Sleep(1);
    }
    return true;
}

double MillisecondsSince(Clock::time_point start);

// The screen's dpi in this session (Wine: LogPixels of the prefix).
int ScreenDpi();

// What a dpi means for the window.
struct DpiFacts {
    int dpi;
    SIZE client;               // 2055 x 2295 twips
    int shakePixels;           // 100 twips
    int largeIcon, smallIcon;  // the icons' sizes in pixels
};
// At the session's dpi (EXPECTED_DPI, set by the test script).
const DpiFacts& Expected();
// At `dpi`, one of those the tests use.
const DpiFacts& FactsAt(int dpi);

// The program file under test: the environment's PLOMVAR_EXE.
std::wstring ProgramPath();

// A window's place in screen coordinates, and its client area's.
RECT WindowRectOf(HWND window);
RECT ClientRectOnScreen(HWND window);
std::wstring ClassOf(HWND window);
// The window's whole text, however long, as any other program reads it
// (WM_GETTEXT); throws if the window does not answer within 5 s.
std::wstring TextOf(HWND window);
// The window's text as the system keeps it, read without a message to the
// window's thread: quick enough to watch the blast's 50-ms beats.
std::wstring KeptTextOf(HWND window);

// The clipboard's Unicode text, or "(the clipboard is busy)".
std::wstring ClipboardText();
// Waits until the clipboard holds one of `texts`; returns what it holds at the end.
std::wstring WaitForClipboard(std::initializer_list<std::wstring_view> texts);
// Puts `text` on the clipboard; false if it stayed busy.
bool PutOnClipboard(const std::wstring& text);

// A key pressed or let go through the system's input; the keys of the
// cursor block go as the keyboard sends them, extended.
INPUT KeyInput(WORD virtualKey, bool up);
// Sends the inputs at once, as one stream; throws if the system drops any.
void SendAll(std::vector<INPUT> inputs);

// plomvar.exe, started afresh for each fixture and ended with it.
class Calculator {
  public:
    Calculator();
    // Started as a shortcut or `start` asks for `showCommand` (SW_SHOWMAXIMIZED, ...).
    explicit Calculator(WORD showCommand);
    // Started suspended, and given to `beforeItRuns` (its main thread's id)
    // before it runs, to be watched as it makes its window.
    explicit Calculator(const std::function<void(DWORD thread)>& beforeItRuns);
    ~Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;

    HWND Window() const { return window_; }
    DWORD ProcessId() const { return process_.dwProcessId; }
    HWND Display() const;                       // control id 100
    HWND Key(std::wstring_view caption) const;  // a BUTTON by its caption; null if none
    HWND Control(int id) const;

    std::wstring DisplayText() const { return TextOf(Display()); }
    std::wstring KeptDisplayText() const { return KeptTextOf(Display()); }
    // Waits until the display reads `text`; returns what it reads at the end,
    // for a check to compare with `text`.
    std::wstring WaitForDisplay(std::wstring_view text,
                                milliseconds timeout = milliseconds(5000)) const;

    // Clicks the key with this caption (BM_CLICK); returns when its handler has run.
    void Click(std::wstring_view caption) const;
    // Clicks keys by caption, separated by spaces: "1 2 + 3 =".
    void ClickAll(std::wstring_view captions) const;

    // Makes the window the foreground one, so that typed keys reach it.
    void Activate() const;
    // Types characters on the keyboard (a US layout: '*' is Shift+8).
    void Type(std::wstring_view characters) const;
    // Presses and lets go of a key that types no character (VK_ESCAPE, ...),
    // with another held down if asked (VK_CONTROL, VK_SHIFT).
    void Press(WORD virtualKey, WORD held = 0) const;
    // The control that has the keyboard focus in the window's thread.
    HWND Focused() const;

    // Asks the window to close as its close box does; the process's exit
    // status if it ended within `timeout`.
    std::optional<DWORD> CloseAndWait(milliseconds timeout);
    bool HasEnded() const;

  private:
    void Start(STARTUPINFOW startup,
               const std::function<void(DWORD thread)>& beforeItRuns = nullptr);

    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

// A copy of the pixels on the screen within `area` (screen coordinates).
class ScreenShot {
  public:
    explicit ScreenShot(const RECT& area);
    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const;  // as RGB(r, g, b)

  private:
    int width_, height_;
    std::vector<DWORD> pixels_;  // top-down rows of 0x00RRGGBB
};

// What a display's pixels hold: the columns from the left that are paper
// alone, from the right likewise, and whether anything was drawn at all.
struct Ink {
    bool any;
    int leftGap, rightGap;
};
Ink InkOf(const ScreenShot& shot);

}  // namespace plomvar::wintest
