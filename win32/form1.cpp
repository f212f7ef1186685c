#include "win32/form1.h"

#include <commctrl.h>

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
constexpr DWORD kExStyle = 0;
// Posted when something maximised the window, to undo it once that has ended.
constexpr UINT kUnmaximise = WM_APP;
// Posted as the window is made, so that it arrives once the window shows.
constexpr UINT kShownMessage = WM_APP + 1;
constexpr int kIconId = 1;

constexpr UINT kCopyRetryMs = 20;
constexpr int kCopyTries = 50;  // about a second in all
// How far a themed button's rounded corner shows what lies behind it.
constexpr int kButtonCornerPixelsAt96 = 3;

RECT ToPixels(const Place& twips, UINT dpi) {
    const Place p = InPixels(twips, static_cast<int>(dpi));
    return {p.left, p.top, p.left + p.width, p.top + p.height};
}

SIZE ClientSize(UINT dpi) {
    return {TwipsToPixels(kClientWidth, static_cast<int>(dpi)),
            TwipsToPixels(kClientHeight, static_cast<int>(dpi))};
}

// Where the window goes with its frame at `dpi`: in the middle of the
// primary monitor's work area, in screen pixels.
RECT CentredOnPrimaryMonitor(UINT dpi) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const SIZE outer = OuterSize(ClientSize(dpi), kStyle, kExStyle, dpi);
    const LONG left = work.left + (work.right - work.left - outer.cx) / 2;
    const LONG top = work.top + (work.bottom - work.top - outer.cy) / 2;
    return {left, top, left + outer.cx, top + outer.cy};
}

// The icon's image of `size` pixels square.
HICON LoadIconOfSize(HINSTANCE instance, int size) {
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

RECT OuterRect(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    return outer;
}

void RegisterFormClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = proc;
    form.hInstance = instance;
    // The icons for the system's dpi, which a window on a monitor of another
    // dpi replaces with its own (Form1::LoadIcons).
    form.hIcon = LoadIconOfSize(instance, GetSystemMetrics(SM_CXICON));
    form.hIconSm = LoadIconOfSize(instance, GetSystemMetrics(SM_CXSMICON));
    form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    form.hbrBackground = nullptr;  // the background is painted in the form's colour
    form.lpszClassName = kFormClassName;
    RegisterClassExW(&form);
}

}  // namespace

Form1::Form1(HINSTANCE instance) {
    RegisterFormClass(instance, Proc);
    const std::wstring caption = WideFromUtf8(kCaption);
    // Made where it belongs, centred on the primary monitor, so that it has
    // that monitor's dpi from the start; and made in its size at the system's
    // dpi, which is the primary monitor's unless that changed since the
    // session began. Every control is made in its place too: moving the
    // keys there afterwards took 11 ms of a 190 ms start under Wine.
    dpi_ = SystemDpi();
    const RECT place = CentredOnPrimaryMonitor(dpi_);
    hwnd_ = CreateWindowExW(kExStyle,
                            kFormClassName,
                            caption.c_str(),
                            kStyle,
                            place.left,
                            place.top,
                            place.right - place.left,
                            place.bottom - place.top,
                            nullptr,
                            nullptr,
                            instance,
                            this);
    if (hwnd_ == nullptr) {
        return;  // the caller finds no window and says so
    }
    if (const UINT dpi = WindowDpi(hwnd_); dpi != dpi_) {
        dpi_ = dpi;
        CentreOnPrimaryMonitor();
    }
    timers_.emplace(hwnd_);
    background_.emplace(hwnd_);
    CreateKeys(instance);
    display_.emplace(
        hwnd_, kDisplayId, ToPixels(kDisplayPlace, dpi_), state_.Display, kDisplayMustFit);
    LayOut(dpi_);

    Form_Load(state_);
    FollowState();
    focused_ = keys_[0];
    PostMessageW(hwnd_, kShownMessage, 0, 0);
}

Form1::~Form1() {
    if (hwnd_ != nullptr) {
        Detach();
    }
}

// The window stays until the process ends (see OnClose), and messages may
// still reach it and its keys after this object is gone, while COM shuts
// down: from here on they go to the system's procedures alone, no timer
// ticks, and no control keeps a font about to be freed.
void Form1::Detach() {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    for (const HWND key : keys_) {
        RemoveWindowSubclass(key, KeyProc, 0);
        SendMessageW(key, WM_SETFONT, 0, FALSE);
    }
    if (tooltip_) {
        tooltip_->SetFont(nullptr);
    }
    timers_->StopAll();
}

void Form1::CreateKeys(HINSTANCE instance) {
    // Made in tab order: a window's children take the focus in the order they were made.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const KeyControl& control = kKeyControls[i];
        const std::wstring caption = WideFromUtf8(control.caption);
        const RECT place = ToPixels(control.place, dpi_);
        const HWND key =
            CreateWindowExW(0,
                            L"BUTTON",
                            caption.c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                            place.left,
                            place.top,
                            place.right - place.left,
                            place.bottom - place.top,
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
    tooltip_.emplace(hwnd_, keys_);
    tooltip_->SetFont(font_.get());
    NameControlsOnce();
    timers_->PrepareFineClock();
    MarkStartStep("after-shown");
}

// The names that screen readers read, set once: after the window shows, or
// before a screen reader asks for any of its controls, whichever comes first.
void Form1::NameControlsOnce() {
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

// The controls' places, fonts and the icons for `dpi`. The places depend on
// the dpi alone, so a new font at the same dpi moves nothing.
void Form1::LayOut(UINT dpi) {
    if (dpi != dpi_) {
        dpi_ = dpi;
        MoveControls();
    }
    desktopFont_ = MessageFont(dpi);
    OwnedFont font(CreateFontIndirectW(&desktopFont_));
    for (const HWND key : keys_) {
        SendMessageW(key, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    if (tooltip_) {
        tooltip_->SetFont(font.get());
    }
    font_ = std::move(font);  // the last font goes once no control shows it
    display_->SetDesktopFont(desktopFont_);
    LoadIcons(dpi);
}

void Form1::MoveControls() {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const RECT place = ToPixels(kKeyControls[i].place, dpi_);
        MoveWindow(keys_[i],
                   place.left,
                   place.top,
                   place.right - place.left,
                   place.bottom - place.top,
                   TRUE);
    }
    display_->Move(ToPixels(kDisplayPlace, dpi_));
}

// The caption's icon and the one for task switching, each in the size the
// system shows at `dpi`: the class's where they are of that size (at the
// system's dpi, as on most monitors), which spares the window setting its
// icons as it starts, else the window's own.
void Form1::LoadIcons(UINT dpi) {
    const int large = SystemMetricAt(SM_CXICON, dpi);
    const int little = SystemMetricAt(SM_CXSMICON, dpi);
    const bool classFits =
        large == GetSystemMetrics(SM_CXICON) && little == GetSystemMetrics(SM_CXSMICON);
    if (classFits && !bigIcon_) {
        return;  // the window shows the class's icons already
    }
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE));
    // No icon of the window's own, where the class's fit, shows the class's.
    OwnedIcon largeIcon(classFits ? nullptr : LoadIconOfSize(instance, large));
    OwnedIcon smallIcon(classFits ? nullptr : LoadIconOfSize(instance, little));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon.get()));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.get()));
    bigIcon_ = std::move(largeIcon);  // the last icons go once the window no longer shows them
    smallIcon_ = std::move(smallIcon);
}

void Form1::CentreOnPrimaryMonitor() {
    const RECT place = CentredOnPrimaryMonitor(dpi_);
    SetWindowPos(hwnd_,
                 nullptr,
                 place.left,
                 place.top,
                 place.right - place.left,
                 place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::Click(std::size_t key) { AfterKey(kKeyControls[key].click(state_)); }

// A key typed on the keyboard shows its button pressed for a moment.
void Form1::ShowPressed(std::size_t key) {
    SendMessageW(keys_[key], BM_SETSTATE, TRUE, 0);
    timers_->StartPressShown(key, static_cast<UINT>(kPressShownMs));
}

void Form1::AfterKey(KeyResult result) {
    if (result == KeyResult::Refused) {
        MessageBeep(MB_OK);
    }
    FollowState();
}

// Brings the window up to the state: its clocks, display, spoken name and colour.
void Form1::FollowState() {
    // Clocks first: the next beat is timed from here.
    timers_->RunClocksFor(state_);
    // Painted now, within the tick, the text before the colour, as the
    // handlers change them: the screen may show the window between the two
    // (Wine copies it to the screen while it is being painted) but never a
    // beat's colour with the last beat's text.
    display_->Refresh();
    Announce();
    UpdateWindow(display_->handle());
    background_->Follow(
        state_.BackColor, keys_, MulDiv(kButtonCornerPixelsAt96, static_cast<int>(dpi_), 96));
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The display's spoken name follows its visible end; a new one is told to
// screen readers through the display's live region once the name is set.
void Form1::Announce() {
    const std::u32string_view now = SpokenName(VisibleEnd(state_.Display));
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

float Form1::Left() const { return PixelsToTwips(OuterRect(hwnd_).left, static_cast<int>(dpi_)); }
float Form1::Top() const { return PixelsToTwips(OuterRect(hwnd_).top, static_cast<int>(dpi_)); }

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
    timers_->StopCopyRetry();
    TryCopy();
}

void Form1::TryCopy() {
    if (CopyToClipboard(hwnd_, copying_)) {
        timers_->StopCopyRetry();
        copying_.clear();
        return;
    }
    if (++copyTries_ < kCopyTries) {
        timers_->StartCopyRetry(kCopyRetryMs);
        return;
    }
    timers_->StopCopyRetry();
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

void Form1::OnCommand(WPARAM wParam) {
    if (HIWORD(wParam) != BN_CLICKED) {
        return;
    }
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (ControlId(kKeyControls[i].name) == LOWORD(wParam)) {
            Click(i);
        }
    }
}

void Form1::OnTimer(UINT_PTR id) {
    if (timers_->IsCopyRetry(id)) {
        TryCopy();
    } else if (const auto key = timers_->EndPressShown(id)) {
        SendMessageW(keys_[*key], BM_SETSTATE, FALSE, 0);
    } else {
        if (const auto row = timers_->RowDue(id, state_)) {
            kTimerHandlers[*row].tick(state_, *this);
        }
        FollowState();
    }
}

// The focus comes back to the control that had it when the window was left.
void Form1::OnActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        focused_ = focus != nullptr && IsChild(hwnd_, focus) ? focus : focused_;
    }
}

bool Form1::RefuseMaximise(WPARAM command) const {
    return kFixedSize && (command & 0xFFF0) == SC_MAXIMIZE;
}

// A maximise the window did not ask for (ShowWindow from a shortcut set to
// "Maximized", `start /max` or another program): it stays at its size and
// place, and is no longer maximised once the maximise is over.
void Form1::KeepSizeAndPlace(WINDOWPOS& asked) {
    if (kFixedSize && IsZoomed(hwnd_)) {
        asked.flags |= SWP_NOMOVE | SWP_NOSIZE;
        PostMessageW(hwnd_, kUnmaximise, 0, 0);
    }
}

// The user's text size or message font: the keys and the display take the
// desktop's font anew, and the explosion texts are fitted to it again. Other
// settings leave the window as it is.
void Form1::OnSettingChange() {
    const LOGFONTW now = MessageFont(dpi_);
    if (std::memcmp(&now, &desktopFont_, sizeof now) != 0) {
        LayOut(dpi_);
    }
}

void Form1::OnDpiChanged(UINT dpi, const RECT& suggested) {
    LayOut(dpi);
    const SIZE outer = OuterSize(ClientSize(dpi_), kStyle, kExStyle, dpi_);
    SetWindowPos(hwnd_,
                 nullptr,
                 suggested.left,
                 suggested.top,
                 outer.cx,
                 outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The program ends with its window: the message loop stops, and the system
// takes the window away as the process ends, at once. (Destroying it first
// makes Wine wait for a window manager that may not be there, two seconds
// with the blast still shaking.)
void Form1::OnClose() {
    timers_->StopClocks();
    PostQuitMessage(0);
}

LRESULT CALLBACK
Form1::KeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* form = reinterpret_cast<Form1*>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, KeyProc, 0);
    } else if (message == WM_GETOBJECT) {
        form->NameControlsOnce();
    } else if ((message == WM_CHAR || message == WM_KEYDOWN) &&
               form->HandleKeyboard(hwnd, message, wParam)) {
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
    if (form != nullptr && form->display_) {  // else still being made
        if (const auto handled = form->Handle(message, wParam, lParam)) {
            return *handled;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::optional<LRESULT> Form1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(wParam);
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case kShownMessage:
            AfterShown();
            return 0;
        case WM_GETOBJECT:
            NameControlsOnce();
            break;
        case WM_CHAR:
        case WM_KEYDOWN:
            if (HandleKeyboard(hwnd_, message, wParam)) {
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            background_->Paint(reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_CTLCOLORBTN:
            return reinterpret_cast<LRESULT>(background_->Brush());
        case WM_ACTIVATE:
            OnActivate(wParam);
            break;
        case WM_SETFOCUS:
            SetFocus(focused_);
            return 0;
        case WM_SYSCOMMAND:
            if (RefuseMaximise(wParam)) {
                return 0;
            }
            break;
        case WM_WINDOWPOSCHANGING:
            KeepSizeAndPlace(*reinterpret_cast<WINDOWPOS*>(lParam));
            break;
        case kUnmaximise:
            if (IsZoomed(hwnd_)) {
                ShowWindow(hwnd_, SW_SHOWNOACTIVATE);  // back to its own size and place
            }
            return 0;
        case WM_SETTINGCHANGE:
            OnSettingChange();
            break;
        case WM_THEMECHANGED:
            LayOut(dpi_);
            break;
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace plomvar
