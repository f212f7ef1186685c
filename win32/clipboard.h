#pragma once

#include <windows.h>

#include <string>

#include "win32/form_timers.h"

namespace plomvar {

// Puts `text` on the clipboard as Unicode text, owned by `owner`; false if
// the clipboard could not be had (another program holding it open).
bool CopyToClipboard(HWND owner, const std::wstring& text);

// A copy to the clipboard that waits its turn: another program may hold the
// clipboard open for a moment, so the copy is tried again on a timer, the
// window answering meanwhile, and given up with a beep, as a refused key, if
// the clipboard stays taken. A new copy replaces one still waiting.
class ClipboardCopy {
  public:
    ClipboardCopy(HWND owner, FormTimers& timers) : owner_(owner), timers_(timers) {}

    void Start(std::wstring text);
    void TryAgain();  // when the timers' copy retry falls due

  private:
    void Try();
    void End();

    HWND owner_;
    FormTimers& timers_;
    std::wstring text_;
    int tries_ = 0;
};

}  // namespace plomvar
