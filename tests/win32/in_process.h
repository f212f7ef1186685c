#pragma once

// Tests that need something done inside plomvar.exe's own process hook
// in_process_hook.dll (beside the test program) into its window's thread and
// ask for it with a registered message.

#include <windows.h>

#include "calculator.h"

namespace plomvar::wintest {

class InProcessHook {
  public:
    explicit InProcessHook(const Calculator& calculator);
    ~InProcessHook();
    InProcessHook(const InProcessHook&) = delete;
    InProcessHook& operator=(const InProcessHook&) = delete;

    // Why the hook could not be set, or null when it is.
    const char* Failure() const { return failure_; }
    // Asks for `what` (a registered message's name) with `wParam`; returns once done.
    void Ask(const wchar_t* what, WPARAM wParam) const;

  private:
    HWND window_;
    HMODULE library_ = nullptr;
    HHOOK hook_ = nullptr;
    const char* failure_ = nullptr;
};

}  // namespace plomvar::wintest
