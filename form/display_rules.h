#pragma once

// The display's rules, apart from any toolkit: which part of the text it
// shows, when its font is fitted and to what size, the gap it keeps from its
// border, the room a text has, how far a text reaches, and what assistive
// technology reads as its name. A front-end measures with its toolkit, passes
// the numbers here, and draws what comes back, so that both windows follow
// one rule.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/display_text.h"

namespace plomvar {

// The display measures and paints only this many characters at its right end:
// far more than it is wide (about 10 ideographic spaces or 20 digits), so the
// visible end is always whole, and a display of any length costs the same.
inline constexpr std::size_t kDisplayVisibleTail = 128;

// The end of the display that is measured, painted and read aloud.
inline std::u32string_view VisibleEnd(const DisplayText& display) {
    return display.tail(kDisplayVisibleTail);
}

// Whether a display that shows `visibleEnd` needs its font fitted to the
// texts that must fit whole (kDisplayMustFit in form/design.h): they are
// measured when the display first shows a character beyond ASCII, as only
// then is a font with their glyphs loaded, which costs 2 MiB that a
// calculation never needs.
constexpr bool NeedsFitting(std::u32string_view visibleEnd) {
    return std::ranges::any_of(visibleEnd, [](char32_t c) { return c > 0x7F; });
}

// The gap between the text and the border, given the advance of an "x" in
// the font, in whole pixels: half an "x", as a framed label keeps.
constexpr int TextGap(int xAdvance) { return xAdvance / 2; }

// The room a text has inside a display `insideWidth` wide (within its
// border): the same gap on its left as a right-aligned text keeps on its right.
constexpr int DisplayRoom(int insideWidth, int gap) { return insideWidth - 2 * gap; }

// How far left of its right end a right-aligned text puts ink: its advance,
// less the empty side bearing of its first glyph (plus the ink left of its
// origin, where that bearing is negative).
constexpr double TextReach(double advance, double firstLeftBearing) {
    return advance - firstLeftBearing;
}

// The largest scale of the desktop's font, at most 1, at which `reach(scale)`
// (how far left of its right end the widest of kDisplayMustFit puts ink) is
// no more than `room`. Glyph sizes snap to whole pixels, so the scale is
// searched, not computed.
template <typename Reach>
double FittingScale(Reach reach, double room) {
    const double full = reach(1.0);
    if (full <= room || room <= 0) {
        return 1.0;
    }
    double fits = room / full * 0.9;  // glyph sizes snap by far less than a tenth
    while (fits > 0.05 && reach(fits) > room) {
        fits *= 0.9;
    }
    double tooLarge = 1.0;
    while (tooLarge - fits > fits / 64) {  // to within 1/64 of the size found
        const double middle = (fits + tooLarge) / 2;
        (reach(middle) <= room ? fits : tooLarge) = middle;
    }
    return fits;
}

// What assistive technology reads as the display's name, given its visible
// end (VisibleEnd): that end without the spaces after it, which only move
// the text (a flight's trail, the blast's second text), so that a listener
// hears "<ICBM" once and not a line of blanks.
constexpr std::u32string_view SpokenName(std::u32string_view visibleEnd) {
    while (!visibleEnd.empty() && (visibleEnd.back() == U' ' || visibleEnd.back() == U'\u3000')) {
        visibleEnd.remove_suffix(1);
    }
    return visibleEnd;
}

// Whether a display whose spoken name was `before` has something to say now:
// a key or tick that leaves the name as it was says nothing, nor does a
// name of nothing.
constexpr bool IsNewToSay(std::u32string_view before, std::u32string_view now) {
    return !now.empty() && now != before;
}

}  // namespace plomvar
