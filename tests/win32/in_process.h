#pragma once

// Tests that need something done inside plomvar.exe's own process hook
// in_process_hook.dll (beside the test program) into its window's thread and
// ask for it with a registered message.

#include <windows.h>

#include <optional>
#include <vector>

#include "calculator.h"

namespace plomvar::wintest {

class InProcessHook {
  public:
    // What the hook sees of the window's thread: the messages sent to its
    // windows, for the questions below, or those it takes from its queue, to
    // keep the time of its ticks (posted ones only, so that it costs nothing
    // while the window paints).
    enum class Sees { Sent, Taken };
    // Hooked into the running program's window thread.
    explicit InProcessHook(const Calculator& calculator, Sees sees = Sees::Sent);
    // Hooked into `thread` (of a program started suspended), so that it sees
    // the window being made; Ask needs `window` set first.
    explicit InProcessHook(DWORD thread);
    ~InProcessHook();
    InProcessHook(const InProcessHook&) = delete;
    InProcessHook& operator=(const InProcessHook&) = delete;

    // Why the hook could not be set, or null when it is.
    const char* Failure() const { return failure_; }
    void SetWindow(HWND window) { window_ = window; }
    // Asks for `what` (a registered message's name) with `wParam`; returns once done.
    void Ask(const wchar_t* what, WPARAM wParam) const;
    // Asks for `what`, which posts `answer` (a registered message's name) to
    // this thread as it is done; the answer, if it came.
    std::optional<MSG> AskForAnswer(const wchar_t* what, const wchar_t* answer) const;
    // The same for a question answered with any number of messages.
    std::vector<MSG> AskForAnswers(const wchar_t* what, const wchar_t* answer) const;

  private:
    void Hook(DWORD thread, Sees sees = Sees::Sent);

    HWND window_ = nullptr;
    HMODULE library_ = nullptr;
    HHOOK hook_ = nullptr;
    const char* failure_ = nullptr;
};

}  // namespace plomvar::wintest
