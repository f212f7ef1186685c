#pragma once

#include <Qt>
#include <array>
#include <cstddef>

#include "launch/handler_table.h"

namespace plomvar {

// Places are in twips within the client area: left, top, width, height.
struct Place {
    int left, top, width, height;
};

// What the window adds to a key of launch/handler_table.h, named by its control.
struct KeyLook {
    const char* name;  // the control's name, as in the handler table
    Place place;
    const char* accessibleName;
    std::array<int, 3> keyboard;  // Qt keys that press it; 0 fills the rest
};

constexpr int kKeyWidth = 375, kKeyHeight = 255;
constexpr int kColumn[] = {120, 600, 1080, 1560};
constexpr int kRow[] = {480, 840, 1200, 1560, 1920};

constexpr Place Key(int column, int row) {
    return {kColumn[column], kRow[row], kKeyWidth, kKeyHeight};
}

// In tab order: "0", "1" to "9", "=", "-", "+", "/", "*", "CA", "ICBM".
constexpr KeyLook kKeyLooks[] = {
    {"Command10", Key(0, 3), "Zero", {Qt::Key_0}},
    {"Command1", Key(0, 2), "One", {Qt::Key_1}},
    {"Command2", Key(1, 2), "Two", {Qt::Key_2}},
    {"Command3", Key(2, 2), "Three", {Qt::Key_3}},
    {"Command4", Key(0, 1), "Four", {Qt::Key_4}},
    {"Command5", Key(1, 1), "Five", {Qt::Key_5}},
    {"Command6", Key(2, 1), "Six", {Qt::Key_6}},
    {"Command7", Key(0, 0), "Seven", {Qt::Key_7}},
    {"Command8", Key(1, 0), "Eight", {Qt::Key_8}},
    {"Command9", Key(2, 0), "Nine", {Qt::Key_9}},
    {"Command13", Key(1, 3), "Equals", {Qt::Key_Equal, Qt::Key_Return, Qt::Key_Enter}},
    {"Command14", Key(2, 3), "Subtract", {Qt::Key_Minus}},
    {"Command12", Key(3, 3), "Add", {Qt::Key_Plus}},
    {"Command16", Key(3, 2), "Divide", {Qt::Key_Slash}},
    {"Command15", Key(3, 1), "Multiply", {Qt::Key_Asterisk}},
    {"Command11", Key(3, 0), "Clear all", {Qt::Key_Escape, Qt::Key_Delete}},
    {"Command17", {120, 1920, 1815, 255}, "ICBM", {}},
};

// The window's caption, which is also the application's name.
constexpr char kCaption[] = "Plomvar";

constexpr Place kDisplayPlace{105, 120, 1830, 240};
constexpr int kClientWidth = 2055, kClientHeight = 2295;

// Every key of the handler table has exactly one look, found by its name.
constexpr bool EveryKeyHasOneLook() {
    std::array<int, kKeyCount> looks{};
    for (const KeyLook& look : kKeyLooks) {
        const auto row = FindKey(look.name, /*byName=*/true);
        if (!row) {
            return false;
        }
        ++looks[*row];
    }
    return std::ranges::all_of(looks, [](int count) { return count == 1; });
}
static_assert(EveryKeyHasOneLook(),
              "the window's keys and the handler table name the same controls");

// Every place lies on whole pixels (TwipsPerPixel twips each), so no control is blurred
// or a pixel off its neighbours.
constexpr bool OnWholePixels(const Place& p) {
    return p.left % TwipsPerPixel == 0 && p.top % TwipsPerPixel == 0 &&
           p.width % TwipsPerPixel == 0 && p.height % TwipsPerPixel == 0;
}
static_assert(OnWholePixels(kDisplayPlace) && kClientWidth % TwipsPerPixel == 0 &&
              kClientHeight % TwipsPerPixel == 0);
static_assert(std::ranges::all_of(kKeyLooks,
                                  [](const KeyLook& k) { return OnWholePixels(k.place); }));

// A key as the window builds it: its handler row and its look, in tab order.
struct KeyControl {
    const char* caption;
    const char* name;  // the control's object name
    Place place;
    KeyResult (*click)(FormState&);
    const char* accessibleName;
    std::array<int, 3> keyboard;
};

inline constexpr auto kKeyControls = [] {
    std::array<KeyControl, std::size(kKeyLooks)> controls{};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const KeyLook& look = kKeyLooks[i];
        const KeyHandler& handler = kKeyHandlers[FindKey(look.name, /*byName=*/true).value()];
        controls[i] = {handler.caption,
                       handler.name,
                       look.place,
                       handler.click,
                       look.accessibleName,
                       look.keyboard};
    }
    return controls;
}();

}  // namespace plomvar
