// Fuzz target: reads its input as a sequence of steps (the 17 keys, the three
// timer ticks, drags of the window) and runs them on one FormState the way the
// window's event loop would, checking after every step what must always hold.
// A violation prints what broke and aborts, which libFuzzer reports as a crash.
//
// Input layout, one byte per step unless said otherwise:
//   first byte   bit 0 set: the window stands on whole pixels, as a real one
//                does; clear: anywhere in twips
//   0..16        Command1_Click .. Command17_Click
//   17, 18, 19   a tick of Timer1, Timer2, Timer3 (run only while that timer is enabled)
//   20 dx dy     drag the window by dx, dy whole pixels (signed bytes)
//   21 x x x y y y  drag the window to x, y sixteenths of a twip (signed 24 bits each)
//   22 n         run the next step n % 64 + 1 times
// Other bytes are read modulo 23.

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/number_text.h"
#include "launch/handler_table.h"
#include "tests/fake_frame.h"

namespace plomvar::fuzz {
namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "violated: %s\n", what);
        std::abort();
    }
}

// Doubles are compared by their bits, so that -0 and 0 differ and NaN equals itself.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool SameBits(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || SameBits(*a, *b));
}

// A text known by its length and its first and last characters, taken without
// allocating. The program only ever replaces the display by a short text (a
// digit, a number, the missile or the blast) or appends to it, so a display
// that kept its length and its ends kept its middle too: the checks below
// compare these instead of walking the whole display after every step.
class Ends {
  public:
    static constexpr std::size_t kKept = 16;

    Ends() = default;
    explicit Ends(std::u32string_view text) : size_(text.size()) {
        text.copy(head_.data(), kKept);
        text.copy(tail_.data(), kKept, text.size() - std::min(text.size(), kKept));
    }

    std::size_t size() const { return size_; }
    // Whether `text` starts with the text that these are the ends of.
    bool BeginsWithMe(std::u32string_view text) const {
        return text.size() >= size_ && Ends(text.substr(0, size_)) == *this;
    }
    bool operator==(const Ends&) const = default;

  private:
    std::size_t size_ = 0;
    std::array<char32_t, kKept> head_{}, tail_{};
};

// Every field, and the display by its length and its ends: what a refused or
// locked key must leave as it found, taken in constant time.
struct Snapshot {
    explicit Snapshot(const FormState& s)
        : operands{s.AddOperand, s.SubOperand, s.MulOperand, s.DivOperand, s.LastEntry},
          flashes(s.FlashCount),
          timers{s.Timer1Enabled, s.Timer2Enabled, s.Timer3Enabled},
          colour(s.BackColor),
          display(s.Display.view()) {}

    bool operator==(const Snapshot& o) const {
        return std::ranges::equal(
                   operands, o.operands, [](double a, double b) { return SameBits(a, b); }) &&
               flashes == o.flashes && timers == o.timers && colour == o.colour &&
               display == o.display;
    }

    std::array<double, 5> operands;
    std::int16_t flashes;
    std::array<bool, 3> timers;
    Colour colour;
    Ends display;  // its value is the same when it is: see Run::CheckInvariants
};

// Positions are kept on a grid of 1/16 twip and within +-900,000 twips
// (60,000 pixels): a float holds every such position and every position 100
// twips away from it exactly, so a shake right and back is exact arithmetic
// and any difference is the program's.
constexpr float kGrid = 16;
constexpr float kFarthest = 900'000;

float Clamped(float twips) { return std::clamp(twips, -kFarthest, kFarthest); }

// Recognises, one character at a time, every text the display may hold:
//   head tail
// where the head is a number text  -?D+(\.D+)?(E[+-]D+)?  (what NumberToText
// writes, possibly lengthened by digit keys), the missile "<ICBM" or the blast
// text (beat B shows it with one ideographic space after), and the tail is any
// mix of ideographic spaces (flight ticks) and digits (digit keys pressed
// during the flight). Nothing else may show: no "inf", no "nan", no empty text.
class DisplayGrammar {
  public:
    void Feed(char32_t c) {
        const bool digit = c >= U'0' && c <= U'9';
        const bool space = c == TrailSpace;
        ++fed_;
        switch (state_) {
            case State::Start:
                if (c == U'-') {
                    state_ = State::Sign;
                } else if (digit) {
                    state_ = State::Int;
                } else if (c == MissileText[0]) {
                    StartWord(MissileText);
                } else if (c == BlastTextA[0]) {
                    StartWord(BlastTextA);
                } else {
                    state_ = State::Invalid;
                }
                return;
            case State::Sign:
                state_ = digit ? State::Int : State::Invalid;
                return;
            case State::Int:
            case State::Frac:
            case State::Exp:
                if (digit) {
                    return;
                }
                if (c == U'.' && state_ == State::Int) {
                    state_ = State::Dot;
                } else if (c == U'E' && state_ != State::Exp) {
                    state_ = State::ExpMark;
                } else if (space) {
                    numberLength_ = fed_ - 1;
                    state_ = State::NumberTrail;
                } else {
                    state_ = State::Invalid;
                }
                return;
            case State::Dot:
                state_ = digit ? State::Frac : State::Invalid;
                return;
            case State::ExpMark:
                state_ = c == U'+' || c == U'-' ? State::ExpSign : State::Invalid;
                return;
            case State::ExpSign:
                state_ = digit ? State::Exp : State::Invalid;
                return;
            case State::Word:
                if (c != word_[matched_]) {
                    state_ = State::Invalid;
                } else if (++matched_ == word_.size()) {
                    state_ = State::Tail;
                }
                return;
            case State::NumberTrail:
                state_ = space ? State::NumberTrail : digit ? State::Tail : State::Invalid;
                return;
            case State::Tail:
                state_ = space || digit ? State::Tail : State::Invalid;
                return;
            case State::Invalid:
                return;
        }
    }

    bool Valid() const { return IsNumberText() || state_ == State::Tail; }
    // A number, possibly followed by ideographic spaces: the only texts that
    // may read as a number.
    bool IsNumberText() const {
        return state_ == State::Int || state_ == State::Frac || state_ == State::Exp ||
               state_ == State::NumberTrail;
    }
    // The length of the number at the start of a number text.
    std::size_t NumberLength() const { return state_ == State::NumberTrail ? numberLength_ : fed_; }

  private:
    enum class State : std::uint8_t {
        Start,
        Sign,
        Int,
        Dot,
        Frac,
        ExpMark,
        ExpSign,
        Exp,
        Word,  // inside the missile or the blast text
        NumberTrail,
        Tail,
        Invalid
    };

    void StartWord(std::u32string_view word) {
        state_ = State::Word;
        word_ = word;
        matched_ = 1;
    }

    State state_ = State::Start;
    std::u32string_view word_;
    std::size_t matched_ = 0;
    std::size_t fed_ = 0;
    std::size_t numberLength_ = 0;
};

// Checks the display against the grammar. A display mostly grows by a
// character at the end, so only what was added since the last check is fed; a
// long flight then costs a few comparisons per step, not a parse.
class DisplayChecker {
  public:
    const DisplayGrammar& Check(std::u32string_view text) {
        extended_ = last_.BeginsWithMe(text);
        if (!extended_) {
            grammar_ = DisplayGrammar{};
        }
        const std::size_t from = extended_ ? last_.size() : 0;
        changed_ = !extended_ || text.size() != from;
        for (const char32_t c : text.substr(from)) {
            grammar_.Feed(c);
        }
        if (changed_) {
            last_ = Ends(text);
        }
        fuzz::Check(grammar_.Valid(), "the display holds a text the program never shows");
        return grammar_;
    }

    // Whether the text of the last check differs from the one before.
    bool Changed() const { return changed_; }
    // Whether it is the one before with characters appended (or the same).
    bool Extended() const { return extended_; }

  private:
    Ends last_;
    DisplayGrammar grammar_;
    bool changed_ = true;
    bool extended_ = false;
};

// A text's reading is compared with a reading from scratch (the standard
// library's, or the program's own without the display's memory) while it is
// short, and then each time its length reaches a power of two: a display grows
// one character at a time, so a check at length n comes after n/2 steps that
// made none, and a step costs the same whatever the display's length.
bool Sampled(std::size_t length) { return length <= 32 || std::has_single_bit(length); }

std::optional<double> ReferenceValue(std::u32string_view number) {
    std::string ascii(number.begin(), number.end());  // only ASCII after the grammar check
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc{} || end != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    return value;
}

class Run {
  public:
    explicit Run(bool wholePixels)
        : frame_(1500,
                 900,
                 wholePixels ? test::FakeFrame::Placement::WholePixels
                             : test::FakeFrame::Placement::Anywhere) {
        Form_Load(state_);
    }

    void Key(std::uint8_t key) {
        const Snapshot before(state_);
        const KeyResult result = Press(key);
        if (result == KeyResult::Refused) {
            Check(Snapshot(state_) == before, "a refused key changed the state");
        }
        if (result == KeyResult::Locked) {
            Check(Snapshot(state_) == before, "a locked key changed the state");
        }
    }

    // Runs the tick of Timer1, Timer2 or Timer3 (0, 1, 2) if it is enabled.
    void Tick(std::size_t timer) {
        const TimerHandler& handler = kTimerHandlers[timer];
        if (!(state_.*handler.enabled)) {
            return;
        }
        const bool beatA = handler.enabled == &FormState::Timer2Enabled;
        const bool beatB = handler.enabled == &FormState::Timer3Enabled;
        if (beatA) {
            beatOrigin_ = {frame_.Left(), frame_.Top()};
        }
        handler.tick(state_, frame_);
        blasted_ = blasted_ || beatA || beatB;
        if (beatB) {
            if (beatOrigin_) {
                Check(frame_.Left() == beatOrigin_->left && frame_.Top() == beatOrigin_->top,
                      "beat B did not bring the window back to where beat A found it");
            }
            beatOrigin_.reset();
        }
    }

    void DragBy(int dxPixels, int dyPixels) {
        DragTo(frame_.Left() + PixelsToTwips(dxPixels, kDesignDpi),
               frame_.Top() + PixelsToTwips(dyPixels, kDesignDpi));
    }
    void DragTo(float left, float top) {
        frame_.Drag(Clamped(left), Clamped(top));
        beatOrigin_.reset();
    }

    void CheckInvariants() {
        const FormState& s = state_;
        const int pending =
            (s.AddOperand != 0) + (s.SubOperand != 0) + (s.MulOperand != 0) + (s.DivOperand != 0);
        Check(pending <= 1, "more than one operation is pending");
        for (const double value :
             {s.AddOperand, s.SubOperand, s.MulOperand, s.DivOperand, s.LastEntry}) {
            Check(std::isfinite(value), "an operand is not a finite number");
        }
        Check(s.FlashCount >= 0 && s.FlashCount <= 4, "the colour flashed more than four times");
        Check(!blasted_ || BlastLocked(s), "the keys came free after the blast started");
        if (blasted_) {
            Check(s.Display == BlastTextA || s.Display == BlastTextB,
                  "the blast shows something else than its text");
        }

        const std::u32string_view text = s.Display.view();
        const DisplayGrammar& grammar = display_.Check(text);
        const std::optional<double> value = TextToNumber(s.Display);
        Check(!value || std::isfinite(*value), "the display reads as no finite number");
        Check(grammar.IsNumberText() || !value.has_value(),
              "a text that is no number reads as one");
        const std::size_t numberLength = grammar.IsNumberText() ? grammar.NumberLength() : 0;
        if (!display_.Changed()) {
            Check(SameBits(value, value_), "the display's value changed while its text did not");
        } else if (display_.Extended() && numberLength != 0 && numberLength == numberLength_) {
            Check(SameBits(value, value_), "ideographic spaces after a number changed its value");
        } else if (numberLength != 0 && Sampled(numberLength)) {
            Check(SameBits(value, ReferenceValue(text.substr(0, numberLength))),
                  "the display reads otherwise than the standard library reads it");
        }
        if (display_.Changed() && Sampled(text.size())) {
            Check(SameBits(value, TextToNumber(text)),
                  "the display's incremental reading differs from reading its text afresh");
        }
        value_ = value;
        numberLength_ = numberLength;
    }

  private:
    struct Position {
        float left, top;
    };

    KeyResult Press(std::uint8_t key) { return kKeyHandlers[key].click(state_); }

    FormState state_;
    test::FakeFrame frame_;
    DisplayChecker display_;
    std::optional<double> value_;         // the display's value and the length of its
    std::size_t numberLength_ = 0;        // number (0: none) at the last check
    std::optional<Position> beatOrigin_;  // where beat A found the window, until a drag
    bool blasted_ = false;                // a blast tick has run
};

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int SignedByte() { return static_cast<std::int8_t>(Byte()); }
    std::int32_t Signed24() {
        std::uint32_t raw = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            raw |= static_cast<std::uint32_t>(Byte()) << shift;
        }
        return static_cast<std::int32_t>(raw << 8) >> 8;  // sign-extends bit 23
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

enum Op : std::uint8_t {
    kTick1 = kKeyCount,
    kTick2,
    kTick3,
    kDragByPixels,
    kDragToTwips,
    kRepeat,
    kOpCount
};

struct Step {
    std::uint8_t op;
    int dx = 0, dy = 0;  // kDragByPixels
    float x = 0, y = 0;  // kDragToTwips
};

Step ReadStep(Input& in) {
    Step step{static_cast<std::uint8_t>(in.Byte() % kOpCount)};
    if (step.op == kDragByPixels) {
        step.dx = in.SignedByte();
        step.dy = in.SignedByte();
    } else if (step.op == kDragToTwips) {
        step.x = static_cast<float>(in.Signed24()) / kGrid;
        step.y = static_cast<float>(in.Signed24()) / kGrid;
    }
    return step;
}

void RunStep(Run& run, const Step& step) {
    if (step.op < kKeyCount) {
        run.Key(step.op);
    } else if (step.op <= kTick3) {
        run.Tick(step.op - kTick1);
    } else if (step.op == kDragByPixels) {
        run.DragBy(step.dx, step.dy);
    } else if (step.op == kDragToTwips) {
        run.DragTo(step.x, step.y);
    }
    run.CheckInvariants();
}

}  // namespace
}  // namespace plomvar::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plomvar::fuzz;
    Input in(data, size);
    Run run((in.Byte() & 1) != 0);
    run.CheckInvariants();
    while (!in.AtEnd()) {
        int times = 1;
        Step step = ReadStep(in);
        if (step.op == kRepeat) {
            times = in.Byte() % 64 + 1;
            step = ReadStep(in);
        }
        for (int i = 0; i < times; ++i) {
            RunStep(run, step);
        }
    }
    return 0;
}
