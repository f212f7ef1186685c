#include "win32/display_label.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "form/design.h"
#include "win32/wide_text.h"

namespace plomvar {
namespace {

// Setting this many characters as a window's text costs about as much as
// setting a handful: below it the system's own copy of the text dominates.
constexpr std::size_t kSystemCopy = 4096;

OwnedFont ScaledFont(LOGFONTW font, double scale) {
    const double height = std::lround(font.lfHeight * scale);
    font.lfHeight = static_cast<LONG>(height != 0 ? height : (font.lfHeight < 0 ? -1 : 1));
    font.lfWidth = 0;
    return OwnedFont(CreateFontIndirectW(&font));
}

// How far left of its right end a right-aligned text puts ink in the font
// selected into `dc`.
double Reach(HDC dc, const std::wstring& text) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ABC first{};
    const UINT c = text.empty() ? L' ' : text.front();
    if (GetCharABCWidthsW(dc, c, c, &first) == FALSE) {
        first.abcA = 0;
    }
    return TextReach(extent.cx, first.abcA);
}

// The gap between the text and the border in the font selected into `dc`.
int Gap(HDC dc) {
    SIZE x{};
    GetTextExtentPoint32W(dc, L"x", 1, &x);
    return TextGap(x.cx);
}

}  // namespace

DisplayLabel::DisplayLabel(HWND parent,
                           int controlId,
                           const RECT& place,
                           const DisplayText& source,
                           std::span<const std::u32string_view> widest)
    : source_(source) {
    for (const std::u32string_view text : widest) {
        widest_.push_back(WideFromUtf32(text));
    }
    // A STATIC as any other right-aligned label; it paints itself below.
    hwnd_ =
        CreateWindowExW(0,
                        L"STATIC",
                        L"",
                        WS_CHILD | WS_VISIBLE | WS_BORDER | SS_RIGHT | SS_CENTERIMAGE | SS_NOPREFIX,
                        place.left,
                        place.top,
                        place.right - place.left,
                        place.bottom - place.top,
                        parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                        nullptr);
    SetWindowSubclass(hwnd_, Proc, 0, reinterpret_cast<DWORD_PTR>(this));
    Refresh();
}

DisplayLabel::~DisplayLabel() {
    if (IsWindow(hwnd_) != FALSE) {
        RemoveWindowSubclass(hwnd_, Proc, 0);
    }
}

// A long display grows by appends (typed digits, the flight's trail): then
// the window text is extended by what was `appended` since it was last set;
// after any other change it is converted whole.
void DisplayLabel::SetWholeText(std::optional<std::u32string_view> appended) {
    if (appended) {
        whole_ += WideFromUtf32(*appended);
    } else {
        whole_ = WideFromUtf32(source_.view());
    }
    // The system's own copy of a window's text costs as much to set as it is
    // long (under Wine a round trip to its server with the whole text), so
    // it holds at most the last kSystemCopy characters: all of any display
    // but that of a flight that cannot end. WM_GETTEXT, the message that
    // reads a control's text also from another process, is answered from
    // the whole text below.
    std::size_t from = whole_.size() > kSystemCopy ? whole_.size() - kSystemCopy : 0;
    if (from > 0 && IS_LOW_SURROGATE(whole_[from])) {
        ++from;  // not half a character
    }
    DefWindowProcW(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(whole_.c_str() + from));
}

LRESULT DisplayLabel::CopyText(WPARAM room, LPARAM buffer) const {
    auto* out = reinterpret_cast<wchar_t*>(buffer);
    if (room == 0 || out == nullptr) {
        return 0;
    }
    const std::size_t count = std::min<std::size_t>(room - 1, whole_.size());
    whole_.copy(out, count);
    out[count] = L'\0';
    return static_cast<LRESULT>(count);
}

void DisplayLabel::Refresh() {
    const std::uint64_t changes = source_.changes();
    if (shownChanges_ == changes) {
        return;  // a key that changed nothing
    }
    SetWholeText(shownChanges_ ? source_.appendedSince(*shownChanges_) : std::nullopt);
    shownChanges_ = changes;
    const std::u32string_view visibleEnd = VisibleEnd(source_);
    std::wstring tail = WideFromUtf32(visibleEnd);
    if (tail != tail_) {
        tail_ = std::move(tail);
        if (!fitted_ && NeedsFitting(visibleEnd)) {
            FitFont();
        }
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void DisplayLabel::Move(const RECT& place) {
    MoveWindow(
        hwnd_, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

void DisplayLabel::SetDesktopFont(const LOGFONTW& font) {
    desktopFont_ = font;
    if (fitted_) {
        FitFont();
    } else {
        SetShownFont(OwnedFont(CreateFontIndirectW(&desktopFont_)));
    }
}

// The control keeps no handle of its font: it selects the font only while it paints.
void DisplayLabel::SetShownFont(OwnedFont font) {
    font_ = std::move(font);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void DisplayLabel::FitFont() {
    fitted_ = true;
    const WindowDc dc(hwnd_, GetDC(hwnd_));
    const auto reach = [&](double scale) {
        const OwnedFont font = ScaledFont(desktopFont_, scale);
        const Selected selected(dc.get(), font.get());
        double widest = 0;
        for (const std::wstring& text : widest_) {
            widest = std::max(widest, Reach(dc.get(), text));
        }
        return widest;
    };
    const double room = [&] {
        RECT inside{};
        GetClientRect(hwnd_, &inside);
        const OwnedFont desktop(CreateFontIndirectW(&desktopFont_));
        const Selected selected(dc.get(), desktop.get());
        return DisplayRoom(inside.right - inside.left, Gap(dc.get()));
    }();
    SetShownFont(ScaledFont(desktopFont_, FittingScale(reach, room)));
}

void DisplayLabel::Paint() {
    PAINTSTRUCT ps{};
    PaintInside(BeginPaint(hwnd_, &ps));
    EndPaint(hwnd_, &ps);
}

void DisplayLabel::PaintInside(HDC dc) const {
    RECT inside{};
    GetClientRect(hwnd_, &inside);
    const OwnedBrush paper(CreateSolidBrush(kDisplayPaper));
    FillRect(dc, &inside, paper.get());
    const Selected font(dc, font_.get());
    SetTextColor(dc, kDisplayInk);
    SetBkMode(dc, TRANSPARENT);
    RECT text = inside;
    text.right -= Gap(dc);
    DrawTextW(dc,
              tail_.c_str(),
              static_cast<int>(tail_.size()),
              &text,
              DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// A single line in the ink's colour (the system draws a plain border grey on some desktops).
void DisplayLabel::PaintBorder() const {
    const WindowDc dc(hwnd_, GetWindowDC(hwnd_));
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    const OwnedBrush ink(CreateSolidBrush(kDisplayInk));
    FrameRect(dc.get(), &outer, ink.get());
}

LRESULT CALLBACK DisplayLabel::Proc(
    HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* display = reinterpret_cast<DisplayLabel*>(self);
    switch (message) {
        case WM_SETTEXT:
            return TRUE;  // the text is the display's, set by Refresh alone
        case WM_GETTEXT:
            return display->CopyText(wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(display->whole_.size());
        case WM_ERASEBKGND:
            return 1;  // painted whole below
        case WM_PAINT:
            display->Paint();
            return 0;
        case WM_NCPAINT:
            display->PaintBorder();
            return 0;
        case WM_ENABLE:
            return 0;  // never greyed
        default:
            return DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace plomvar
