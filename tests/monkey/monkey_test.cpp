// The random user's vocabulary, the model that judges a window and the
// shrinking of a failing run, before any window is driven with them.

#include <gtest/gtest.h>

#include "tests/key_script.h"
#include "tests/monkey/actions.h"
#include "tests/monkey/model.h"
#include "tests/monkey/shrink.h"

namespace plomvar::monkey {
namespace {

TEST(MonkeyActions, LinesReadBackAsWritten) {
    // The empty line is a valid run of no actions, so Parse must return an empty list for it and
    // not nothing.
    for (const char* line :
         {"click 7; type Enter; hold 5 x12; copy; tab; backtab; space; away; wait 3",
          "drag -4 9; reader; press ICBM; rescale 144; close",
          ""}) {
        const auto actions = Parse(line);
        ASSERT_TRUE(actions.has_value()) << line;
        EXPECT_EQ(Text(*actions), line);
    }
    // One fault each: an unknown word, a missing caption, a count without its x, a count that is
    // no number, one offset where two are due, and an argument to a word that takes none.
    for (const char* wrong : {"jump", "click", "hold 5 12", "wait many", "drag 4", "copy 2"}) {
        EXPECT_FALSE(Parse(wrong).has_value()) << wrong;
    }
}

TEST(MonkeyActions, ASeedGivesTheSameActionsAndTheyReadBack) {
    const Mix mix[] = {{Act::Click, 3},
                       {Act::Type, 3},
                       {Act::Hold, 1},
                       {Act::Wait, 2},
                       {Act::Drag, 1},
                       {Act::Press, 1},
                       {Act::Rescale, 1},
                       {Act::Copy, 1}};
    Monkey one(42, mix), two(42, mix);
    std::vector<Action> actions;
    for (int i = 0; i < 500; ++i) {
        actions.push_back(one.Next());
        ASSERT_EQ(Text(actions.back()), Text(two.Next()));
    }
    // Parse returns an optional, so a line it cannot read compares unequal here and fails the test
    // without being dereferenced.
    EXPECT_EQ(Parse(Text(actions)), actions);
}

TEST(MonkeyShrink, KeepsOnlyWhatTheFailureNeeds) {
    // Fails when "ICBM" is clicked and the timers then tick `kFires` times or
    // more in one wait.
    constexpr int kFires = 10;
    const auto fails = [](std::span<const Action> actions) {
        bool launched = false;
        for (const Action& a : actions) {
            launched = launched || (a.act == Act::Click && a.key == "ICBM");
            if (launched && a.act == Act::Wait && a.count >= kFires) {
                return true;
            }
        }
        return false;
    };
    const auto failing = Parse("click 1; type x; click ICBM; drag 3 3; wait 2; copy; wait 37; tab");
    ASSERT_TRUE(failing.has_value());
    const std::vector<Action> shrunk = Shrink(*failing, fails, 200);
    // The click and one wait long enough for the timer to fire, which half
    // as long would not be.
    ASSERT_EQ(shrunk.size(), 2U) << Text(shrunk);
    EXPECT_EQ(Text(shrunk[0]), "click ICBM") << Text(shrunk);
    EXPECT_EQ(shrunk[1].act, Act::Wait) << Text(shrunk);
    EXPECT_GE(shrunk[1].count, kFires) << Text(shrunk) << ": the timer must fire";
    EXPECT_LT(shrunk[1].count / 2, kFires) << Text(shrunk) << ": a wait half as long fails too";
}

// A window in its own colour, showing `display`.
Seen Window(std::u32string display, int x, int y, int width, int height) {
    // The timers and beeps stay unset, so Differences passes over them.
    Seen seen;
    seen.display = std::move(display);
    seen.colour = FormColour;
    seen.x = x;
    seen.y = y;
    seen.width = width;
    seen.height = height;
    return seen;
}

TEST(MonkeyModel, FollowsTheKeysAndTicksAsTheWindowMust) {
    Model model(100, 50, 96);
    model.Type("7");
    model.Type("Enter");
    model.Type(".");
    model.Press("ICBM");
    for (int i = 0; i < 11; ++i) {
        model.Tick();  // the flight's ten, then the blast's first beat
    }
    EXPECT_EQ(test::Shown(model.State()), "ドカーーーーーン！");
    EXPECT_EQ(model.State().BackColor, test::kRed);
    EXPECT_EQ(model.X(), 107) << "the first beat shakes the window right by 100 twips";
    EXPECT_EQ(model.Beeps(), 1) << "the decimal point is refused";
    EXPECT_EQ(model.Press("5"), KeyResult::Locked);
}

TEST(MonkeyModel, ShakesByWholePixelsOfItsScreensDpi) {
    // A twip is 1/1440 inch, so a pixel is 15, 12 or 10 twips at these dpi, and 100 twips come to
    // 6.67, 8.33 and 10 pixels, rounded to 7, 8 and 10.
    const struct {
        int dpi;
        int right;  // where the first beat puts a window standing at x = 100
    } rows[] = {{96, 107}, {120, 108}, {144, 110}};
    for (const auto& row : rows) {
        Model model(100, 50, row.dpi);
        model.Press("ICBM");
        for (int i = 0; i < 11; ++i) {
            model.Tick();
        }
        EXPECT_EQ(model.X(), row.right) << "the first beat at " << row.dpi << " dpi";
        model.Tick();
        EXPECT_EQ(model.X(), 100) << "the second beat at " << row.dpi << " dpi brings it back";
        // PlaceAt replaces the frame alone, so the blast goes on beating, and its third beat uses
        // the new dpi: 200 and 7 pixels.
        model.PlaceAt(200, 60, 96);
        model.Tick();
        EXPECT_EQ(model.X(), 207) << "a beat after moving from " << row.dpi << " to 96 dpi";
    }
}

TEST(MonkeyModel, SaysWhatTheWindowGotWrong) {
    const Model model(100, 50, 96);
    Seen seen = Window(U"0", 100, 50, 137, 153);
    EXPECT_EQ(Differences(seen, model, 137, 153), "");
    seen.display = U"7";
    seen.x = 107;
    seen.width = 140;
    // The colour agrees and the beeps stay unset, so neither appears in the text below, whose
    // parts come in the order in which Differences checks them.
    seen.running = std::array{true, false, false};
    EXPECT_EQ(Differences(seen, model, 137, 153),
              "the display reads \"7\", expected \"0\"; the window stands at 107,50, expected "
              "100,50; the window is 140x153, expected it to keep 137x153; Timer1 runs, expected "
              "it stopped");
}

TEST(MonkeyModel, ExplainsTicksItDidNotSee) {
    Model model(0, 0, 96);
    model.Press("ICBM");
    // Two flight ticks, a digit, then three more: the window reads so.
    const Seen seen = Window(U"<ICBM\u3000\u30005\u3000\u3000\u3000", 0, 0, 1, 1);
    const auto typeFive = [](Model& m) { m.Type("5"); };
    // The walk first tries no tick and one tick before the digit, which put the 5 too far left,
    // and agrees at two before and three after.
    EXPECT_TRUE(Explain(model, typeFive, seen, 5, 1, 1));
    EXPECT_EQ(model.Ticks(), 5);
    const Seen impossible = Window(U"5<ICBM", 0, 0, 1, 1);
    EXPECT_FALSE(Explain(model, typeFive, impossible, 5, 1, 1));
    EXPECT_EQ(model.Ticks(), 5) << "a model that explains nothing stays as it was";
}

}  // namespace
}  // namespace plomvar::monkey
