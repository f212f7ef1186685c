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

// A twip is 1/1440 inch. Qt lays out in device-independent pixels of 1/96 inch
// at every screen scale, so one such pixel is always 15 twips.
inline constexpr int TwipsPerPixel = 15;

inline constexpr float PixelsToTwips(int pixels) {
    return static_cast<float>(pixels * TwipsPerPixel);
}

// Nearest pixel. Positions read back are whole pixels, so a step of 100 twips
// (6.67 px) always lands 1/3 px from a pixel and rounds to the same 7 px each
// way: a shake right and back returns exactly to where it started.
inline int TwipsToPixels(float twips) {
    return static_cast<int>(std::lround(twips / static_cast<float>(TwipsPerPixel)));
}

}  // namespace plomvar
