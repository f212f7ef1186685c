#pragma once

#include <cmath>

namespace plomvar {

// The window's outer top-left corner, read afresh at every use so that a move
// by the user counts as much as one by the program. Lengths are in twips.
class WindowFrame {
  public:
    virtual ~WindowFrame() = default;
    virtual float Left() const = 0;
    virtual float Top() const = 0;
    // Moves the window's outer corner; its size stays as it is.
    virtual void Move(float left, float top) = 0;
};

// A twip is 1/1440 inch.
inline constexpr int kTwipsPerInch = 1440;
// The dots per inch at which 15 twips make a pixel. Every place of the design
// lies on whole pixels there; Qt lays out in device-independent pixels of
// that size at every screen scale, and Windows' unscaled desktop has it.
inline constexpr int kDesignDpi = 96;

inline constexpr float PixelsToTwips(int pixels, int dpi) {
    return static_cast<float>(static_cast<double>(pixels) * kTwipsPerInch / dpi);
}

// Nearest pixel at `dpi`. Positions read back are whole pixels, so at 96 dpi a
// step of 100 twips (6.67 px) always lands 1/3 px from a pixel and rounds to
// the same 7 px each way: a shake right and back returns exactly to where it
// started (at any dpi, as the shake tests show).
inline int TwipsToPixels(double twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

}  // namespace plomvar
