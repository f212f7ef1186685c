#include "in_process.h"

namespace plomvar::wintest {

InProcessHook::InProcessHook(const Calculator& calculator)
    : window_(calculator.Window()), library_(LoadLibraryW(L"in_process_hook.dll")) {
    if (library_ == nullptr) {
        failure_ = "in_process_hook.dll could not be loaded";
        return;
    }
    const auto proc = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(library_, "InProcessHook")));
    const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
    hook_ = proc != nullptr ? SetWindowsHookExW(WH_CALLWNDPROC, proc, library_, thread) : nullptr;
    if (hook_ == nullptr) {
        failure_ = "the hook could not be set on the calculator's thread";
    }
}

InProcessHook::~InProcessHook() {
    if (hook_ != nullptr) {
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

}  // namespace plomvar::wintest
