#pragma once

#include <windows.h>

#include <span>

#include "engine/form_state.h"
#include "win32/gdi.h"

namespace plomvar {

// The form's background in its colour: the window's own, and what themed
// keys show at their rounded corners.
class FormBackground {
  public:
    explicit FormBackground(HWND window) : window_(window) {}

    // Takes `colour` and, where it is new, paints it again behind the window
    // and at the corners of `keys` (corners of `cornerPixels` at this dpi).
    void Follow(Colour colour, std::span<const HWND> keys, int cornerPixels);
    void Paint(HDC dc) const;
    HBRUSH Brush() const { return brush_.get(); }

  private:
    HWND window_;
    OwnedBrush brush_;
    Colour colour_ = 0;
};

}  // namespace plomvar
