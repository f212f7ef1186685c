#include "win32/form1.h"

#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <string>

#include "form/design.h"
#include "form/start_steps.h"
#include "launch/launch.h"
#include "win32/clipboard.h"
#include "win32/control_ids.h"
#include "win32/dpi.h"
#include "win32/keyboard.h"
#include "win32/wide_text.h"

namespace plomvar {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN |
                         (kFixedSize ? 0 : WS_THICKFRAME | WS_MAXIMIZEBOX);
// Posted when something maximised the window, to undo it once that has ended.
constexpr UINT kUnmaximise = WM_APP;
constexpr DWORD kExStyle = 0;
constexpr int kIconId = 1;

// The timers that end a typed key's pressed look (one per key, apart from
// the handlers' timers, which are known by their intervals).
constexpr UINT_PTR kPressShownTimer = 1000;
// The timer that tries a copy again while another program holds the clipboard.
constexpr UINT_PTR kCopyTimer = 2000;
constexpr UINT kCopyRetryMs = 20;
constexpr int kCopyTries = 50;  // about a second in all
// Posted as the window is made, so that it arrives once the window shows.
constexpr UINT kShownMessage = WM_APP + 1;
// How far a themed button's rounded corner shows what lies behind it.
constexpr int kButtonCornerPixelsAt96 = 3;
static_assert(std::ranges::all_of(kTimerHandlers, [](const TimerHandler& t) {
    return t.intervalMs > 0 && static_cast<UINT_PTR>(t.intervalMs) < kPressShownTimer;
}));
static_assert(kPressShownTimer + std::size(kKeyControls) <= kCopyTimer);

RECT ToPixels(const Place& twips, UINT dpi) {
    const Place p = InPixels(twips, static_cast<int>(dpi));
    return {p.left, p.top, p.left + p.width, p.top + p.height};
}

SIZE ClientSize(UINT dpi) {
    return {TwipsToPixels(kClientWidth, static_cast<int>(dpi)),
            TwipsToPixels(kClientHeight, static_cast<int>(dpi))};
}

HICON LoadIconSized(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(instance,
                                         MAKEINTRESOURCEW(kIconId),
                                         IMAGE_ICON,
                                         GetSystemMetrics(widthMetric),
                                         GetSystemMetrics(heightMetric),
                                         LR_DEFAULTCOLOR));
}

void RegisterFormClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = proc;
    form.hInstance = instance;
    form.hIcon = LoadIconSized(instance, SM_CXICON, SM_CYICON);
    form.hIconSm = LoadIconSized(instance, SM_CXSMICON, SM_CYSMICON);
    form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    form.hbrBackground = nullptr;  // the background is painted in the form's colour
    form.lpszClassName = kFormClassName;
    RegisterClassExW(&form);
}

}  // namespace

Form1::Form1(HINSTANCE instance) {
    RegisterFormClass(instance, Proc);
    const std::wstring caption = WideFromUtf8(kCaption);
    // Made on the primary monitor, so that it has that monitor's dpi from the start.
    hwnd_ = CreateWindowExW(kExStyle,
                            kFormClassName,
                            caption.c_str(),
                            kStyle,
                            0,
                            0,
                            0,
                            0,
                            nullptr,
                            nullptr,
                            instance,
                            this);
    if (hwnd_ == nullptr) {
        return;  // the caller finds no window and says so
    }
    CreateKeys(instance);
    display_.emplace(hwnd_, kDisplayId, state_.Display, kDisplayMustFit);
    LayOut(WindowDpi(hwnd_));
    CentreOnPrimaryMonitor();

    Form_Load(state_);
    ShowState();
    focused_ = keys_[0];
    PostMessageW(hwnd_, kShownMessage, 0, 0);
}

Form1::~Form1() {
    if (hwnd_ != nullptr) {
        Detach();
    }
    display_.reset();
    names_.reset();
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    if (background_ != nullptr) {
        DeleteObject(background_);
    }
}

// The window stays until the process ends (see WM_CLOSE), and messages may
// still reach it and its keys after this object is gone, while COM shuts
// down: from here on they go to the system's procedures alone, no timer
// ticks, and no control keeps a font about to be deleted.
void Form1::Detach() {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    for (const HWND key : keys_) {
        RemoveWindowSubclass(key, KeyProc, 0);
        SendMessageW(key, WM_SETFONT, 0, FALSE);
    }
    SendMessageW(tooltip_, WM_SETFONT, 0, FALSE);
    for (const TimerHandler& row : kTimerHandlers) {
        KillTimer(hwnd_, static_cast<UINT_PTR>(row.intervalMs));
    }
    for (std::size_t key = 0; key < kKeyCount; ++key) {
        KillTimer(hwnd_, kPressShownTimer + key);
    }
    KillTimer(hwnd_, kCopyTimer);
}

void Form1::CreateKeys(HINSTANCE instance) {
    // Made in tab order: a window's children take the focus in the order they were made.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const KeyControl& control = kKeyControls[i];
        const std::wstring caption = WideFromUtf8(control.caption);
        const HWND key =
            CreateWindowExW(0,
                            L"BUTTON",
                            caption.c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                            0,
                            0,
                            0,
                            0,
                            hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(control.name))),
                            instance,
                            nullptr);
        SetWindowSubclass(key, KeyProc, 0, reinterpret_cast<DWORD_PTR>(this));
        keys_[i] = key;
    }
}

// What a first look at the window does not need, done once it shows: the
// tooltip (a window of its own), the names for screen readers (which set up
// COM) and the timers' clock library.
void Form1::AfterShown() {
    CreateTooltip(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE)));
    Name();
    fineClock_.Prepare();
    MarkStartStep("after-shown");
}

// The names that screen readers read, set once: after the window shows, or
// before a screen reader asks for any of its controls, whichever comes first.
void Form1::Name() {
    if (names_) {
        return;
    }
    names_.emplace();
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        names_->Name(keys_[i], kKeyControls[i].accessibleName);
        if (kKeyControls[i].tooltip != nullptr) {
            names_->Describe(keys_[i], kKeyControls[i].tooltip);
        }
    }
    names_->Name(display_->handle(), WideFromUtf32(spoken_));
    names_->Describe(display_->handle(), kDisplayDescription);
    names_->MakeLiveRegion(display_->handle());
}

void Form1::CreateTooltip(HINSTANCE instance) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST,
                               TOOLTIPS_CLASSW,
                               nullptr,
                               WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT,
                               CW_USEDEFAULT,
                               CW_USEDEFAULT,
                               CW_USEDEFAULT,
                               hwnd_,
                               nullptr,
                               instance,
                               nullptr);
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (kKeyControls[i].tooltip == nullptr) {
            continue;
        }
        std::wstring text = WideFromUtf8(kKeyControls[i].tooltip);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(keys_[i]);
        tool.lpszText = text.data();  // copied by the tooltip
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

// Twips become pixels at the window's dpi: the client area, every control
// and the fonts. Done again when the window moves to a monitor of another dpi.
void Form1::LayOut(UINT dpi) {
    dpi_ = dpi;
    const LOGFONTW desktop = MessageFont(dpi);
    desktopFont_ = desktop;
    const HFONT font = CreateFontIndirectW(&desktop);
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const RECT place = ToPixels(kKeyControls[i].place, dpi);
        MoveWindow(keys_[i],
                   place.left,
                   place.top,
                   place.right - place.left,
                   place.bottom - place.top,
                   TRUE);
        SendMessageW(keys_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    font_ = font;
    display_->Place(ToPixels(kDisplayPlace, dpi), desktop);
    if (tooltip_ != nullptr) {
        SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void Form1::CentreOnPrimaryMonitor() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const SIZE outer = OuterSize(ClientSize(dpi_), kStyle, kExStyle, dpi_);
    SetWindowPos(hwnd_,
                 nullptr,
                 work.left + (work.right - work.left - outer.cx) / 2,
                 work.top + (work.bottom - work.top - outer.cy) / 2,
                 outer.cx,
                 outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::Click(std::size_t key) { AfterKey(kKeyControls[key].click(state_)); }

// A key typed on the keyboard shows its button pressed for a moment.
void Form1::ShowPressed(std::size_t key) {
    SendMessageW(keys_[key], BM_SETSTATE, TRUE, 0);
    SetTimer(hwnd_, kPressShownTimer + key, static_cast<UINT>(kPressShownMs), nullptr);
}

void Form1::AfterKey(KeyResult result) {
    if (result == KeyResult::Refused) {
        MessageBeep(MB_OK);
    }
    ShowState();
}

void Form1::Tick(UINT_PTR timer) {
    if (timer == kCopyTimer) {
        TryCopy();
        return;
    }
    if (timer >= kPressShownTimer && timer < kPressShownTimer + kKeyCount) {
        KillTimer(hwnd_, timer);
        SendMessageW(keys_[timer - kPressShownTimer], BM_SETSTATE, FALSE, 0);
        return;
    }
    // A clock's system timer is known by its interval; the first enabled row
    // on that clock is the one due.
    for (std::size_t row = 0; row < kTimerCount; ++row) {
        const auto clock = static_cast<UINT_PTR>(kTimerHandlers[ClockLead(row)].intervalMs);
        if (clock == timer && state_.*kTimerHandlers[row].enabled) {
            kTimerHandlers[row].tick(state_, *this);
            break;
        }
    }
    ShowState();
}

// Rows on one clock share a system timer that runs while any of them is
// enabled, so the blast's two timers, handing over at every beat, keep one
// steady rhythm.
void Form1::ShowTimers() {
    for (std::size_t i = 0; i < kTimerCount; ++i) {
        if (ClockLead(i) != i) {
            continue;
        }
        bool wanted = false;
        for (std::size_t j = i; j < kTimerCount; ++j) {
            wanted = wanted || (ClockLead(j) == i && state_.*kTimerHandlers[j].enabled);
        }
        const auto id = static_cast<UINT_PTR>(kTimerHandlers[i].intervalMs);
        if (wanted && !running_[i]) {
            SetTimer(hwnd_, id, static_cast<UINT>(kTimerHandlers[i].intervalMs), nullptr);
        } else if (!wanted && running_[i]) {
            KillTimer(hwnd_, id);
        }
        running_[i] = wanted;
    }
    fineClock_.Hold(std::ranges::find(running_, true) != running_.end());
}

void Form1::ShowState() {
    // Timers first: the next beat is timed from here.
    ShowTimers();
    // Painted now, within the tick, the text before the colour, as the
    // handlers change them: the screen may show the window between the two
    // (Wine copies it to the screen while it is being painted) but never a
    // beat's colour with the last beat's text.
    display_->Refresh();
    Announce();
    UpdateWindow(display_->handle());
    ShowColour();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The display's spoken name follows its visible end; a new one is told to
// screen readers through the display's live region once the name is set.
void Form1::Announce() {
    const std::u32string_view now = SpokenName(state_.Display.tail(kDisplayVisibleTail));
    if (now == spoken_) {
        return;
    }
    const bool news = IsNewToSay(spoken_, now);
    spoken_ = now;
    if (names_) {  // else named with the rest, once the window shows
        names_->Name(display_->handle(), WideFromUtf32(now));
    }
    if (news) {
        NotifyWinEvent(
            EVENT_OBJECT_LIVEREGIONCHANGED, display_->handle(), OBJID_CLIENT, CHILDID_SELF);
    }
}

void Form1::ShowColour() {
    if (background_ != nullptr && state_.BackColor == shownColour_) {
        return;
    }
    if (background_ != nullptr) {
        DeleteObject(background_);
    }
    // A colour is 0x00BBGGRR, as a COLORREF.
    background_ = CreateSolidBrush(state_.BackColor);
    shownColour_ = state_.BackColor;
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    // Themed buttons show the form's colour at their rounded corners. Only
    // the corners are painted again: a whole themed button costs far more to
    // draw (all 17 took longer than a beat under Wine on a busy machine).
    const int corner = MulDiv(kButtonCornerPixelsAt96, static_cast<int>(dpi_), 96);
    for (const HWND key : keys_) {
        RECT whole{};
        GetClientRect(key, &whole);
        const HRGN corners = CreateRectRgn(0, 0, 0, 0);
        for (const POINT at : {POINT{whole.left, whole.top},
                               POINT{whole.right - corner, whole.top},
                               POINT{whole.left, whole.bottom - corner},
                               POINT{whole.right - corner, whole.bottom - corner}}) {
            const HRGN square = CreateRectRgn(at.x, at.y, at.x + corner, at.y + corner);
            CombineRgn(corners, corners, square, RGN_OR);
            DeleteObject(square);
        }
        RedrawWindow(key, nullptr, corners, RDW_INVALIDATE | RDW_ERASE);
        DeleteObject(corners);
    }
}

void Form1::PaintBackground(HDC dc) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, background_);
}

float Form1::Left() const {
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    return PixelsToTwips(outer.left, static_cast<int>(dpi_));
}

float Form1::Top() const {
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    return PixelsToTwips(outer.top, static_cast<int>(dpi_));
}

void Form1::Move(float left, float top) {
    const auto pixels = [this](float twips) {
        return TwipsToPixels(twips, static_cast<int>(dpi_));
    };
    SetWindowPos(hwnd_,
                 nullptr,
                 pixels(left),
                 pixels(top),
                 0,
                 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Another program may hold the clipboard open for a moment: the copy is
// tried again on a timer, so that the window keeps answering, and given up
// with a beep, as a refused key, if the clipboard stays taken.
void Form1::CopyDisplay() {
    copying_ = WideFromUtf32(state_.Display.view());
    copyTries_ = 0;
    KillTimer(hwnd_, kCopyTimer);
    TryCopy();
}

void Form1::TryCopy() {
    if (CopyToClipboard(hwnd_, copying_)) {
        KillTimer(hwnd_, kCopyTimer);
        copying_.clear();
        return;
    }
    if (++copyTries_ < kCopyTries) {
        SetTimer(hwnd_, kCopyTimer, kCopyRetryMs, nullptr);
        return;
    }
    KillTimer(hwnd_, kCopyTimer);
    copying_.clear();
    MessageBeep(MB_OK);
}

// Keys typed while the window or any of its keys has the focus. True when handled.
bool Form1::HandleKeyboard(HWND from, UINT message, WPARAM wParam) {
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        // No dialog manager here: Tab and Shift+Tab move along the tab order.
        const bool back = GetKeyState(VK_SHIFT) < 0;
        SetFocus(GetNextDlgTabItem(hwnd_, from == hwnd_ ? nullptr : from, back ? TRUE : FALSE));
        SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        return true;
    }
    KeyboardAction action;
    if (message == WM_CHAR) {
        action = ActionForCharacter(wParam);
    } else if (message == WM_KEYDOWN) {
        action = ActionForKeyDown(wParam);
    }
    switch (action.kind) {
        case KeyboardAction::Press:
            // Pressed at once, so fast typing loses no key; the button shows the press.
            Click(action.key);
            ShowPressed(action.key);
            return true;
        case KeyboardAction::Copy:
            CopyDisplay();
            return true;
        case KeyboardAction::Refuse:
            MessageBeep(MB_OK);
            return true;
        case KeyboardAction::None:
            break;
    }
    return false;
}

LRESULT CALLBACK
Form1::KeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, KeyProc, 0);
    } else if (message == WM_GETOBJECT) {
        reinterpret_cast<Form1*>(self)->Name();
    } else if ((message == WM_CHAR || message == WM_KEYDOWN) &&
               reinterpret_cast<Form1*>(self)->HandleKeyboard(hwnd, message, wParam)) {
        return 0;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Form1::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (form == nullptr || !form->display_) {
        return DefWindowProcW(hwnd, message, wParam, lParam);  // still being made
    }
    return form->Handle(message, wParam, lParam);
}

LRESULT Form1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                for (std::size_t i = 0; i < kKeyCount; ++i) {
                    if (ControlId(kKeyControls[i].name) == LOWORD(wParam)) {
                        Click(i);
                    }
                }
            }
            return 0;
        case WM_TIMER:
            Tick(wParam);
            return 0;
        case kShownMessage:
            AfterShown();
            return 0;
        case WM_GETOBJECT:
            Name();
            break;
        case WM_CHAR:
        case WM_KEYDOWN:
            if (HandleKeyboard(hwnd_, message, wParam)) {
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            PaintBackground(reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_CTLCOLORBTN:
            return reinterpret_cast<LRESULT>(background_);
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                focused_ = focus != nullptr && IsChild(hwnd_, focus) ? focus : focused_;
            }
            break;
        case WM_SETFOCUS:
            SetFocus(focused_);
            return 0;
        case WM_SYSCOMMAND:
            if (kFixedSize && (wParam & 0xFFF0) == SC_MAXIMIZE) {
                return 0;
            }
            break;
        case WM_WINDOWPOSCHANGING:
            // A maximise the window did not ask for (ShowWindow from a
            // shortcut set to "Maximized", `start /max` or another program):
            // it stays at its size and place, and is no longer maximised
            // once the maximise is over.
            if (kFixedSize && IsZoomed(hwnd_)) {
                reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOMOVE | SWP_NOSIZE;
                PostMessageW(hwnd_, kUnmaximise, 0, 0);
            }
            break;
        case kUnmaximise:
            if (IsZoomed(hwnd_)) {
                ShowWindow(hwnd_, SW_SHOWNOACTIVATE);  // back to its own size and place
            }
            return 0;
        case WM_SETTINGCHANGE: {
            // The user's text size or message font: the keys and the display
            // take the desktop's font anew, and the explosion texts are
            // fitted to it again. Other settings leave the window as it is.
            const LOGFONTW now = MessageFont(dpi_);
            if (std::memcmp(&now, &desktopFont_, sizeof now) != 0) {
                LayOut(dpi_);
            }
            break;
        }
        case WM_THEMECHANGED:
            LayOut(dpi_);
            break;
        case WM_DPICHANGED: {
            LayOut(HIWORD(wParam));
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            const SIZE outer = OuterSize(ClientSize(dpi_), kStyle, kExStyle, dpi_);
            SetWindowPos(hwnd_,
                         nullptr,
                         suggested->left,
                         suggested->top,
                         outer.cx,
                         outer.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            // The program ends with its window: the message loop stops, and
            // the system takes the window away as the process ends, at once.
            // (Destroying it first makes Wine wait for a window manager that
            // may not be there, two seconds with the blast still shaking.)
            for (const TimerHandler& row : kTimerHandlers) {
                KillTimer(hwnd_, static_cast<UINT_PTR>(row.intervalMs));
            }
            PostQuitMessage(0);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace plomvar
