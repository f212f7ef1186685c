/*
 * Places text on the Windows clipboard and repeats a failed attempt on a timer. Start and TryAgain
 * both lead to Try, which ends the copy on success or after the last attempt and otherwise sets
 * the timer; tries_ above zero marks a copy as waiting.
 */
#include "win32/clipboard.h"

#include <cstring>

namespace plomvar {

bool CopyToClipboard(HWND owner, const std::wstring& text) {
    // CF_UNICODETEXT needs the terminating null, hence the one more: "12" takes 3 * 2 = 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) {
        return false;
    }
    void* const copy = GlobalLock(memory);
    if (copy == nullptr) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(copy, text.c_str(), bytes);
    GlobalUnlock(memory);
    if (OpenClipboard(owner) == FALSE) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!taken) {
        GlobalFree(memory);  // the clipboard owns it only once it took it
    }
    CloseClipboard();
    return taken;
}

}  // namespace plomvar

namespace plomvar {
namespace {

constexpr UINT kRetryMs = 20;
constexpr int kTries = 50;  // about a second in all

}  // namespace

void ClipboardCopy::Start(std::wstring text) {
    text_ = std::move(text);
    tries_ = 0;
    timers_.StopCopyRetry();
    Try();
}

void ClipboardCopy::TryAgain() {
    if (tries_ > 0) {  // a copy is waiting
        Try();
    }
}

void ClipboardCopy::Try() {
    if (CopyToClipboard(owner_, text_)) {
        End();
    } else if (++tries_ < kTries) {
        // Failures 1 to 49 come here and the 50th gives up: 49 * 20 = 980 ms of waiting.
        timers_.StartCopyRetry(kRetryMs);
    } else {
        End();
        MessageBeep(MB_OK);
    }
}

void ClipboardCopy::End() {
    timers_.StopCopyRetry();
    text_.clear();
    tries_ = 0;
}

}  // namespace plomvar
