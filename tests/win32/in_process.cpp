/*
 * Sets the hook procedure of in_process_hook.dll on the calculator's window thread and talks to it
 * in registered messages sent to the window. A failed setup is only noted in failure_, so tests
 * check Failure() before asking. Answers come back as messages posted to the asking thread, whose
 * id AskForAnswer sends along.
 */
#include "in_process.h"

namespace plomvar::wintest {

InProcessHook::InProcessHook(const Calculator& calculator) : window_(calculator.Window()) {
    Hook(GetWindowThreadProcessId(window_, nullptr));
}

// No window is known yet; SetWindow must supply one before anything is asked.
InProcessHook::InProcessHook(DWORD thread) { Hook(thread); }

void InProcessHook::Hook(DWORD thread) {
    library_ = LoadLibraryW(L"in_process_hook.dll");
    if (library_ == nullptr) {
        failure_ = "in_process_hook.dll could not be loaded";
        return;
    }
    const auto proc = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(library_, "InProcessHook")));
    hook_ = proc != nullptr ? SetWindowsHookExW(WH_CALLWNDPROC, proc, library_, thread) : nullptr;
    if (hook_ == nullptr) {
        failure_ = "the hook could not be set on the calculator's thread";
    }
}

InProcessHook::~InProcessHook() {
    if (hook_ != nullptr) {
        // Unhooked before the library is freed, since the hook's procedure lies in it.
        UnhookWindowsHookEx(hook_);
    }
    if (library_ != nullptr) {
        FreeLibrary(library_);
    }
}

void InProcessHook::Ask(const wchar_t* what, WPARAM wParam) const {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(
        window_, RegisterWindowMessageW(what), wParam, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

std::optional<MSG> InProcessHook::AskForAnswer(const wchar_t* what, const wchar_t* answer) const {
    MSG read{};
    PeekMessageW(&read, nullptr, 0, 0, PM_NOREMOVE);  // a queue for the answer
    Ask(what, GetCurrentThreadId());
    // Posted while the window handled the question, so here already.
    const UINT answered = RegisterWindowMessageW(answer);
    if (PeekMessageW(&read, nullptr, answered, answered, PM_REMOVE) == FALSE) {
        return std::nullopt;
    }
    return read;
}

}  // namespace plomvar::wintest
