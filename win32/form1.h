#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "engine/form_state.h"
#include "launch/handler_table.h"
#include "launch/window_frame.h"
#include "win32/accessibility.h"
#include "win32/display.h"
#include "win32/form_background.h"
#include "win32/form_timers.h"
#include "win32/gdi.h"
#include "win32/tooltip.h"

namespace plomvar {

// The calculator's one window. It owns the state, binds every click, typed
// key and timer tick to its handler and brings the window up to the state
// after each one. Its window procedure only hands each message to the member
// that handles it.
class Form1 : private WindowFrame {
  public:
    explicit Form1(HINSTANCE instance);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    HWND handle() const { return hwnd_; }

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK
    KeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    // The window's messages; nullopt for those the system's procedure handles.
    std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleKeyboard(HWND from, UINT message, WPARAM wParam);

    float Left() const override;
    float Top() const override;
    void Move(float left, float top) override;

    // Making the window and what it needs once it shows.
    void CreateKeys(HINSTANCE instance);
    void AfterShown();
    void NameControlsOnce();
    // Twips to pixels at `dpi`: the client area, the controls, the fonts, the icons.
    void LayOut(UINT dpi);
    void MoveControls();
    void LoadIcons(UINT dpi);
    void CentreOnPrimaryMonitor();
    void Detach();

    // What users and the system do.
    void OnCommand(WPARAM wParam);
    void OnTimer(UINT_PTR id);
    void OnActivate(WPARAM wParam);
    bool RefuseMaximise(WPARAM command) const;
    void KeepSizeAndPlace(WINDOWPOS& asked);
    void OnSettingChange();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnClose();

    // After a key or a tick.
    void Click(std::size_t key);
    void ShowPressed(std::size_t key);
    void AfterKey(KeyResult result);
    void FollowState();
    void Announce();
    void CopyDisplay();
    void TryCopy();

    HWND hwnd_ = nullptr;
    FormState state_;
    std::optional<Display> display_;
    std::array<HWND, kKeyCount> keys_{};
    std::optional<Tooltip> tooltip_;
    HWND focused_ = nullptr;  // the control that had the focus when the window lost it
    std::optional<AccessibleNames> names_;
    std::optional<FormTimers> timers_;
    std::optional<FormBackground> background_;
    UINT dpi_ = 96;
    LOGFONTW desktopFont_{};  // the desktop's message font that the controls show
    OwnedFont font_;
    OwnedIcon bigIcon_, smallIcon_;
    std::u32string spoken_;  // the display's name as screen readers have it
    std::wstring copying_;   // the text being copied while the clipboard is taken
    int copyTries_ = 0;
};

}  // namespace plomvar
