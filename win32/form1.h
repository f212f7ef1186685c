#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "engine/form_state.h"
#include "launch/handler_table.h"
#include "launch/window_frame.h"
#include "win32/announcer.h"
#include "win32/clipboard.h"
#include "win32/display_label.h"
#include "win32/form_background.h"
#include "win32/form_timers.h"
#include "win32/gdi.h"
#include "win32/placement.h"
#include "win32/tooltip.h"

namespace plomvar {

// The calculator's one window. It owns the state, binds every click, typed
// key and timer tick to its handler and brings the window up to the state
// after each one. Its window procedure only hands each message to the member
// that handles it; where the window stands (placement.h), what screen
// readers hear (announcer.h) and the clipboard (clipboard.h) are in classes
// of their own.
class Form1 : private WindowFrame {
  public:
    explicit Form1(HINSTANCE instance);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    HWND handle() const { return hwnd_; }

    // What a first look at the window does not need, done a piece at a time
    // while no message waits, so that a key is never kept waiting for more
    // than one piece; false once all is done.
    bool FinishWhileIdle();

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK
    KeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    // The window's messages; nullopt for those the system's procedure handles.
    std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleKeyboard(HWND from, UINT message, WPARAM wParam);

    float Left() const override { return placement_->LeftTwips(); }
    float Top() const override { return placement_->TopTwips(); }
    void Move(float left, float top) override { placement_->MoveTwips(left, top); }

    // Making the window.
    void CreateKeys(HINSTANCE instance);
    // The controls' places and fonts at the window's dpi.
    void LayOut();
    void MoveControls();
    void Detach();

    // What users and the system do.
    void OnCommand(WPARAM wParam);
    void OnTimer(UINT_PTR id);
    void FocusFirstKey();
    void OnActivate(WPARAM wParam);
    void OnSettingChange();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnClose();

    // After a key or a tick.
    void Click(std::size_t key);
    void ShowPressed(std::size_t key);
    void AfterKey(KeyResult result);
    void FollowState();

    HWND hwnd_ = nullptr;
    FormState state_;
    std::optional<Placement> placement_;
    std::optional<DisplayLabel> display_;
    std::array<HWND, kKeyCount> keys_{};
    std::optional<Tooltip> tooltip_;
    HWND focused_ = nullptr;  // the control that had the focus when the window lost it
    std::optional<FormTimers> timers_;
    std::optional<FormBackground> background_;
    std::optional<ClipboardCopy> copy_;
    std::optional<Announcer> announcer_;
    LOGFONTW desktopFont_{};  // the desktop's message font that the controls show
    OwnedFont font_;
    int idleStep_ = 0;  // how much of FinishWhileIdle is done
};

}  // namespace plomvar
