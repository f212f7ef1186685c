#include "win32/display.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "form/design.h"
#include "win32/wide_text.h"

namespace plomvar {
namespace {

// Setting this many characters as a window's text costs about as much as
// setting 10 (measured under Wine: 4,096 as 10, 100,000 three times that).
constexpr std::size_t kSystemCopy = 4096;

HFONT ScaledFont(LOGFONTW font, double scale) {
    const double height = std::lround(font.lfHeight * scale);
    font.lfHeight = static_cast<LONG>(height != 0 ? height : (font.lfHeight < 0 ? -1 : 1));
    font.lfWidth = 0;
    return CreateFontIndirectW(&font);
}

// How far left of its right end a right-aligned text puts ink in the font
// selected into `dc`: its advance, less the empty side bearing of its first
// glyph (plus the ink left of its origin, where that bearing is negative).
double Reach(HDC dc, const std::wstring& text) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ABC first{};
    const UINT c = text.empty() ? L' ' : text.front();
    if (GetCharABCWidthsW(dc, c, c, &first) == FALSE) {
        first.abcA = 0;
    }
    return static_cast<double>(extent.cx - first.abcA);
}

// The gap between the text and the border in the font selected into `dc`:
// half an "x", as a framed label keeps.
int TextIndent(HDC dc) {
    SIZE x{};
    GetTextExtentPoint32W(dc, L"x", 1, &x);
    return x.cx / 2;
}

}  // namespace

Display::Display(HWND parent,
                 int controlId,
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
                        0,
                        0,
                        0,
                        0,
                        parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                        nullptr);
    SetWindowSubclass(hwnd_, Proc, 0, reinterpret_cast<DWORD_PTR>(this));
    Refresh();
}

Display::~Display() {
    if (IsWindow(hwnd_) != FALSE) {
        RemoveWindowSubclass(hwnd_, Proc, 0);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
}

void Display::SetWholeText(std::u32string_view now) {
    // A long display only ever grows one character at a time (typed digits,
    // the flight's trail): every text that replaces it is short. A text that
    // ends as the shown one did, with more after it, is only appended to, and
    // the window text is extended instead of converted whole.
    const std::size_t kept = std::min(length_, kDisplayVisibleTail);
    const bool appended =
        now.size() > length_ && whole_.size() >= kept &&
        whole_.compare(
            whole_.size() - kept, kept, WideFromUtf32(now.substr(length_ - kept, kept))) == 0;
    if (appended) {
        whole_ += WideFromUtf32(now.substr(length_));
    } else {
        whole_ = WideFromUtf32(now);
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

LRESULT Display::CopyText(WPARAM room, LPARAM buffer) const {
    auto* out = reinterpret_cast<wchar_t*>(buffer);
    if (room == 0 || out == nullptr) {
        return 0;
    }
    const std::size_t count = std::min<std::size_t>(room - 1, whole_.size());
    whole_.copy(out, count);
    out[count] = L'\0';
    return static_cast<LRESULT>(count);
}

void Display::Refresh() {
    const std::u32string_view now = source_.view();
    std::wstring tail = WideFromUtf32(source_.tail(kDisplayVisibleTail));
    if (now.size() == length_ && tail == tail_) {
        return;  // a key that changed nothing
    }
    SetWholeText(now);
    length_ = now.size();
    if (tail != tail_) {
        tail_ = std::move(tail);
        if (!fitted_ && std::ranges::any_of(tail_, [](wchar_t c) { return c > 0x7F; })) {
            FitFont();
        }
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void Display::Place(const RECT& place, const LOGFONTW& font) {
    MoveWindow(
        hwnd_, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    desktopFont_ = font;
    if (fitted_) {
        FitFont();
    } else {
        SetShownFont(CreateFontIndirectW(&desktopFont_));
    }
}

void Display::SetShownFont(HFONT font) {
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    font_ = font;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Display::FitFont() {
    fitted_ = true;
    const HDC dc = GetDC(hwnd_);
    const auto reach = [&](double scale) {
        const HFONT font = ScaledFont(desktopFont_, scale);
        const HGDIOBJ old = SelectObject(dc, font);
        double widest = 0;
        for (const std::wstring& text : widest_) {
            widest = std::max(widest, Reach(dc, text));
        }
        SelectObject(dc, old);
        DeleteObject(font);
        return widest;
    };
    RECT inside{};
    GetClientRect(hwnd_, &inside);
    const HFONT desktop = CreateFontIndirectW(&desktopFont_);
    const HGDIOBJ old = SelectObject(dc, desktop);
    // The same gap on the left as on the right.
    const double room = inside.right - inside.left - 2 * TextIndent(dc);
    SelectObject(dc, old);
    DeleteObject(desktop);
    const double scale = FittingScale(reach, room);
    ReleaseDC(hwnd_, dc);
    SetShownFont(ScaledFont(desktopFont_, scale));
}

void Display::Paint() {
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(hwnd_, &ps);
    RECT inside{};
    GetClientRect(hwnd_, &inside);
    const HBRUSH paper = CreateSolidBrush(kDisplayPaper);
    FillRect(dc, &inside, paper);
    DeleteObject(paper);
    const HGDIOBJ old = SelectObject(dc, font_);
    SetTextColor(dc, kDisplayInk);
    SetBkMode(dc, TRANSPARENT);
    RECT text = inside;
    text.right -= TextIndent(dc);
    DrawTextW(dc,
              tail_.c_str(),
              static_cast<int>(tail_.size()),
              &text,
              DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(hwnd_, &ps);
}

// A single line in the ink's colour (the system draws a plain border grey on some desktops).
void Display::PaintBorder() const {
    const HDC dc = GetWindowDC(hwnd_);
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    const HBRUSH ink = CreateSolidBrush(kDisplayInk);
    FrameRect(dc, &outer, ink);
    DeleteObject(ink);
    ReleaseDC(hwnd_, dc);
}

LRESULT CALLBACK
Display::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* display = reinterpret_cast<Display*>(self);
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
