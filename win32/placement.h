#pragma once

#include <windows.h>

#include "form/design.h"
#include "win32/gdi.h"

namespace plomvar {

// The window's frame: a caption and a close box, no resize border, no
// maximise box while the window keeps its size.
inline constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN |
                                    (kFixedSize ? 0 : WS_THICKFRAME | WS_MAXIMIZEBOX);
inline constexpr DWORD kFormExStyle = 0;

// The window's outer size at `dpi`: its client area of the design, with its frame.
SIZE OuterSizeAt(UINT dpi);

// Where the window goes with its frame at `dpi`: in the middle of the
// primary monitor's work area, in screen pixels.
RECT CentredOnPrimaryMonitor(UINT dpi);

// The program's icon in the image of `size` pixels square.
HICON LoadFormIcon(HINSTANCE instance, int size);

// The window's own icons, the caption's and the one for task switching,
// where the class's are not of the sizes the window's dpi shows. They are
// taken off the window before they are freed: the window outlives this, and
// anything that asks it for its icons then (the taskbar, while COM ends)
// gets none rather than a freed one.
class WindowIcons {
  public:
    explicit WindowIcons(HWND window) : window_(window) {}
    ~WindowIcons();
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;

    // Each in the size the system shows at `dpi`: none of the window's own
    // where the class's are of that size (at the system's dpi, as on most
    // monitors), which spares the window setting icons as it starts.
    void LoadFor(UINT dpi);

  private:
    void Show(OwnedIcon large, OwnedIcon little);

    HWND window_;
    OwnedIcon large_, little_;
};

// Where the window stands, at its monitor's dpi: places of the design in
// pixels there, the window's own moves in twips, taking a new dpi, and
// keeping its size and place when something asks it to maximise.
class Placement {
  public:
    // Posted when something maximised the window, to undo it once that has ended.
    static constexpr UINT kUnmaximise = WM_APP;

    // `window` was made centred for `madeAt` dpi; where its monitor has
    // another, it is centred again for that.
    Placement(HWND window, UINT madeAt);

    UINT Dpi() const { return dpi_; }
    // A place of the design in the client area's pixels.
    RECT InPixels(const Place& twips) const;
    // A length in pixels at the design's dpi, at the window's dpi.
    int FromDesignPixels(int pixels) const;

    // The outer corner in twips, read afresh; moving it keeps the size.
    float LeftTwips() const;
    float TopTwips() const;
    void MoveTwips(float left, float top) const;

    // A new dpi from the window's monitor, and then the rectangle the system
    // suggests for it (sized from OuterSizeAt), taken as it is given.
    void TakeDpi(UINT dpi);
    void TakeSuggested(const RECT& suggested) const;

    // What keeps the window's size and place: false for a maximise asked of
    // the system menu, and a maximise asked of the window by any other path
    // undone once it is over (by kUnmaximise, which Unmaximise answers).
    bool MayRun(WPARAM systemCommand) const;
    void KeepSizeAndPlace(WINDOWPOS& asked) const;
    // The least and the greatest size the window may be given: its own at
    // its dpi.
    void LimitSize(MINMAXINFO& limits) const;
    void Unmaximise() const;

  private:
    void CentreOnPrimaryMonitor() const;

    HWND window_;
    UINT dpi_;
    WindowIcons icons_;
};

}  // namespace plomvar
