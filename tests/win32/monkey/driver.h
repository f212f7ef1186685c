#pragma once

// The calculator's windows one after another (a close opens the next), each
// with the engine on the same keys; Do drives one action and checks the
// window. The actions are driven from outside, as a user, a screen reader and
// Windows would drive them (driver_keys.cpp, driver_window.cpp,
// driver_reader.cpp); after each the window must show what the engine shows,
// answering within a bound (driver_checks.cpp, driver_between_checks.cpp,
// driver_timers.cpp).

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/form_state.h"
#include "tests/monkey/actions.h"
#include "tests/monkey/model.h"
#include "tests/win32/calculator.h"
#include "tests/win32/in_process.h"
#include "tests/win32/monkey/display_watch.h"
#include "tests/win32/monkey/other_window.h"
#include "tests/win32/monkey/timing.h"

namespace plomvar::wintest {

// One step of an action's effect on the engine: a key's press, a drag, ...
using Step = std::function<void(monkey::Model&)>;

class Driver {
  public:
    // With `trace`, each action is printed with the time it took and what
    // the engine shows after it.
    Driver(OtherWindow& other, bool trace);
    ~Driver() { Drop(); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // A fresh window; what is wrong with it at once, if anything.
    std::optional<std::string> Open();
    std::optional<std::string> Do(const monkey::Action& action);
    // At the end of a run a window whose timers run must go on changing: a
    // flight is watched into the blast, and the blast must go on.
    std::optional<std::string> Finish();

    int Windows() const { return windows_; }
    // What the engine shows, as far as it agreed with the window last.
    std::string Shown() const;
    int Blasts() const { return blasts_; }

  private:
    static bool AnyTimerRuns(const FormState& state);
    // The window's outer size at `dpi` for its style, as Windows works it out.
    static SIZE OuterSizeAt(HWND window, int dpi);

    void Drop();
    Calculator& calculator() const { return *calculator_; }
    std::optional<std::string> DoAction(const monkey::Action& action);

    // The keyboard (driver_keys.cpp).
    std::optional<std::string> SendKeys(std::vector<INPUT> inputs);
    std::optional<std::string> TypeKeys(const std::string& key, int downs);
    std::optional<std::string> Copy();
    std::optional<std::string> MoveFocus(bool back);
    std::optional<std::string> Space();
    std::optional<std::string> Away();
    std::string Named(HWND control) const;
    std::size_t TabIndex(HWND control) const;

    // The window's place, dpi and close box (driver_window.cpp).
    std::optional<std::string> Drag(int dx, int dy);
    int RightMost(int width) const;
    std::optional<std::string> DragTo(int x, int y);
    std::optional<std::string> Rescale(int dpi);
    std::optional<std::string> Close();

    // A screen reader (driver_reader.cpp).
    std::optional<std::string> Reader();
    std::optional<std::string> Press(const std::string& caption);

    // The window against the engine (driver_checks.cpp).
    std::optional<std::string> Check(const std::vector<Step>& steps, milliseconds settle = kSettle);
    std::optional<std::string> Agreed(const monkey::Model& before,
                                      const std::vector<Step>& steps,
                                      Clock::time_point since,
                                      Clock::time_point readAt);
    std::optional<monkey::Seen> Read() const;
    std::optional<std::string> Alive() const;
    bool Explained(monkey::Model& model,
                   const monkey::Seen& seen,
                   const std::vector<Step>& steps,
                   int most) const;
    bool ColourLags(const monkey::Seen& seen, const std::vector<Step>& steps, int most) const;
    std::string Nearest(const monkey::Seen& seen, const std::vector<Step>& steps, int most) const;

    // What the display showed between two checks (driver_between_checks.cpp).
    std::optional<std::string> Unexplained(const monkey::Model& before,
                                           const std::vector<Step>& steps,
                                           const std::vector<DisplayWatch::Shown>& shown,
                                           Clock::time_point since) const;

    // The timers that must go on ticking (driver_timers.cpp).
    std::optional<std::string> Ticking(Clock::time_point readAt);
    std::optional<std::string> WatchForTicks();

    OtherWindow& other_;
    const bool trace_;
    SIZE screen_{};
    std::unique_ptr<Calculator> calculator_;
    std::optional<InProcessHook> hook_;
    std::optional<DisplayWatch> watch_;
    std::optional<monkey::Model> model_;
    int dpi_ = kDesignDpi;  // the screen's, read as each window opens
    SIZE size_{};
    std::vector<HWND> tabOrder_;
    Clock::time_point agreed_, lastChange_;
    int ticksAtChange_ = 0;
    int windows_ = 0;
    bool blasted_ = false;  // the window has exploded
    int blasts_ = 0;        // windows that exploded
};

}  // namespace plomvar::wintest
