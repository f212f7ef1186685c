// The texts the display showed for a moment between two checks: each must be
// one the engine shows on the same keys, with the ticks the time allowed.

#include <algorithm>

#include "tests/key_script.h"
#include "tests/win32/monkey/driver.h"
#include "tests/win32/monkey/texts.h"

namespace plomvar::wintest {

using monkey::Model;

namespace {

// The system's copy of a longer display holds only its end.
constexpr std::size_t kLongKeptText = 4000;

// Each text shown once, in the order first shown.
std::vector<std::u32string> DistinctTexts(const std::vector<DisplayWatch::Shown>& shown) {
    std::vector<std::u32string> texts;
    for (const DisplayWatch::Shown& s : shown) {
        std::u32string text = Utf32(s.text);
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

// Whether `found` holds at some moment of the engine's path from `before`
// through the steps, with up to `most` ticks before and after them: without
// a tick among the steps, then with one after each of them.
template <typename Found>
bool AnyMoment(const Model& before, const std::vector<Step>& steps, int most, Found found) {
    for (std::size_t variant = 0; variant < std::max<std::size_t>(steps.size(), 1); ++variant) {
        const std::size_t tickAt = variant == 0 ? steps.size() : variant;
        Model ticked = before;
        for (int first = 0; first <= most; ++first) {
            if (found(ticked)) {
                return true;
            }
            Model trial = ticked;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                if (i == tickAt) {
                    trial.Tick();
                }
                steps[i](trial);
                if (found(trial)) {
                    return true;
                }
            }
            for (int second = 0; second < most && trial.Tick(); ++second) {
                if (found(trial)) {
                    return true;
                }
            }
            if (!ticked.Tick()) {
                break;
            }
        }
    }
    return false;
}

}  // namespace

// A text the display showed between two checks that the engine never shows
// from `before` on these steps, with as many ticks as the time allowed until
// it was shown; nothing when every one is explained.
std::optional<std::string> Driver::Unexplained(const Model& before,
                                               const std::vector<Step>& steps,
                                               const std::vector<DisplayWatch::Shown>& shown,
                                               Clock::time_point since) const {
    if (shown.empty()) {
        return std::nullopt;
    }
    std::vector<std::u32string> unseen = DistinctTexts(shown);
    const int most = MostTicksIn(shown.back().at - since);
    // The system keeps only the end of a long text.
    const auto found = [&unseen](const Model& m) {
        const std::u32string_view display = m.State().Display.view();
        std::erase_if(unseen, [display](const std::u32string& text) {
            return display == text || (text.size() >= kLongKeptText && display.ends_with(text));
        });
        return unseen.empty();
    };
    if (AnyMoment(before, steps, most, found)) {
        return std::nullopt;
    }
    return "for a moment the display read \"" + Utf8(unseen.front()) +
           "\", which the engine never shows on these keys with up to " + std::to_string(most) +
           " ticks";
}

}  // namespace plomvar::wintest
