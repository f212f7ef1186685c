/*
 * Runs a small visible window on a thread of its own, which handles its messages while the test
 * thread waits. The constructor returns once the window's handle is published; from then on the
 * window procedure counts key releases in an atomic that the test thread can read. The destructor
 * asks the window to close and joins the thread.
 */
#include "tests/win32/monkey/other_window.h"

#include <stdexcept>

#include "tests/win32/monkey/timing.h"

namespace plomvar::wintest {

namespace {

constexpr int kOtherSize = 8;

}  // namespace

OtherWindow::OtherWindow() {
    thread_ = std::thread([this] { Run(); });
    const auto made = [this] { return window_.load() != nullptr; };
    if (!WaitUntil(made, kAnswer)) {
        throw std::runtime_error("the other window was not made");
    }
}

OtherWindow::~OtherWindow() {
    // Posted because only the thread that made a window may destroy it. DefWindowProcW answers
    // WM_CLOSE by destroying the window, and WM_DESTROY then posts the quit that ends the loop in
    // Run, without which join would not return.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
}

LRESULT CALLBACK OtherWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive during CreateWindowExW, before Run has stored the pointer.
    auto* self = reinterpret_cast<OtherWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_KEYUP && self != nullptr) {
        ++self->keysUp_;
    } else if (message == WM_DESTROY) {
        PostQuitMessage(0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void OtherWindow::Run() {
    WNDCLASSW type{};
    type.lpfnWndProc = Proc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"PlomvarMonkeyOther";
    RegisterClassW(&type);
    // Shown all along in the screen's corner, where the calculator is never
    // dragged: hiding a top-level window makes Wine wait for a window
    // manager, which the tests' X server does not have.
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW,
                                        type.lpszClassName,
                                        L"Another program",
                                        WS_POPUP | WS_VISIBLE,
                                        GetSystemMetrics(SM_CXSCREEN) - kOtherSize,
                                        GetSystemMetrics(SM_CYSCREEN) - kOtherSize,
                                        kOtherSize,
                                        kOtherSize,
                                        nullptr,
                                        nullptr,
                                        type.hInstance,
                                        nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Published after the pointer is stored, so whoever sees the handle has a window that already
    // counts.
    window_ = window;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace plomvar::wintest
