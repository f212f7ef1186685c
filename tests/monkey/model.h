#pragma once

// The engine run on the same keys, ticks and drags as the window: what the
// window must show after every action of a random user.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/form_state.h"
#include "launch/handler_table.h"
#include "tests/fake_frame.h"

namespace plomvar::monkey {

class Model {
  public:
    Model(int x, int y, int dpi);

    // A key of the calculator pressed by any means (click, keyboard, Space,
    // a screen reader); a refused key beeps.
    KeyResult Press(std::string_view caption);
    // A keyboard key typed (typing.h says what it does).
    void Type(std::string_view keyboardKey);
    // The timer that is due ticks; false when none runs.
    bool Tick();
    // The user moves the window; or the system puts it somewhere at a new dpi.
    void Drag(int dx, int dy);
    void PlaceAt(int x, int y, int dpi);

    const FormState& State() const { return state_; }
    int X() const { return frame_.PixelX(); }
    int Y() const { return frame_.PixelY(); }
    int Beeps() const { return beeps_; }
    int Ticks() const { return ticks_; }

  private:
    FormState state_;
    test::FakeFrame frame_;  // on whole pixels, as both windows stand
    int beeps_ = 0;
    int ticks_ = 0;
};

// The window as a driver reads it after an action. What a driver cannot see
// stays unset and is not compared.
struct Seen {
    std::u32string display;
    Colour colour = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::optional<std::array<bool, kTimerCount>> running;  // each timer's
    std::optional<int> beeps;                              // since the start
};

// What the window shows that the model does not, in words (the program's
// texts as UTF-8); empty when they agree. `width` and `height` are the
// window's size at the start, which it keeps.
std::string Differences(const Seen& seen, const Model& model, int width, int height);

// Each way `model` can have gone on for a driver that cannot see the ticks:
// up to `most` ticks, then `effect`, then up to `most` ticks again, the
// fewest ticks before it first. `visit` is given each outcome with its ticks
// before and after the effect, and ends the walk by returning true; `model`
// is left as it is.
using Outcome = std::function<bool(const Model& trial, int before, int after)>;
void ForEachOutcome(const Model& model,
                    const std::function<void(Model&)>& effect,
                    int most,
                    const Outcome& visit);

// For a driver that cannot see the ticks: the model ticks up to `most` times,
// then takes `effect`, then ticks up to `most` times again, until it agrees
// with `seen`; the first agreement is kept. False, and the model as it was,
// when none agrees.
bool Explain(Model& model,
             const std::function<void(Model&)>& effect,
             const Seen& seen,
             int most,
             int width,
             int height);

}  // namespace plomvar::monkey
