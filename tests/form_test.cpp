// The window's design as both front-ends read it: where the controls stand,
// which typed keys press which key, and the display's rules: when its font is
// fitted, the gap and room it keeps, how far a text reaches, the search for
// the font's size and the name it is read by.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "form/design.h"
#include "form/display_rules.h"

namespace plomvar::test {
namespace {

const KeyControl* KeyWithCaption(std::string_view caption) {
    for (const KeyControl& key : kKeyControls) {
        if (key.caption == caption) {
            return &key;
        }
    }
    return nullptr;
}

bool Overlap(const Place& a, const Place& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

bool Inside(const Place& p) {
    return p.left >= 0 && p.top >= 0 && p.left + p.width <= kClientWidth &&
           p.top + p.height <= kClientHeight;
}

TEST(Design, TheKeysComeInTabOrder) {
    std::string captions;
    for (const KeyControl& key : kKeyControls) {
        captions += key.caption;
        captions += ' ';
    }
    EXPECT_EQ(captions, "0 1 2 3 4 5 6 7 8 9 = - + / * CA ICBM ");
}

// Each key of the window runs the click of its row in the handler table,
// whose handlers the engine's and the launch's tests press.
TEST(Design, EveryKeyClicksAsItsHandlerRow) {
    for (const KeyControl& key : kKeyControls) {
        const auto row = FindKey(key.caption);
        ASSERT_TRUE(row) << key.caption;
        EXPECT_STREQ(kKeyHandlers[*row].name, key.name) << key.caption;
        EXPECT_EQ(kKeyHandlers[*row].click, key.click) << key.caption;
    }
}

TEST(Design, EveryControlStandsInsideTheClientAreaAndApartFromTheOthers) {
    for (const KeyControl& key : kKeyControls) {
        SCOPED_TRACE(key.caption);
        EXPECT_TRUE(Inside(key.place));
        EXPECT_FALSE(Overlap(key.place, kDisplayPlace));
        for (const KeyControl& other : kKeyControls) {
            if (&other != &key) {
                EXPECT_FALSE(Overlap(key.place, other.place)) << "overlaps " << other.caption;
            }
        }
    }
    EXPECT_TRUE(Inside(kDisplayPlace));
}

// The design's places, accessible names (in English) and the display's
// colours, written out once; the windows' tests take them from the design and
// check that each window builds its controls so.
TEST(Design, EveryControlIsAsDesigned) {
    struct Row {
        const char* name;
        Place place;
        const char* accessibleName;
    };
    const Row rows[] = {
        {"Command7", {120, 480, 375, 255}, "Seven"},
        {"Command8", {600, 480, 375, 255}, "Eight"},
        {"Command9", {1080, 480, 375, 255}, "Nine"},
        {"Command11", {1560, 480, 375, 255}, "Clear all"},
        {"Command4", {120, 840, 375, 255}, "Four"},
        {"Command5", {600, 840, 375, 255}, "Five"},
        {"Command6", {1080, 840, 375, 255}, "Six"},
        {"Command15", {1560, 840, 375, 255}, "Multiply"},
        {"Command1", {120, 1200, 375, 255}, "One"},
        {"Command2", {600, 1200, 375, 255}, "Two"},
        {"Command3", {1080, 1200, 375, 255}, "Three"},
        {"Command16", {1560, 1200, 375, 255}, "Divide"},
        {"Command10", {120, 1560, 375, 255}, "Zero"},
        {"Command13", {600, 1560, 375, 255}, "Equals"},
        {"Command14", {1080, 1560, 375, 255}, "Subtract"},
        {"Command12", {1560, 1560, 375, 255}, "Add"},
        {"Command17", {120, 1920, 1815, 255}, "ICBM"},
    };
    const auto text = [](const Place& p) {
        return std::to_string(p.left) + "," + std::to_string(p.top) + " " +
               std::to_string(p.width) + "x" + std::to_string(p.height);
    };
    EXPECT_EQ(text({0, 0, kClientWidth, kClientHeight}), "0,0 2055x2295") << "Form1's client area";
    EXPECT_EQ(text(kDisplayPlace), "105,120 1830x240") << "Label1";
    EXPECT_STREQ(kDisplayDescription, "Display");
    EXPECT_EQ(kDisplayPaper, 0x00FFFFFFu) << "Label1 is white";
    EXPECT_EQ(kDisplayInk, 0x00000000u) << "Label1's text and border are black";
    EXPECT_EQ(std::size(rows), std::size(kKeyControls));
    for (const Row& row : rows) {
        const auto key = std::ranges::find(
            kKeyControls, std::string_view(row.name), [](const KeyControl& k) { return k.name; });
        ASSERT_NE(key, kKeyControls.end()) << row.name;
        EXPECT_EQ(text(key->place), text(row.place)) << row.name;
        EXPECT_STREQ(key->accessibleName, row.accessibleName) << row.name;
    }
}

TEST(Design, TheIcbmKeySpansTheLastRowUnderTheGrid) {
    const Place icbm = KeyWithCaption("ICBM")->place;
    const Place zero = KeyWithCaption("0")->place;
    const Place plus = KeyWithCaption("+")->place;
    EXPECT_EQ(icbm.left, zero.left);
    EXPECT_EQ(icbm.left + icbm.width, plus.left + plus.width);
    EXPECT_EQ(icbm.top - (zero.top + zero.height),
              zero.top - (KeyWithCaption("1")->place.top + KeyWithCaption("1")->place.height));
}

TEST(Design, OnlyTheIcbmKeyHasATooltip) {
    for (const KeyControl& key : kKeyControls) {
        SCOPED_TRACE(key.caption);
        EXPECT_EQ(key.tooltip == nullptr ? "" : std::string(key.tooltip),
                  key.caption == std::string_view("ICBM") ? "ICBM発射" : "");
    }
}

// The check that keeps the window's keys and the handler table in step tells
// a key without a look, a key with two, and a look of no key.
TEST(Design, AKeyWithoutExactlyOneLookIsTold) {
    EXPECT_TRUE(EveryKeyHasOneLook(kKeyLooks));
    EXPECT_FALSE(EveryKeyHasOneLook(std::span(kKeyLooks).first(kKeyCount - 1))) << "none for ICBM";
    std::array<KeyLook, std::size(kKeyLooks) + 1> twice{};
    std::ranges::copy(kKeyLooks, twice.begin());
    twice.back() = kKeyLooks[0];
    EXPECT_FALSE(EveryKeyHasOneLook(twice)) << "two for 0";
    auto unknown = std::to_array(kKeyLooks);
    unknown.back().name = "Command18";
    EXPECT_FALSE(EveryKeyHasOneLook(unknown)) << "one for Command18, none for ICBM";
}

// Each front-end lays the design out in whole pixels of its screen: every
// corner and size to the nearest pixel, the client area too.
TEST(Design, PlacesGoToTheNearestPixelAtAnyDpi) {
    const struct {
        int dpi;
        Place display;
        PixelSize client;
    } cases[] = {
        {96, {7, 8, 122, 16}, {137, 153}},
        {144, {11, 12, 183, 24}, {206, 230}},  // 10.5 px away from zero
        {120, {9, 10, 153, 20}, {171, 191}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        const Place display = InPixels(kDisplayPlace, c.dpi);
        EXPECT_EQ(display.left, c.display.left);
        EXPECT_EQ(display.top, c.display.top);
        EXPECT_EQ(display.width, c.display.width);
        EXPECT_EQ(display.height, c.display.height);
        EXPECT_EQ(ClientSizeInPixels(c.dpi).width, c.client.width);
        EXPECT_EQ(ClientSizeInPixels(c.dpi).height, c.client.height);
    }
}

// A place a twip off a whole pixel, in any of its four numbers, is not on
// whole pixels at the design's dpi.
TEST(Design, APlaceOffAWholePixelIsTold) {
    EXPECT_TRUE(OnWholePixels({15, 30, 45, 60}));
    EXPECT_FALSE(OnWholePixels({16, 30, 45, 60})) << "left";
    EXPECT_FALSE(OnWholePixels({15, 31, 45, 60})) << "top";
    EXPECT_FALSE(OnWholePixels({15, 30, 46, 60})) << "width";
    EXPECT_FALSE(OnWholePixels({15, 30, 45, 61})) << "height";
}

struct TypedCase {
    const char* name;
    char32_t typed;
    NamedKey named;
    const char* presses;   // the caption of the one key it presses, or "" for none
    bool refused = false;  // beeps instead of passing unheard
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class Typed : public ::testing::TestWithParam<TypedCase> {};

TEST_P(Typed, PressesOneKeyAtMostOrIsRefused) {
    const TypedCase& c = GetParam();
    std::string pressed;
    const char32_t typed = KeyCharacter(c.typed);
    for (const KeyControl& key : kKeyControls) {
        if (key.PressedBy(typed) || key.PressedBy(c.named)) {
            pressed += pressed.empty() ? key.caption : std::string(" and ") + key.caption;
        }
    }
    EXPECT_EQ(pressed, c.presses);
    EXPECT_EQ(RefusedWhenTyped(typed), c.refused)
        << (c.refused ? "should beep" : "should not beep");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keyboard, Typed, ::testing::Values(
    TypedCase{"digit_0", U'0', NamedKey::None, "0"},
    TypedCase{"digit_1", U'1', NamedKey::None, "1"},
    TypedCase{"digit_2", U'2', NamedKey::None, "2"},
    TypedCase{"digit_3", U'3', NamedKey::None, "3"},
    TypedCase{"digit_4", U'4', NamedKey::None, "4"},
    TypedCase{"digit_5", U'5', NamedKey::None, "5"},
    TypedCase{"digit_6", U'6', NamedKey::None, "6"},
    TypedCase{"digit_7", U'7', NamedKey::None, "7"},
    TypedCase{"digit_8", U'8', NamedKey::None, "8"},
    TypedCase{"digit_9", U'9', NamedKey::None, "9"},
    TypedCase{"plus", U'+', NamedKey::None, "+"},
    TypedCase{"minus", U'-', NamedKey::None, "-"},
    TypedCase{"star", U'*', NamedKey::None, "*"},
    TypedCase{"slash", U'/', NamedKey::None, "/"},
    TypedCase{"equals_sign", U'=', NamedKey::None, "="},
    TypedCase{"enter", 0, NamedKey::Enter, "="},
    TypedCase{"escape", 0, NamedKey::Escape, "CA"},
    TypedCase{"delete", 0, NamedKey::Delete, "CA"},
    TypedCase{"decimal_point", U'.', NamedKey::None, "", true},
    TypedCase{"decimal_comma", U',', NamedKey::None, "", true},
    TypedCase{"letter", U'c', NamedKey::None, ""},
    TypedCase{"no_key", 0, NamedKey::None, ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The font is fitted once the display shows a character beyond ASCII,
// wherever it stands in the visible end, and never for a calculation or the
// missile before its trail.
TEST(DisplayRules, FittingWaitsForTheFirstCharacterBeyondAscii) {
    const struct {
        const char* name;
        std::u32string_view visibleEnd;
        bool fits;
    } cases[] = {
        {"nothing", U"", false},
        {"a result", U"-9.9999998E+15", false},
        {"the missile", U"<ICBM", false},
        {"the last ASCII character", U"1\u007F", false},
        {"the first beyond it", U"1\u0080", true},
        {"the missile's first trail", U"<ICBM\u3000", true},
        {"a digit typed after the trail", U"<ICBM\u30005", true},
        {"an explosion text", U"\u30C9\u30AB\u30FC\u30F3\uFF01", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NeedsFitting(c.visibleEnd), c.fits) << c.name;
    }
}

// The display measures, paints and reads aloud only its last 128 characters,
// far more than it is wide.
TEST(DisplayRules, TheVisibleEndIsTheLast128Characters) {
    const std::u32string digits(128, U'1');
    EXPECT_EQ(VisibleEnd(DisplayText(digits)), digits) << "128 characters: all";
    EXPECT_EQ(VisibleEnd(DisplayText(U"2" + digits)), digits) << "129: all but the first";
    EXPECT_EQ(VisibleEnd(DisplayText(U"12")), U"12");
}

// Half an "x" on the right of the text, rounded down to a whole pixel, and as
// much on its left when a text must fit: the room is what lies between.
TEST(DisplayRules, TheRoomIsTheInsideLessAGapOfHalfAnXOnEachSide) {
    const struct {
        int xAdvance, gap;
        int insideWidth, room;
    } cases[] = {
        {8, 4, 120, 112},
        {7, 3, 120, 114},
        {1, 0, 120, 120},
        {9, 4, 6, -2},  // no room: FittingScale then leaves the font as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.xAdvance << ", inside " << c.insideWidth);
        EXPECT_EQ(TextGap(c.xAdvance), c.gap);
        EXPECT_EQ(DisplayRoom(c.insideWidth, TextGap(c.xAdvance)), c.room);
    }
}

// A text's ink starts at its first glyph's left bearing: an empty bearing is
// room the text does not need, and ink left of the origin is reach it adds.
TEST(DisplayRules, ATextReachesItsAdvanceLessItsFirstLeftBearing) {
    const struct {
        const char* name;
        double advance, firstLeftBearing, reach;
    } cases[] = {
        {"ink from the origin", 150, 0, 150},
        {"an empty bearing", 150, 2, 148},
        {"ink left of the origin", 150, -3, 153},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextReach(c.advance, c.firstLeftBearing), c.reach) << c.name;
    }
}

struct FitCase {
    const char* name;
    double (*reach)(double scale);
    double room;
    double largestFitting;  // the true answer the search approaches from below
};

// clang-format off
const FitCase kFits[] = {
    {"fits at full size", [](double s) { return 80 * s; }, 100, 1.0},
    {"a little too wide", [](double s) { return 105 * s; }, 100, 100 / 105.0},
    {"half as wide", [](double s) { return 200 * s; }, 100, 0.5},
    {"a tenth", [](double s) { return 1000 * s; }, 100, 0.1},
    // Glyphs snap to whole pixels: the ink grows in steps of 10.
    {"snapped sizes", [](double s) { return 10 * std::ceil(20 * s); }, 125, 0.6},
    // Ink that fills the room exactly fits.
    {"snapped sizes filling the room", [](double s) { return 10 * std::ceil(20 * s); }, 120, 0.6},
    // Steps so coarse that the first guess, just under the straight ratio,
    // still overflows: the search has to shrink it before it narrows in.
    {"first guess too large", [](double s) { return 100 * std::ceil(10 * s); }, 250, 0.2},
};
// clang-format on

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, FindsTheLargestScaleThatFitsToWithinAFewPercent) {
    const FitCase& c = GetParam();
    // Each measurement is a text laid out anew: a search that does not end
    // (or takes hundreds) is stopped here with every size fitting.
    constexpr int kEnoughMeasurements = 200;
    int measurements = 0;
    const auto counted = [&](double scale) {
        return ++measurements > kEnoughMeasurements ? 0.0 : c.reach(scale);
    };
    const double scale = FittingScale(counted, c.room);
    EXPECT_LE(measurements, kEnoughMeasurements) << "the search did not end";
    EXPECT_LE(c.reach(scale), c.room) << "the texts do not fit at scale " << scale;
    EXPECT_LE(scale, c.largestFitting);
    EXPECT_GE(scale, c.largestFitting * 0.97) << "the font was made smaller than it needs";
}

INSTANTIATE_TEST_SUITE_P(DisplayFont, Fit, ::testing::ValuesIn(kFits), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = c == ' ' ? '_' : c;
    }
    return name;
});

// Texts that fit at the desktop's size, even exactly, leave it as it is,
// measured once.
TEST(DisplayRules, AFontThatFitsIsLeftAsItIs) {
    for (const double room : {100.0, 120.0}) {
        int measurements = 0;
        const auto reach = [&measurements](double scale) {
            ++measurements;
            return 100 * scale;
        };
        EXPECT_EQ(FittingScale(reach, room), 1.0) << "room " << room;
        EXPECT_EQ(measurements, 1) << "room " << room;
    }
}

// Where no size fits, the search ends all the same: with no room the font is
// left as it is, and ink that no scale shrinks enough gets the smallest
// size searched, about a twentieth.
TEST(DisplayRules, FittingEndsWhereNoSizeFits) {
    constexpr int kEnoughMeasurements = 200;
    int measurements = 0;
    const auto counted = [&](double (*reach)(double)) {
        return [&measurements, reach](double scale) {
            return ++measurements > kEnoughMeasurements ? 0.0 : reach(scale);
        };
    };
    EXPECT_EQ(FittingScale(counted([](double s) { return 80 * s; }), 0), 1.0) << "no room";
    EXPECT_LE(measurements, kEnoughMeasurements) << "no room: the search did not end";
    measurements = 0;
    const double scale = FittingScale(counted([](double) { return 100.0; }), 10);
    EXPECT_LE(measurements, kEnoughMeasurements) << "ink that never fits: the search did not end";
    // The search shrinks by tenths down to a twentieth, then narrows in.
    EXPECT_LE(scale, 0.05) << "ink that never fits";
    EXPECT_GT(scale, 0.045) << "ink that never fits";
}

struct SpokenCase {
    const char* name;
    std::u32string_view visibleEnd;
    std::u32string_view spoken;
};

// clang-format off
const SpokenCase kSpoken[] = {
    {"a number", U"12", U"12"},
    {"the missile", U"<ICBM", U"<ICBM"},
    {"the missile with its trail", U"<ICBM\u3000\u3000\u3000", U"<ICBM"},
    {"the blast's second text", U"\u30C9\u30AB\u30FC\u30F3\uFF01\u3000",
     U"\u30C9\u30AB\u30FC\u30F3\uFF01"},
    {"a plain space after the text", U"1 ", U"1"},
    {"spaces before the text stay", U"\u3000<ICBM", U"\u3000<ICBM"},
    {"nothing but spaces", U"\u3000\u3000", U""},
};
// clang-format on

TEST(Spoken, NameIsTheVisibleEndWithoutTheSpacesAfterIt) {
    for (const SpokenCase& c : kSpoken) {
        EXPECT_EQ(SpokenName(c.visibleEnd), c.spoken) << c.name;
    }
}

TEST(Spoken, OnlyANewNameOfSomethingIsSaid) {
    EXPECT_TRUE(IsNewToSay(U"1", U"12"));
    EXPECT_TRUE(IsNewToSay(U"12", U"13")) << "a new name as long as the last";
    EXPECT_TRUE(IsNewToSay(U"", U"0")) << "the first name";
    EXPECT_FALSE(IsNewToSay(U"12", U"12")) << "a refused key, a flight's tick, a blast beat";
    EXPECT_FALSE(IsNewToSay(U"12", U"")) << "nothing to say";
}

}  // namespace
}  // namespace plomvar::test
