/*
 * Carries keys, ticks and drags over to the engine's state and to a fake frame, then sets the
 * result beside what a driver read from the window. Keys go through the handler table and ticks
 * through TickNext, while the beep and tick counts run from construction on. Differences turns
 * each mismatch into words, and its empty string is what Explain takes as agreement. Explain
 * searches the outcomes that ForEachOutcome produces on copies of the model.
 */
#include "tests/monkey/model.h"

#include <cstdio>

#include "tests/key_script.h"
#include "tests/monkey/typing.h"

namespace plomvar::monkey {

namespace {

// The same dpi converts the pixels and builds the frame; with two different ones the frame would
// stand on other pixels than those asked for.
test::FakeFrame AtPixels(int x, int y, int dpi) {
    return test::FakeFrame(
        PixelsToTwips(x, dpi), PixelsToTwips(y, dpi), test::FakeFrame::Placement::WholePixels, dpi);
}

}  // namespace

Model::Model(int x, int y, int dpi) : frame_(AtPixels(x, y, dpi)) { Form_Load(state_); }

KeyResult Model::Press(std::string_view caption) {
    const auto row = FindKey(caption);
    if (!row) {
        return KeyResult::Done;
    }
    const KeyResult result = kKeyHandlers[*row].click(state_);
    // Only Refused beeps: a Locked key, such as a digit during the blast, adds nothing.
    beeps_ += result == KeyResult::Refused ? 1 : 0;
    return result;
}

void Model::Type(std::string_view keyboardKey) {
    const Typing typing = WhatTyping(keyboardKey);
    if (!typing.caption.empty()) {
        Press(typing.caption);
    }
    // No key is counted twice: WhatTyping sets beeps only along with an empty caption, so Press
    // has not run for it.
    beeps_ += typing.beeps ? 1 : 0;
}

bool Model::Tick() {
    const bool ticked = TickNext(state_, frame_);
    ticks_ += ticked ? 1 : 0;
    return ticked;
}

void Model::Drag(int dx, int dy) {
    frame_ = AtPixels(frame_.PixelX() + dx, frame_.PixelY() + dy, frame_.Dpi());
}

void Model::PlaceAt(int x, int y, int dpi) { frame_ = AtPixels(x, y, dpi); }

namespace {

std::string Hex(Colour colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(colour));
    return text;
}

// A long display is told by its length and its ends.
std::string Told(std::u32string_view text) {
    constexpr std::size_t kShown = 24;
    // 48 characters are still shown whole; 49 become the first 24, the last 24 and the length. The
    // cut is made before the conversion to UTF-8, so it cannot split a character's bytes.
    if (text.size() <= 2 * kShown) {
        return '"' + Utf8(text) + '"';
    }
    return '"' + Utf8(text.substr(0, kShown)) + "…" + Utf8(text.substr(text.size() - kShown)) +
           "\" (" + std::to_string(text.size()) + " characters)";
}

}  // namespace

std::string Differences(const Seen& seen, const Model& model, int width, int height) {
    const FormState& s = model.State();
    std::string out;
    const auto differ = [&out](const std::string& what) {
        out += (out.empty() ? "" : "; ") + what;
    };
    if (seen.display != s.Display.view()) {
        differ("the display reads " + Told(seen.display) + ", expected " + Told(s.Display.view()));
    }
    if (seen.colour != s.BackColor) {
        differ("the window's colour is " + Hex(seen.colour) + ", expected " + Hex(s.BackColor));
    }
    if (seen.x != model.X() || seen.y != model.Y()) {
        differ("the window stands at " + std::to_string(seen.x) + "," + std::to_string(seen.y) +
               ", expected " + std::to_string(model.X()) + "," + std::to_string(model.Y()));
    }
    if (seen.width != width || seen.height != height) {
        differ("the window is " + std::to_string(seen.width) + "x" + std::to_string(seen.height) +
               ", expected it to keep " + std::to_string(width) + "x" + std::to_string(height));
    }
    if (seen.running) {
        for (std::size_t row = 0; row < kTimerCount; ++row) {
            const bool enabled = s.*kTimerHandlers[row].enabled;
            if ((*seen.running)[row] != enabled) {
                differ(std::string(kTimerHandlers[row].name) +
                       ((*seen.running)[row] ? " runs, expected it stopped"
                                             : " is stopped, expected it running"));
            }
        }
    }
    if (seen.beeps && *seen.beeps != model.Beeps()) {
        differ(std::to_string(*seen.beeps) + " beeps, expected " + std::to_string(model.Beeps()));
    }
    return out;
}

void ForEachOutcome(const Model& model,
                    const std::function<void(Model&)>& effect,
                    int most,
                    const Outcome& visit) {
    Model before = model;
    for (int first = 0; first <= most; ++first) {
        Model trial = before;
        effect(trial);
        for (int second = 0; second <= most; ++second) {
            // Visiting before ticking makes zero ticks an outcome too. With `most` at 5 there are
            // up to 36 visits, fewer once no timer runs, since a state that cannot tick would only
            // repeat itself.
            if (visit(trial, first, second)) {
                return;
            }
            if (!trial.Tick()) {
                break;
            }
        }
        if (!before.Tick()) {
            break;
        }
    }
}

bool Explain(Model& model,
             const std::function<void(Model&)>& effect,
             const Seen& seen,
             int most,
             int width,
             int height) {
    std::optional<Model> agreed;
    const auto agrees = [&](const Model& trial, int, int) {
        if (Differences(seen, trial, width, height).empty()) {
            agreed = trial;
        }
        return agreed.has_value();
    };
    ForEachOutcome(model, effect, most, agrees);
    // Written only after the walk, so a search that fails leaves the model, its beeps and its
    // ticks as they were.
    if (agreed) {
        model = *agreed;
    }
    return agreed.has_value();
}

}  // namespace plomvar::monkey
