#include "win32/form1.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "form/design.h"
#include "form/start_steps.h"
#include "launch/launch.h"
#include "win32/control_ids.h"
#include "win32/dpi.h"
#include "win32/keyboard.h"
#include "win32/wide_text.h"

namespace plomvar {
namespace {

// How far a themed button's rounded corner shows what lies behind it.
constexpr int kButtonCornerPixelsAtDesignDpi = 3;

void RegisterFormClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = proc;
    form.hInstance = instance;
    // The icons for the system's dpi, which a window on a monitor of another
    // dpi replaces with its own (WindowIcons).
    form.hIcon = LoadFormIcon(instance, GetSystemMetrics(SM_CXICON));
    form.hIconSm = LoadFormIcon(instance, GetSystemMetrics(SM_CXSMICON));
    form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    form.hbrBackground = nullptr;  // the background is painted in the form's colour
    form.lpszClassName = kFormClassName;
    RegisterClassExW(&form);
}

void SetPlace(HWND control, const RECT& place) {
    MoveWindow(
        control, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

}  // namespace

Form1::Form1(HINSTANCE instance) {
    RegisterFormClass(instance, Proc);
    const std::wstring caption = WideFromUtf8(kCaption);
    // Made where it belongs, centred on the primary monitor, so that it has
    // that monitor's dpi from the start; and made in its size at the system's
    // dpi, which is the primary monitor's unless that changed since the
    // session began. Every control is made in its place too, rather than
    // moved there afterwards, which would cost the start a round of moves.
    const UINT systemDpi = SystemDpi();
    const RECT place = CentredOnPrimaryMonitor(systemDpi);
    hwnd_ = CreateWindowExW(kFormExStyle,
                            kFormClassName,
                            caption.c_str(),
                            kFormStyle,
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
    placement_.emplace(hwnd_, systemDpi);
    timers_.emplace(hwnd_);
    background_.emplace(hwnd_);
    copy_.emplace(hwnd_, *timers_);
    CreateKeys(instance);
    display_.emplace(
        hwnd_, kDisplayId, placement_->InPixels(kDisplayPlace), state_.Display, kDisplayMustFit);
    LayOut();
    // Last: every control exists before any screen reader's question is answered.
    announcer_.emplace(hwnd_, keys_, display_->handle(), state_.Display);

    Form_Load(state_);
    FollowState();
}

Form1::~Form1() {
    if (hwnd_ != nullptr) {
        Detach();
    }
}

// The window stays until the process ends (see OnClose), and messages may
// still reach it and its keys after this object is gone, while COM shuts
// down: from here on they go to the system's procedures alone, no timer
// ticks, and no control keeps a font about to be freed. (The screen readers'
// side and the icons let go of the window as they go.)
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
        const RECT place = placement_->InPixels(control.place);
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

// The focus on the first key, the tooltip (a window of its own), the names
// for screen readers (which set up COM) and the timers' clock library, each
// once no message waits. Until the first key has the focus the window holds
// it, and takes typed keys as well.
bool Form1::FinishWhileIdle() {
    switch (idleStep_++) {
        case 0:
            FocusFirstKey();
            return true;
        case 1:
            tooltip_.emplace(hwnd_, keys_);
            tooltip_->SetFont(font_.get());
            return true;
        case 2:
            announcer_->NameControlsOnce();
            return true;
        case 3:
            timers_->PrepareFineClock();
            MarkStartStep("after-shown");
            return false;
        default:
            return false;
    }
}

// The controls' fonts for the window's dpi and the desktop's message font.
void Form1::LayOut() {
    desktopFont_ = MessageFont(placement_->Dpi());
    OwnedFont font(CreateFontIndirectW(&desktopFont_));
    for (const HWND key : keys_) {
        SendMessageW(key, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    if (tooltip_) {
        tooltip_->SetFont(font.get());
    }
    font_ = std::move(font);  // the last font goes once no control shows it
    display_->SetDesktopFont(desktopFont_);
}

void Form1::MoveControls() {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        SetPlace(keys_[i], placement_->InPixels(kKeyControls[i].place));
    }
    display_->Move(placement_->InPixels(kDisplayPlace));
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
    announcer_->Follow(state_.Display);
    UpdateWindow(display_->handle());
    background_->Follow(
        state_.BackColor, keys_, placement_->FromDesignPixels(kButtonCornerPixelsAtDesignDpi));
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Keys typed while the window or any of its keys has the focus. True when handled.
bool Form1::HandleKeyboard(HWND from, UINT message, WPARAM wParam) {
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        MoveFocusAlongTabOrder(hwnd_, from, GetKeyState(VK_SHIFT) < 0);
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
            copy_->Start(WideFromUtf32(state_.Display.view()));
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
    if (const auto key = KeyWithControlId(LOWORD(wParam))) {
        Click(*key);
    }
}

void Form1::OnTimer(UINT_PTR id) {
    if (timers_->IsCopyRetry(id)) {
        copy_->TryAgain();
    } else if (const auto key = timers_->EndPressShown(id)) {
        SendMessageW(keys_[*key], BM_SETSTATE, FALSE, 0);
    } else {
        if (const auto row = timers_->RowDue(id, state_)) {
            kTimerHandlers[*row].tick(state_, *this);
        }
        FollowState();
    }
}

// Moving the focus to a key as the window first shows would draw that key
// at once, before the window could take a key; so it moves once the window
// is ready, unless the user has moved it already.
void Form1::FocusFirstKey() {
    if (focused_ == nullptr) {
        focused_ = keys_[0];
    }
    if (GetFocus() == hwnd_) {
        SetFocus(focused_);
    }
}

// The focus comes back to the control that had it when the window was left.
void Form1::OnActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        focused_ = focus != nullptr && IsChild(hwnd_, focus) ? focus : focused_;
    }
}

// The user's text size or message font: the keys and the display take the
// desktop's font anew, and the explosion texts are fitted to it again. Other
// settings leave the window as it is.
void Form1::OnSettingChange() {
    const LOGFONTW now = MessageFont(placement_->Dpi());
    if (std::memcmp(&now, &desktopFont_, sizeof now) != 0) {
        LayOut();
    }
}

// The places depend on the dpi alone, so a new font at the same dpi moves
// nothing; a new dpi moves every control and then the window.
void Form1::OnDpiChanged(UINT dpi, const RECT& suggested) {
    if (dpi != placement_->Dpi()) {
        placement_->TakeDpi(dpi);
        MoveControls();
    }
    LayOut();
    placement_->TakeSuggested(suggested);
}

// The program ends with its window: the message loop stops, and the system
// takes the window away as the process ends, at once. (Destroying it first
// makes Wine wait for a window manager that may not be there, a wait to be
// seen with the blast still shaking.)
void Form1::OnClose() {
    timers_->StopClocks();
    PostQuitMessage(0);
}

LRESULT CALLBACK
Form1::KeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* form = reinterpret_cast<Form1*>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, KeyProc, 0);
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
    if (form != nullptr && form->announcer_) {  // else still being made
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
            if (focused_ != nullptr) {  // else the window keeps it, see FocusFirstKey
                SetFocus(focused_);
            }
            return 0;
        case WM_SYSCOMMAND:
            if (!placement_->MayRun(wParam)) {
                return 0;
            }
            break;
        case WM_WINDOWPOSCHANGING:
            placement_->KeepSizeAndPlace(*reinterpret_cast<WINDOWPOS*>(lParam));
            break;
        case WM_GETMINMAXINFO:
            placement_->LimitSize(*reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case Placement::kUnmaximise:
            placement_->Unmaximise();
            return 0;
        case WM_SETTINGCHANGE:
            OnSettingChange();
            break;
        case WM_THEMECHANGED:
            LayOut();
            break;
        case WM_GETDPISCALEDSIZE:
            *reinterpret_cast<SIZE*>(lParam) = OuterSizeAt(static_cast<UINT>(wParam));
            return TRUE;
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
