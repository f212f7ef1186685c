#pragma once

// What a random user does to the calculator's window, one action at a time,
// written as short words so that a failing run prints as a line that a table
// test takes back: "click 7; type Enter; hold 5 x12; wait 3; drag -4 9".

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plomvar::monkey {

enum class Act : std::uint8_t {
    Click,    // the mouse clicks a key:                     click CAPTION
    Type,     // a keyboard key is pressed and let go:       type KEY
    Hold,     // a keyboard key held down, repeating:        hold KEY xCOUNT
    Copy,     // Ctrl+C:                                     copy
    Tab,      // Tab moves the focus on:                     tab
    BackTab,  // Shift+Tab moves it back:                    backtab
    Space,    // Space presses the focused key:              space
    Away,     // another window takes the focus, then gives it back:  away
    Wait,     // the timers tick COUNT times (or the events settle):  wait COUNT
    Drag,     // the user drags the window by DX, DY pixels: drag DX DY
    Reader,   // a screen reader reads every control:       reader
    Press,    // a screen reader presses a key by its action: press CAPTION
    Rescale,  // the window's dpi changes (Windows):         rescale DPI
    Close,    // the window is closed; nothing follows:      close
};

struct Action {
    Act act = Act::Wait;
    std::string key;  // click, press: a key's caption; type, hold: a keyboard key (see typing.h)
    int count = 0;    // hold: repeats; wait: ticks; drag: DX; rescale: dpi
    int dy = 0;       // drag: DY

    bool operator==(const Action&) const = default;
};

std::string Text(const Action& action);
// The actions joined by "; ".
std::string Text(std::span<const Action> actions);
// The actions of such a line; nothing when a word is not understood.
std::optional<std::vector<Action>> Parse(std::string_view line);

// How often an action comes, relative to the others; a front-end lists the
// actions it can drive.
struct Mix {
    Act act;
    int weight;
};

// Random actions from a seed: the same seed gives the same actions, on every
// system the program is built for (the random numbers are drawn without the
// standard library's distributions, whose results differ between libraries).
class Monkey {
  public:
    Monkey(std::uint64_t seed, std::span<const Mix> mix);
    Action Next();

  private:
    int Below(int bound);  // 0 .. bound - 1
    std::string AnyKeyCaption();
    std::string AnyKeyboardKey();

    std::mt19937_64 random_;
    std::vector<Mix> mix_;
    int total_ = 0;
};

// The seed that PLOMVAR_MONKEY_SEED names (decimal), or a new one each run.
std::uint64_t Seed();
// Seed(), printed with the way to replay it, before a random run begins.
std::uint64_t AnnouncedSeed();
// How long a random run lasts: PLOMVAR_MONKEY_SECONDS, or `otherwise`.
std::chrono::seconds RunTime(std::chrono::seconds otherwise);

}  // namespace plomvar::monkey
