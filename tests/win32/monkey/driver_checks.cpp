// The window against the engine after an action: read from outside, it must
// show what the engine shows after the action's steps and the ticks that can
// have come meanwhile.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "engine/form_state.h"
#include "tests/win32/monkey/driver.h"
#include "tests/win32/monkey/texts.h"

namespace plomvar::wintest {

using monkey::Model;
using monkey::Seen;

namespace {

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(value));
    return text;
}

}  // namespace

// After an action: the program runs and answers, and the window shows what
// the engine shows after the action's steps and the ticks that can have come
// meanwhile. The display and the place are read as one, so a window that
// shows them as no number of ticks explains is at fault (read twice, for a
// read that a move of the window spoilt); a colour that disagrees alone is
// read again for up to `settle`, until the screen shows the window's own.
std::optional<std::string> Driver::Check(const std::vector<Step>& steps, milliseconds settle) {
    if (auto dead = Alive()) {
        return dead;
    }
    const auto until = Clock::now() + settle;
    const Model before = *model_;
    const auto since = agreed_;
    std::optional<Seen> seen;
    int most = 0, strikes = 0;
    for (;;) {
        const auto readAt = Clock::now();
        seen = Read();
        most = MostTicksIn(Clock::now() - agreed_);
        if (seen && Explained(*model_, *seen, steps, most)) {
            return Agreed(before, steps, since, readAt);
        }
        if (seen && !ColourLags(*seen, steps, most) && ++strikes == 2) {
            break;
        }
        if (Clock::now() > until && (seen || Clock::now() > until + kAnswer)) {
            break;
        }
        Sleep(5);
    }
    if (!seen) {
        return "the window moved each time it was read, for " + InSeconds(settle + kAnswer);
    }
    return "the window never agreed with the engine with up to " + std::to_string(most) +
           " ticks before and after the action; nearest, " + Nearest(*seen, steps, most);
}

// The window agreed with the engine as read at `readAt`: what it showed
// since the last check must be explained too, and its timers must tick.
std::optional<std::string> Driver::Agreed(const Model& before,
                                          const std::vector<Step>& steps,
                                          Clock::time_point since,
                                          Clock::time_point readAt) {
    agreed_ = readAt;
    if (auto odd = Unexplained(before, steps, watch_->TakeUntil(Clock::now()), since)) {
        return odd;
    }
    if (BlastLocked(model_->State()) && !blasted_) {
        blasted_ = true;
        ++blasts_;
    }
    return Ticking(readAt);
}

// The window as read from outside; nullopt for a torn read (the window moved
// while it was read).
std::optional<Seen> Driver::Read() const {
    const HWND window = calculator().Window();
    const RECT first = WindowRectOf(window);
    const std::wstring text = TextOf(calculator().Display());
    const RECT client = ClientRectOnScreen(window);
    // Above the display, far enough from the sides to be inside the window
    // also when a shake moved it since.
    const LONG middle = (client.left + client.right) / 2;
    const COLORREF colour =
        ScreenShot({middle, client.top + 2, middle + 1, client.top + 3}).At(0, 0);
    const RECT last = WindowRectOf(window);
    if (!EqualRect(&first, &last)) {
        return std::nullopt;
    }
    Seen seen;
    seen.display = Utf32(text);
    seen.colour = colour;
    seen.x = last.left;
    seen.y = last.top;
    seen.width = last.right - last.left;
    seen.height = last.bottom - last.top;
    return seen;
}

std::optional<std::string> Driver::Alive() const {
    if (calculator().HasEnded()) {
        DWORD status = 0;
        const HANDLE process =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, calculator().ProcessId());
        GetExitCodeProcess(process, &status);
        CloseHandle(process);
        return "the program ended by itself with status 0x" + Hex(status) + " (a crash?)";
    }
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutW(calculator().Window(),
                            WM_NULL,
                            0,
                            0,
                            SMTO_ABORTIFHUNG,
                            static_cast<UINT>(kAnswer.count()),
                            &ignored) == 0) {
        return "the window did not answer within " + InSeconds(kAnswer) + " (hung)";
    }
    return std::nullopt;
}

// The engine, from where it last agreed with the window, takes the action's
// steps with as many ticks before and after as the time since allows, and
// one tick among the steps of a held key where none explains it (a tick may
// fall due between two of its repeats).
bool Driver::Explained(Model& model,
                       const Seen& seen,
                       const std::vector<Step>& steps,
                       int most) const {
    const auto all = [&](std::size_t tickAt) {
        return [&steps, tickAt](Model& m) {
            for (std::size_t i = 0; i < steps.size(); ++i) {
                if (i == tickAt) {
                    m.Tick();
                }
                steps[i](m);
            }
        };
    };
    if (monkey::Explain(model, all(steps.size()), seen, most, size_.cx, size_.cy)) {
        return true;
    }
    for (std::size_t tickAt = 1; tickAt < steps.size(); ++tickAt) {
        if (monkey::Explain(model, all(tickAt), seen, most, size_.cx, size_.cy)) {
            return true;
        }
    }
    return false;
}

// Whether the window would agree in another of its colours: the screen shows
// a new colour a few milliseconds after the window took it.
bool Driver::ColourLags(const Seen& seen, const std::vector<Step>& steps, int most) const {
    for (const Colour colour : {FormColour, FlashColour}) {
        Seen recoloured = seen;
        recoloured.colour = colour;
        Model trial = *model_;
        if (colour != seen.colour && Explained(trial, recoloured, steps, most)) {
            return true;
        }
    }
    return false;
}

// How the window differs from the engine at its nearest: the fewest things
// apart, after the fewest ticks.
std::string Driver::Nearest(const Seen& seen, const std::vector<Step>& steps, int most) const {
    std::string nearest;
    std::size_t fewest = SIZE_MAX;
    const auto action = [&steps](Model& m) {
        for (const Step& step : steps) {
            step(m);
        }
    };
    const auto closer = [&](const Model& trial, int first, int second) {
        const std::string words = monkey::Differences(seen, trial, size_.cx, size_.cy);
        const auto apart =
            static_cast<std::size_t>(std::count(words.begin(), words.end(), ';') + 1);
        if (apart < fewest) {
            fewest = apart;
            nearest = "after " + std::to_string(first) + " ticks, the action and " +
                      std::to_string(second) + " ticks: " + words;
        }
        return false;
    };
    monkey::ForEachOutcome(*model_, action, most, closer);
    return nearest;
}

}  // namespace plomvar::wintest
