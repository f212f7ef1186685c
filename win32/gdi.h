#pragma once

// Owners of the system's drawing objects, icons and device contexts: each
// frees its handle once, when it is replaced or goes, so that no font, brush,
// region or icon is freed by hand, twice, or while a control still shows it
// (a control keeps only the handle; its owner must outlive that use).

#include <windows.h>

#include <memory>
#include <type_traits>

namespace plomvar {

struct GdiObjectRelease {
    void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
struct IconRelease {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};

template <typename Handle>
using OwnedGdi = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectRelease>;

using OwnedFont = OwnedGdi<HFONT>;
using OwnedBrush = OwnedGdi<HBRUSH>;
using OwnedRegion = OwnedGdi<HRGN>;
using OwnedIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconRelease>;

// A window's device context (from GetDC or GetWindowDC), released when it goes.
class WindowDc {
  public:
    WindowDc(HWND window, HDC dc) : window_(window), dc_(dc) {}
    ~WindowDc() { ReleaseDC(window_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a device context for as long as it lives, then puts
// back what was there before.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(dc_, previous_); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace plomvar
