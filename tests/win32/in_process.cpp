/*
 * Sets a hook from the library on the window's thread, puts questions to it as sent messages and
 * collects the answers posted to the asking thread's own queue. A failed step leaves hook_ null
 * and failure_ set, and the destructor releases only what was obtained.
 */
#include "in_process.h"

namespace plomvar::wintest {

InProcessHook::InProcessHook(const Calculator& calculator, Sees sees)
    : window_(calculator.Window()) {
    Hook(GetWindowThreadProcessId(window_, nullptr), sees);
}

InProcessHook::InProcessHook(DWORD thread) { Hook(thread); }

void InProcessHook::Hook(DWORD thread, Sees sees) {
    library_ = LoadLibraryW(L"in_process_hook.dll");
    if (library_ == nullptr) {
        failure_ = "in_process_hook.dll could not be loaded";
        return;
    }
    const bool sent = sees == Sees::Sent;
    const auto proc = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(library_, sent ? "InProcessHook" : "TickHook")));
    // An export that is not found ends in the same failure as a refused hook.
    hook_ = proc != nullptr
                ? SetWindowsHookExW(sent ? WH_CALLWNDPROC : WH_GETMESSAGE, proc, library_, thread)
                : nullptr;
    if (hook_ == nullptr) {
        failure_ = "the hook could not be set on the calculator's thread";
    }
}

InProcessHook::~InProcessHook() {
    // Unhooked before the library is freed, as the hook's procedure lies in it.
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
    }
    if (library_ != nullptr) {
        FreeLibrary(library_);
    }
}

void InProcessHook::Ask(const wchar_t* what, WPARAM wParam) const {
    DWORD_PTR ignored = 0;
    // A timeout after 5 s goes unreported; to AskForAnswers it looks like a question without
    // answers.
    SendMessageTimeoutW(
        window_, RegisterWindowMessageW(what), wParam, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

std::optional<MSG> InProcessHook::AskForAnswer(const wchar_t* what, const wchar_t* answer) const {
    const std::vector<MSG> answers = AskForAnswers(what, answer);
    if (answers.empty()) {
        return std::nullopt;
    }
    return answers.front();
}

std::vector<MSG> InProcessHook::AskForAnswers(const wchar_t* what, const wchar_t* answer) const {
    MSG read{};
    PeekMessageW(&read, nullptr, 0, 0, PM_NOREMOVE);  // a queue for the answers
    Ask(what, GetCurrentThreadId());
    // Posted while the window handled the question, so here already.
    const UINT answered = RegisterWindowMessageW(answer);
    std::vector<MSG> answers;
    // Read in the order posted, which keeps the two messages of one tick side by side.
    while (PeekMessageW(&read, nullptr, answered, answered, PM_REMOVE) != FALSE) {
        answers.push_back(read);
    }
    return answers;
}

}  // namespace plomvar::wintest
