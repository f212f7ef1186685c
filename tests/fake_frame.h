#pragma once

#include <vector>

#include "engine/form_state.h"
#include "launch/window_frame.h"

namespace plomvar::test {

// A window that is only a position in twips, remembering every move and the
// background colour the state had at the moment of the move.
class FakeFrame : public WindowFrame {
  public:
    struct MoveRecord {
        float left, top;
        Colour colourAtMove;
    };

    FakeFrame(const FormState& state, float left, float top)
        : state_(state), left_(left), top_(top) {}

    float Left() const override { return left_; }
    float Top() const override { return top_; }
    void Move(float left, float top) override {
        left_ = left;
        top_ = top;
        moves.push_back({left, top, state_.BackColor});
    }
    // A drag by the user: moves the window without the program.
    void Drag(float left, float top) {
        left_ = left;
        top_ = top;
    }

    std::vector<MoveRecord> moves;

  private:
    const FormState& state_;
    float left_, top_;
};

// A window that, like a real one, stands on whole pixels.
class PixelFrame : public WindowFrame {
  public:
    explicit PixelFrame(int x) : x_(x) {}
    float Left() const override { return PixelsToTwips(x_); }
    float Top() const override { return PixelsToTwips(y_); }
    void Move(float left, float top) override {
        x_ = TwipsToPixels(left);
        y_ = TwipsToPixels(top);
    }
    int x() const { return x_; }
    int y() const { return y_; }

  private:
    int x_;
    int y_ = 40;
};

}  // namespace plomvar::test
