#pragma once

#include <windows.h>

#include <span>

namespace plomvar {

// The window's tooltip: the text each key's row gives it, shown over that key.
class Tooltip {
  public:
    // `keys` are in the order of the form's key rows.
    Tooltip(HWND owner, std::span<const HWND> keys);
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    void SetFont(HFONT font) const;

  private:
    HWND window_ = nullptr;
};

}  // namespace plomvar
