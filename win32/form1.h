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
#include "win32/fine_clock.h"

namespace plomvar {

// The calculator's one window. It owns the state, binds every click, typed
// key and timer tick to its handler and shows the state after each one.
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
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleKeyboard(HWND from, UINT message, WPARAM wParam);

    float Left() const override;
    float Top() const override;
    void Move(float left, float top) override;

    void CreateKeys(HINSTANCE instance);
    void CreateTooltip(HINSTANCE instance);
    void AfterShown();
    void Name();
    void LayOut(UINT dpi);
    void CentreOnPrimaryMonitor();
    void Click(std::size_t key);
    void ShowPressed(std::size_t key);
    void Tick(UINT_PTR timer);
    void AfterKey(KeyResult result);
    void ShowTimers();
    void ShowState();
    void Announce();
    void ShowColour();
    void CopyDisplay();
    void TryCopy();
    void Detach();
    void PaintBackground(HDC dc) const;

    HWND hwnd_ = nullptr;
    FormState state_;
    std::optional<Display> display_;
    std::array<HWND, kKeyCount> keys_{};
    HWND tooltip_ = nullptr;
    HWND focused_ = nullptr;  // the control that had the focus when the window lost it
    std::optional<AccessibleNames> names_;
    UINT dpi_ = 96;
    LOGFONTW desktopFont_{};  // the desktop's message font that the controls show
    HFONT font_ = nullptr;
    HBRUSH background_ = nullptr;
    Colour shownColour_ = FormColour;
    std::array<bool, kTimerCount> running_{};  // by the lead row of each clock
    FineClock fineClock_;                      // the system's clock, fine while a timer runs
    std::u32string spoken_;                    // the display's name as screen readers have it
    std::wstring copying_;                     // the text being copied while the clipboard is taken
    int copyTries_ = 0;
};

}  // namespace plomvar
