#pragma once

#include <vector>

#include "engine/form_state.h"
#include "launch/window_frame.h"

namespace plomvar::test {

// A window that is only a position in twips, for the tests, the fuzzer and the
// random user's model. Like a real window it may stand on whole pixels of its
// screen's dpi, where every move and drag rounds to the nearest pixel; or, to
// see the program's own arithmetic, anywhere.
class FakeFrame : public WindowFrame {
  public:
    enum class Placement { Anywhere, WholePixels };
    struct MoveRecord {
        float left, top;
        Colour colourAtMove;
    };

    FakeFrame(float left,
              float top,
              Placement placement = Placement::Anywhere,
              int dpi = kDesignDpi)
        : placement_(placement), dpi_(dpi) {
        Drag(left, top);
    }

    float Left() const override { return left_; }
    float Top() const override { return top_; }
    void Move(float left, float top) override {
        Drag(left, top);
        if (recorded_ != nullptr) {
            moves.push_back({left_, top_, recorded_->BackColor});
        }
    }
    // A drag by the user: moves the window without the program.
    void Drag(float left, float top) {
        left_ = Placed(left);
        top_ = Placed(top);
    }

    // From now on every move is kept in `moves`, with the background colour
    // that `state` had at the moment of the move.
    void Record(const FormState& state) { recorded_ = &state; }
    std::vector<MoveRecord> moves;

    int PixelX() const { return TwipsToPixels(left_, dpi_); }
    int PixelY() const { return TwipsToPixels(top_, dpi_); }
    int Dpi() const { return dpi_; }

  private:
    float Placed(float twips) const {
        return placement_ == Placement::WholePixels
                   ? PixelsToTwips(TwipsToPixels(twips, dpi_), dpi_)
                   : twips;
    }

    Placement placement_;
    int dpi_;
    const FormState* recorded_ = nullptr;
    float left_ = 0, top_ = 0;
};

}  // namespace plomvar::test
