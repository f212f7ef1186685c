#pragma once

// The calculator's window as it is designed, apart from any toolkit: the
// client area and every control's place in twips, the keys' captions (from the
// handler table), control names, accessible names, tab order and keyboard
// keys, the caption, the tooltip, the colours and the texts the display's
// font must fit (its rules in form/display_rules.h). Each front-end (qt/,
// win32/) builds its window from these rows alone.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "form/display_rules.h"
#include "form/texts.h"
#include "launch/handler_table.h"
#include "launch/window_frame.h"

namespace plomvar {

// Places are in twips within the client area: left, top, width, height.
struct Place {
    int left, top, width, height;
};

// Keys of the keyboard that type no character of their own.
enum class NamedKey { None, Enter, Escape, Delete };

// What the window adds to a key of launch/handler_table.h, named by its control.
struct KeyLook {
    const char* name;  // the control's name, as in the handler table
    Place place;
    const char* accessibleName;       // English; translated where it is said
    std::u32string_view typed;        // characters any of which presses it
    std::array<NamedKey, 2> named{};  // named keys that press it
    const char* tooltip = nullptr;    // UTF-8
};

inline constexpr int kKeyWidth = 375, kKeyHeight = 255;
inline constexpr int kColumn[] = {120, 600, 1080, 1560};
inline constexpr int kRow[] = {480, 840, 1200, 1560, 1920};

constexpr Place GridKey(int column, int row) {
    return {kColumn[column], kRow[row], kKeyWidth, kKeyHeight};
}
// A key that spans every column of a row.
constexpr Place RowKey(int row) {
    return {kColumn[0],
            kRow[row],
            kColumn[std::size(kColumn) - 1] + kKeyWidth - kColumn[0],
            kKeyHeight};
}

// In tab order: "0", "1" to "9", "=", "-", "+", "/", "*", "CA", "ICBM".
inline constexpr KeyLook kKeyLooks[] = {
    {"Command10", GridKey(0, 3), N_("Zero"), U"0"},
    {"Command1", GridKey(0, 2), N_("One"), U"1"},
    {"Command2", GridKey(1, 2), N_("Two"), U"2"},
    {"Command3", GridKey(2, 2), N_("Three"), U"3"},
    {"Command4", GridKey(0, 1), N_("Four"), U"4"},
    {"Command5", GridKey(1, 1), N_("Five"), U"5"},
    {"Command6", GridKey(2, 1), N_("Six"), U"6"},
    {"Command7", GridKey(0, 0), N_("Seven"), U"7"},
    {"Command8", GridKey(1, 0), N_("Eight"), U"8"},
    {"Command9", GridKey(2, 0), N_("Nine"), U"9"},
    {"Command13", GridKey(1, 3), N_("Equals"), U"=", {NamedKey::Enter}},
    {"Command14", GridKey(2, 3), N_("Subtract"), U"-"},
    {"Command12", GridKey(3, 3), N_("Add"), U"+"},
    {"Command16", GridKey(3, 2), N_("Divide"), U"/"},
    {"Command15", GridKey(3, 1), N_("Multiply"), U"*"},
    {"Command11", GridKey(3, 0), N_("Clear all"), U"", {NamedKey::Escape, NamedKey::Delete}},
    // Named by its caption, which is the same in every language.
    {"Command17", RowKey(4), "ICBM", U"", {}, "ICBM発射"},
};

// The calculator has no decimal point; typing one is refused with a beep, so
// that "5.5" does not silently become 55.
inline constexpr std::u32string_view kDecimalPoints = U".,";

// The character that a typed code stands for as far as the keys go: only
// printable ASCII other than the space presses a key or is refused; for any
// other code (a control character, a letter beyond ASCII, a toolkit's code
// for a key that types nothing) this is 0, which nothing answers.
constexpr char32_t KeyCharacter(char32_t code) { return code > 0x20 && code < 0x7F ? code : 0; }

// Whether a typed character is refused with a beep rather than passed over.
constexpr bool RefusedWhenTyped(char32_t typed) {
    return typed != 0 && kDecimalPoints.find(typed) != std::u32string_view::npos;
}

// How long a key typed on the keyboard shows its button pressed.
inline constexpr int kPressShownMs = 100;

// The window's caption, which is also the application's name.
inline constexpr char kCaption[] = "Plomvar";
inline constexpr int kClientWidth = 2055, kClientHeight = 2295;
// The window keeps that size and its place whatever asks it to grow: it has no
// resize border and no maximise box, and a request to maximise it or make it
// full screen (from a shortcut, the command that starts it, its system menu,
// a double click on its caption or another program) leaves it as it was.
inline constexpr bool kFixedSize = true;

// The display: never a tab stop, so it comes after every key in tab order.
inline constexpr char kDisplayName[] = "Label1";
inline constexpr const char* kDisplayDescription = N_("Display");
inline constexpr Place kDisplayPlace{105, 120, 1830, 240};
inline constexpr Colour kDisplayPaper = 0x00FFFFFF;  // white
inline constexpr Colour kDisplayInk = 0x00000000;    // black, as is its single border

// The display's font is the desktop's, made smaller where needed so that each
// of these texts fits inside the display whole, with the same gap on its left
// as a right-aligned text keeps on its right.
inline constexpr std::u32string_view kDisplayMustFit[] = {BlastTextA, BlastTextB};

// A place in twips as whole pixels at `dpi`: corner and size each to the
// nearest pixel, so that controls of one size stay of one size.
inline Place InPixels(const Place& twips, int dpi) {
    return {TwipsToPixels(twips.left, dpi),
            TwipsToPixels(twips.top, dpi),
            TwipsToPixels(twips.width, dpi),
            TwipsToPixels(twips.height, dpi)};
}

// The client area's size in whole pixels at `dpi`, as both front-ends make it.
struct PixelSize {
    int width, height;
};
inline PixelSize ClientSizeInPixels(int dpi) {
    return {TwipsToPixels(kClientWidth, dpi), TwipsToPixels(kClientHeight, dpi)};
}

// Every place lies on whole pixels at the design's dpi, so that no control is
// blurred or a pixel off its neighbours on a desktop of that size.
constexpr bool OnWholePixels(const Place& p) {
    constexpr int kTwipsPerPixel = kTwipsPerInch / kDesignDpi;
    return p.left % kTwipsPerPixel == 0 && p.top % kTwipsPerPixel == 0 &&
           p.width % kTwipsPerPixel == 0 && p.height % kTwipsPerPixel == 0;
}
static_assert(OnWholePixels(kDisplayPlace) && OnWholePixels({0, 0, kClientWidth, kClientHeight}));
static_assert(std::ranges::all_of(kKeyLooks,
                                  [](const KeyLook& k) { return OnWholePixels(k.place); }));

// Every key of the handler table has exactly one look in `looks`, found by its name.
constexpr bool EveryKeyHasOneLook(std::span<const KeyLook> looks) {
    std::array<int, kKeyCount> counts{};
    for (const KeyLook& look : looks) {
        const auto row = FindKey(look.name, /*byName=*/true);
        if (!row) {
            return false;
        }
        ++counts[*row];
    }
    return std::ranges::all_of(counts, [](int count) { return count == 1; });
}
static_assert(EveryKeyHasOneLook(kKeyLooks),
              "the window's keys and the handler table name the same controls");

// A key as a front-end builds it: its handler row and its look, in tab order.
struct KeyControl {
    const char* caption;
    const char* name;  // the control's name
    Place place;
    KeyResult (*click)(FormState&);
    const char* accessibleName;
    std::u32string_view typed;
    std::array<NamedKey, 2> named;
    const char* tooltip;

    constexpr bool PressedBy(NamedKey key) const {
        return key != NamedKey::None && std::ranges::find(named, key) != named.end();
    }
    constexpr bool PressedBy(char32_t typedCharacter) const {
        return typedCharacter != 0 && typed.find(typedCharacter) != std::u32string_view::npos;
    }
};

inline constexpr auto kKeyControls = [] {
    std::array<KeyControl, std::size(kKeyLooks)> controls{};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const KeyLook& look = kKeyLooks[i];
        const KeyHandler& handler = kKeyHandlers[FindKey(look.name, /*byName=*/true).value()];
        controls[i] = {.caption = handler.caption,
                       .name = handler.name,
                       .place = look.place,
                       .click = handler.click,
                       .accessibleName = look.accessibleName,
                       .typed = look.typed,
                       .named = look.named,
                       .tooltip = look.tooltip};
    }
    return controls;
}();

}  // namespace plomvar
