/*
 * Turns random draws into actions, actions into lines of text and such lines back into actions.
 * Monkey::Next picks a kind of action by weight and fills in the fields that kind uses; Text
 * writes just those fields, and Parse reads them back through one shared word table. Every draw
 * advances the one generator in the Monkey, so the order and number of draws decide what a seed
 * replays. The functions at the end take the seed and the run time from the environment.
 */
#include "tests/monkey/actions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "launch/handler_table.h"
#include "tests/monkey/typing.h"

namespace plomvar::monkey {
namespace {

struct ActWord {
    Act act;
    std::string_view word;
};
// Read in both directions, by WordOf and ParseOne. A new Act needs a row here, and its own case in
// Text, ParseOne and Next if it carries a key or a number.
constexpr ActWord kWords[] = {
    {Act::Click, "click"},
    {Act::Type, "type"},
    {Act::Hold, "hold"},
    {Act::Copy, "copy"},
    {Act::Tab, "tab"},
    {Act::BackTab, "backtab"},
    {Act::Space, "space"},
    {Act::Away, "away"},
    {Act::Wait, "wait"},
    {Act::Drag, "drag"},
    {Act::Reader, "reader"},
    {Act::Press, "press"},
    {Act::Rescale, "rescale"},
    {Act::Close, "close"},
};

std::string_view WordOf(Act act) {
    for (const auto& w : kWords) {
        if (w.act == act) {
            return w.word;
        }
    }
    // Reached only by an Act without a row; ParseOne refuses this word.
    return "?";
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12a" stops before the end, while "many", an empty text
    // and a value too large for int give an error.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Action> ParseOne(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string word, first, second;
    in >> word >> first >> second;
    const auto* found = std::find_if(
        std::begin(kWords), std::end(kWords), [&](const ActWord& w) { return w.word == word; });
    if (found == std::end(kWords)) {
        return std::nullopt;
    }
    Action action;
    action.act = found->act;
    switch (action.act) {
        case Act::Click:
        case Act::Press:
        case Act::Type:
            action.key = first;
            return action.key.empty() ? std::nullopt : std::optional(action);
        case Act::Hold: {
            action.key = first;
            // For "x12" the part after the x gives 12. The size check comes first because
            // substr(1) on an empty view throws.
            const auto repeats =
                second.size() > 1 ? Number(std::string_view(second).substr(1)) : std::nullopt;
            if (action.key.empty() || second[0] != 'x' || !repeats) {
                return std::nullopt;
            }
            action.count = *repeats;
            return action;
        }
        case Act::Wait:
        case Act::Rescale: {
            const auto count = Number(first);
            if (!count) {
                return std::nullopt;
            }
            action.count = *count;
            return action;
        }
        case Act::Drag: {
            const auto dx = Number(first), dy = Number(second);
            if (!dx || !dy) {
                return std::nullopt;
            }
            action.count = *dx;
            action.dy = *dy;
            return action;
        }
        default:
            // The remaining words take no argument, so "copy 2" is refused.
            return first.empty() ? std::optional(action) : std::nullopt;
    }
}

}  // namespace

std::string Text(const Action& action) {
    std::string text(WordOf(action.act));
    switch (action.act) {
        case Act::Click:
        case Act::Press:
        case Act::Type:
            return text + ' ' + action.key;
        case Act::Hold:
            return text + ' ' + action.key + " x" + std::to_string(action.count);
        case Act::Wait:
        case Act::Rescale:
            return text + ' ' + std::to_string(action.count);
        case Act::Drag:
            return text + ' ' + std::to_string(action.count) + ' ' + std::to_string(action.dy);
        default:
            return text;
    }
}

std::string Text(std::span<const Action> actions) {
    std::string line;
    for (const Action& action : actions) {
        // The separator goes only between actions, so an empty list gives an empty line.
        line += (line.empty() ? "" : "; ") + Text(action);
    }
    return line;
}

std::optional<std::vector<Action>> Parse(std::string_view line) {
    std::vector<Action> actions;
    while (!line.empty()) {
        const auto end = line.find(';');
        const auto part = line.substr(0, end);
        // Without a further ';' the part was the whole rest, and emptying the line ends the loop.
        line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
        // Blank parts are skipped rather than refused, so an empty line parses to an empty list.
        if (part.find_first_not_of(' ') == std::string_view::npos) {
            continue;
        }
        const auto action = ParseOne(part);
        if (!action) {
            return std::nullopt;
        }
        actions.push_back(*action);
    }
    return actions;
}

Monkey::Monkey(std::uint64_t seed, std::span<const Mix> mix)
    : random_(seed), mix_(mix.begin(), mix.end()) {
    for (const Mix& m : mix_) {
        total_ += m.weight;
    }
}

int Monkey::Below(int bound) {
    // The bound must be above zero, since zero would divide by zero. The cast keeps the remainder
    // in 64-bit unsigned arithmetic.
    return static_cast<int>(random_() % static_cast<std::uint64_t>(bound));
}

// "ICBM" comes more often than any other key, so that most windows reach
// the flight and the blast, where most of the window's own code runs.
std::string Monkey::AnyKeyCaption() {
    return Below(6) == 0 ? "ICBM"
                         : kKeyHandlers[static_cast<std::size_t>(Below(kKeyCount))].caption;
}

std::string Monkey::AnyKeyboardKey() {
    return std::string(kKeyboardKeys[static_cast<std::size_t>(Below(kKeyboardKeys.size()))].name);
}

Action Monkey::Next() {
    // Needs a mix whose weights add up to more than zero.
    int pick = Below(total_);
    Act act = mix_.back().act;
    // Each weight is a stretch of 0 .. total_ - 1. With weights 3, 3, 1 a pick of 4 passes the
    // first, becomes 1 and lands in the second.
    for (const Mix& m : mix_) {
        if (pick < m.weight) {
            act = m.act;
            break;
        }
        pick -= m.weight;
    }
    Action action;
    action.act = act;
    switch (act) {
        case Act::Click:
        case Act::Press:
            action.key = AnyKeyCaption();
            break;
        case Act::Type:
            action.key = AnyKeyboardKey();
            break;
        case Act::Hold:
            action.key = AnyKeyboardKey();
            // 2 to 21 repeats.
            action.count = 2 + Below(20);
            break;
        // One wait in eight lasts 10 to 39, the others 0 to 3.
        case Act::Wait:
            // Mostly a beat or two; now and then long enough for a whole flight.
            action.count = Below(8) == 0 ? 10 + Below(30) : Below(4);
            break;
        case Act::Drag:
            // Each direction runs from -40 to 40.
            action.count = Below(81) - 40;
            action.dy = Below(81) - 40;
            break;
        case Act::Rescale: {
            constexpr int kDpis[] = {96, 120, 144, 192};
            action.count = kDpis[Below(std::size(kDpis))];
            break;
        }
        default:
            break;
    }
    return action;
}

std::uint64_t Seed() {
    // A variable set to an empty text counts as unset.
    if (const char* given = std::getenv("PLOMVAR_MONKEY_SEED"); given != nullptr && *given != 0) {
        return std::strtoull(given, nullptr, 10);
    }
    // Two draws fill the upper and lower 32 bits of the seed.
    return std::random_device{}() * 0x100000000ULL + std::random_device{}();
}

std::uint64_t AnnouncedSeed() {
    const std::uint64_t seed = Seed();
    std::printf("seed %llu (replay with PLOMVAR_MONKEY_SEED=%llu)\n",
                static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    // Flushed at once, so that a crash later in the run cannot lose the seed in the buffer.
    std::fflush(stdout);
    return seed;
}

std::chrono::seconds RunTime(std::chrono::seconds otherwise) {
    const char* given = std::getenv("PLOMVAR_MONKEY_SECONDS");
    return given != nullptr && *given != 0 ? std::chrono::seconds(std::atoi(given)) : otherwise;
}

}  // namespace plomvar::monkey
