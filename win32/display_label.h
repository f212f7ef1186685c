#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display_text.h"
#include "win32/gdi.h"

namespace plomvar {

// The calculator's display `Label1`: a STATIC control whose window text is
// always the whole display text, so that WM_GETTEXT and assistive technology
// read all of it. The text may grow without bound during a flight that cannot
// end, and measuring, drawing or copying a text costs as much as it is long,
// so the control answers for its text itself and only ever draws a short
// tail, always wider than the box: white paper, black ink, right-aligned, a
// single black border.
class DisplayLabel {
  public:
    // `widest` are the texts that must fit whole; the font is made smaller
    // when the desktop's font is too large for them. They are measured when
    // the display first shows a character beyond ASCII, which is when a font
    // with those glyphs is first needed.
    DisplayLabel(HWND parent,
                 int controlId,
                 const RECT& place,
                 const DisplayText& source,
                 std::span<const std::u32string_view> widest);
    ~DisplayLabel();
    DisplayLabel(const DisplayLabel&) = delete;
    DisplayLabel& operator=(const DisplayLabel&) = delete;

    HWND handle() const { return hwnd_; }

    void Refresh();  // takes over the display's current text, if it changed
    // Places the control (in the parent's client pixels), as after a change of dpi.
    void Move(const RECT& place);
    // The desktop's font, which the display shows unless it is too large for
    // the texts that must fit.
    void SetDesktopFont(const LOGFONTW& font);

  private:
    static LRESULT CALLBACK
    Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    void Paint();
    void PaintInside(HDC dc) const;
    void PaintBorder() const;
    void SetWholeText(std::optional<std::u32string_view> appended);
    LRESULT CopyText(WPARAM room, LPARAM buffer) const;  // as WM_GETTEXT
    void FitFont();
    void SetShownFont(OwnedFont font);

    const DisplayText& source_;
    std::vector<std::wstring> widest_;
    HWND hwnd_ = nullptr;
    std::wstring whole_;  // the window text, extended as the display grows
    std::wstring tail_;
    std::optional<std::uint64_t> shownChanges_;  // the source's count of changes when last shown
    LOGFONTW desktopFont_{};
    OwnedFont font_;  // the desktop's font, or the fitted one
    bool fitted_ = false;
};

}  // namespace plomvar
