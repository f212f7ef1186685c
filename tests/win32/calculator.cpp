/*
 * Starts the program under test, finds its window and works it from outside. Messages to controls
 * go through Send, whose time limit turns a window that hangs into an exception, while typed keys
 * go through the system's input and so need the window in the foreground first. Start fills
 * process_ and window_, on which the other Calculator methods rest. The waiting helpers poll
 * through WaitUntil and hand back the last value read, leaving the verdict to the test. ScreenShot
 * copies pixels off the screen for InkOf to measure, and main runs the tests.
 */
#include "calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace plomvar::wintest {

namespace {

// The exception text in Send spells this out as "5 s", so the two change together.
constexpr UINT kSendTimeoutMs = 5000;
// Counts the first try too, so a refused start is repeated at most twice.
constexpr int kStartAttempts = 3;

// Travels through the LPARAM of EnumWindows: processId goes in, and found comes back, still null
// if no window matched.
struct Search {
    DWORD processId;
    HWND found;
};

// A shown top-level window of the calculator's class and caption "Plomvar" of this process.
BOOL CALLBACK FindForm(HWND window, LPARAM searchAddress) {
    auto* search = reinterpret_cast<Search*>(searchAddress);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // TextOf comes last because it sends a message: windows of other processes are never asked, so
    // one that hangs cannot make Send throw here.
    if (owner == search->processId && IsWindowVisible(window) &&
        ClassOf(window) == kFormClassName && TextOf(window) == L"Plomvar") {
        search->found = window;
        // FALSE ends the enumeration, which keeps the first match.
        return FALSE;
    }
    return TRUE;
}

// "error 8: Not enough memory resources are available to process this command."
std::string SystemErrorText(DWORD error) {
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is the address of a pointer, hence
    // the cast; the system allocates the text, and LocalFree must release it.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr,
        error,
        MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<char*>(&text),
        0,
        nullptr);
    std::string said = "error " + std::to_string(error);
    // Without a text for the code nothing was allocated, and the result is just "error 8".
    if (length > 0) {
        std::string message(text, length);
        LocalFree(text);
        // System messages end in a line break, which would split the sentence this text is put
        // into.
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
            message.pop_back();
        }
        said += ": " + message;
    }
    return said;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // Zero here means that the call failed or timed out; the window's own answer, which may well
    // be 0, arrives in result.
    if (SendMessageTimeoutW(
            window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) == 0) {
        throw std::runtime_error("the window did not answer a message within 5 s");
    }
    return static_cast<LRESULT>(result);
}

}  // namespace

INPUT KeyInput(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    // Without the extended flag these scan codes mean keys of the numeric pad: Left, for one,
    // shares its code with the pad's 4.
    const bool extended = virtualKey == VK_DELETE || virtualKey == VK_INSERT ||
                          virtualKey == VK_HOME || virtualKey == VK_END || virtualKey == VK_PRIOR ||
                          virtualKey == VK_NEXT || virtualKey == VK_LEFT ||
                          virtualKey == VK_RIGHT || virtualKey == VK_UP || virtualKey == VK_DOWN;
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

void SendAll(std::vector<INPUT> inputs) {
    // A single call keeps other input from slipping in between a key's press and its release.
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) {
        throw std::runtime_error("SendInput did not take every key");
    }
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The true value depends on main having made the process dpi-aware; an unaware one may be told 96
// whatever the screen has.
int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

const DpiFacts& FactsAt(int dpi) {
    // Static, so the returned reference stays valid. At 120 dpi a pixel is 12 twips: 2055 / 12 =
    // 171.25 gives 171, 2295 / 12 = 191.25 gives 191, 100 / 12 = 8.33 gives 8, and a 32-pixel icon
    // grows by 120 / 96 to 40.
    static constexpr DpiFacts kKnown[] = {
        {96, {137, 153}, 7, 32, 16}, {120, {171, 191}, 8, 40, 20}, {144, {206, 230}, 10, 48, 24}};
    for (const DpiFacts& facts : kKnown) {
        if (facts.dpi == dpi) {
            return facts;
        }
    }
    throw std::runtime_error("a dpi that these tests do not know");
}

const DpiFacts& Expected() {
    const wchar_t* asked = _wgetenv(L"EXPECTED_DPI");
    // Unset means 96; a value that is not a number becomes 0 in _wtoi, which FactsAt refuses with
    // an exception.
    return FactsAt(asked != nullptr ? _wtoi(asked) : 96);
}

std::wstring ProgramPath() {
    const wchar_t* path = _wgetenv(L"PLOMVAR_EXE");
    if (path == nullptr || *path == 0) {
        throw std::runtime_error("PLOMVAR_EXE does not name the program to test");
    }
    return path;
}

RECT WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT ClientRectOnScreen(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    // The rectangle is passed as two points, its top left and bottom right corners, and both are
    // moved from client to screen coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window) {
    // Asked for with room to spare, since the text may grow between a question
    // of its length and the question of the text itself.
    for (std::size_t room = 256;; room *= 2) {
        std::wstring text(room, L'\0');
        const auto copied = static_cast<std::size_t>(
            Send(window, WM_GETTEXT, room, reinterpret_cast<LPARAM>(text.data())));
        // The count leaves out the terminating null and is cut to room - 1. So 255 characters in a
        // room of 256 may be a truncated text, and the loop asks again with 512; only a shorter
        // count proves the text whole.
        if (copied + 1 < room) {
            text.resize(copied);
            return text;
        }
    }
}

std::wstring KeptTextOf(HWND window) {
    for (std::size_t size = 256;; size *= 2) {
        std::wstring text(size, L'\0');
        const int copied = InternalGetWindowText(window, text.data(), static_cast<int>(size));
        // The same test for a cut text as in TextOf; a count of 0 ends the loop at once with an
        // empty text.
        if (static_cast<std::size_t>(copied) + 1 < size) {
            text.resize(static_cast<std::size_t>(copied));
            return text;
        }
    }
}

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) {
        return L"(the clipboard is busy)";
    }
    // The handle stays the clipboard's property: it is locked and copied, not freed, and the copy
    // must be made before CloseClipboard. Without Unicode text the result is empty.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

std::wstring WaitForClipboard(std::initializer_list<std::wstring_view> texts) {
    std::wstring text;
    // The outcome of the wait is dropped, since the returned text tells it. A busy clipboard reads
    // as its placeholder text, which normally matches nothing, so polling goes on.
    WaitUntil(
        [&] {
            text = ClipboardText();
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        },
        milliseconds(5000));
    return text;
}

bool PutOnClipboard(const std::wstring& text) {
    // Room for the terminating null too: "12" takes 3 * 2 = 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(data), text.c_str(), bytes);
    GlobalUnlock(data);
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) {
        // Until SetClipboardData takes the memory over it belongs to this function, so giving up
        // must free it.
        GlobalFree(data);
        return false;
    }
    EmptyClipboard();
    // From here the system owns the memory, which is why the successful path does not free it.
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
    return true;
}

Calculator::Calculator() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    Start(startup);
}

Calculator::Calculator(WORD showCommand) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag the system ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showCommand;
    Start(startup);
}

Calculator::Calculator(const std::function<void(DWORD thread)>& beforeItRuns) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    Start(startup, beforeItRuns);
}

void Calculator::Start(STARTUPINFOW startup,
                       const std::function<void(DWORD thread)>& beforeItRuns) {
    const std::wstring path = ProgramPath();
    // The default argument makes an empty function, which tests false, so only a caller with
    // something to do gets a suspended start.
    const DWORD flags = beforeItRuns ? CREATE_SUSPENDED : 0;
    // Under Wine the new process is forked and mapped by Wine itself, and a
    // busy machine now and then refuses that; none of the program's own code
    // has run when CreateProcess answers, so a refused start is tried again,
    // saying so, and a program that cannot be started fails every try.
    for (int attempt = 1;; ++attempt) {
        // CreateProcessW may write into the command line, so each try builds a fresh one; the
        // quotes keep a path with spaces in one argument.
        std::wstring commandLine = L"\"" + path + L"\"";
        if (CreateProcessW(path.c_str(),
                           commandLine.data(),
                           nullptr,
                           nullptr,
                           FALSE,
                           flags,
                           nullptr,
                           nullptr,
                           &startup,
                           &process_)) {
            break;
        }
        const std::string why = "the system refused to start the program named by PLOMVAR_EXE (" +
                                SystemErrorText(GetLastError()) + ")";
        if (attempt == kStartAttempts) {
            throw std::runtime_error(why + ", " + std::to_string(kStartAttempts) + " times");
        }
        std::fprintf(stderr, "%s; starting it again\n", why.c_str());
    }
    if (beforeItRuns) {
        // The main thread has not run yet, so whatever is set on it here is in place before the
        // first window is made.
        beforeItRuns(process_.dwThreadId);
        ResumeThread(process_.hThread);
    }
    Search search{process_.dwProcessId, nullptr};
    const bool shown = WaitUntil([&] {
        EnumWindows(FindForm, reinterpret_cast<LPARAM>(&search));
        // A process that ends early stops the wait at once instead of using up all of kPatience;
        // window_ is then null and the check below throws.
        return search.found != nullptr || HasEnded();
    });
    window_ = search.found;
    if (!shown || window_ == nullptr) {
        throw std::runtime_error(
            "no window of the calculator's class captioned \"Plomvar\" was shown");
    }
}

Calculator::~Calculator() {
    if (!HasEnded()) {
        TerminateProcess(process_.hProcess, 1);
        // TerminateProcess returns before the process is gone; the wait keeps it from overlapping
        // with the next test's, for up to 5 s.
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

HWND Calculator::Display() const { return Control(kDisplayId); }

HWND Calculator::Control(int id) const { return GetDlgItem(window_, id); }

HWND Calculator::Key(std::wstring_view caption) const {
    // A view need not end in a null, which FindWindowExW relies on, hence the copy.
    const std::wstring text(caption);
    return FindWindowExW(window_, nullptr, L"Button", text.c_str());
}

std::wstring Calculator::WaitForDisplay(std::wstring_view text, milliseconds timeout) const {
    std::wstring shown;
    WaitUntil(
        [&] {
            // Each poll sends WM_GETTEXT, so a window that hangs ends the wait with Send's
            // exception.
            shown = DisplayText();
            return shown == text;
        },
        timeout);
    return shown;
}

void Calculator::Click(std::wstring_view caption) const {
    HWND key = Key(caption);
    if (key == nullptr) {
        throw std::runtime_error("no key captioned \"" +
                                 std::string(caption.begin(), caption.end()) + "\"");
    }
    Send(key, BM_CLICK, 0, 0);
}

void Calculator::ClickAll(std::wstring_view captions) const {
    std::size_t start = 0;
    while (start < captions.size()) {
        std::size_t end = captions.find(L' ', start);
        if (end == std::wstring_view::npos) {
            end = captions.size();
        }
        // Skips the empty pieces between repeated spaces. For "7 +" the pieces are 0 to 1 and 2 to
        // 3; start then becomes 4, past the size of 3, and the loop ends.
        if (end > start) {
            Click(captions.substr(start, end - start));
        }
        start = end + 1;
    }
}

void Calculator::Activate() const {
    const bool active = WaitUntil(
        [&] {
            // The system may refuse the foreground to a caller, so the request is repeated until
            // GetForegroundWindow confirms it.
            SetForegroundWindow(window_);
            return GetForegroundWindow() == window_;
        },
        milliseconds(5000));
    if (!active) {
        throw std::runtime_error("the window did not come to the foreground");
    }
}

void Calculator::Type(std::wstring_view characters) const {
    Activate();
    std::vector<INPUT> inputs;
    for (const wchar_t character : characters) {
        const SHORT scan = VkKeyScanW(character);
        // Thrown before anything is sent, because the inputs are only collected in this loop:
        // either the whole text is typed or none of it.
        if (scan == -1) {
            throw std::runtime_error("the keyboard layout cannot type a character asked for");
        }
        // The low byte is the key and bit 0 of the high byte is Shift. On a US layout '*' gives
        // the key 8 with Shift, so four inputs follow: Shift down, 8 down, 8 up, Shift up.
        const WORD key = LOBYTE(scan);
        const bool shift = (HIBYTE(scan) & 1) != 0;
        if (shift) {
            inputs.push_back(KeyInput(VK_SHIFT, false));
        }
        inputs.push_back(KeyInput(key, false));
        inputs.push_back(KeyInput(key, true));
        if (shift) {
            inputs.push_back(KeyInput(VK_SHIFT, true));
        }
    }
    SendAll(inputs);
}

void Calculator::Press(WORD virtualKey, WORD held) const {
    Activate();
    std::vector<INPUT> inputs;
    if (held != 0) {
        inputs.push_back(KeyInput(held, false));
    }
    inputs.push_back(KeyInput(virtualKey, false));
    inputs.push_back(KeyInput(virtualKey, true));
    // The held key is let go last, so that it is down for the whole stroke and does not stay down
    // for later input.
    if (held != 0) {
        inputs.push_back(KeyInput(held, true));
    }
    SendAll(inputs);
}

HWND Calculator::Focused() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus would know only the calling thread's focus, so the window's thread is asked about
    // instead. Null if no control there has it.
    GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info);
    return info.hwndFocus;
}

std::optional<DWORD> Calculator::CloseAndWait(milliseconds timeout) {
    // Posted, not sent, so the time limit covers the whole way to the process's end. After a
    // timeout the process still runs, and the destructor ends it.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) !=
        WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    return status;
}

bool Calculator::HasEnded() const {
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
}

// The size of pixels_ is computed from width_ and height_, so those two must stay declared before
// it.
ScreenShot::ScreenShot(const RECT& area)
    : width_(area.right - area.left),
      height_(area.bottom - area.top),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, screen, area.left, area.top, SRCCOPY);
    // GDI may still hold the copy in its batch; it must be carried out before the bitmap's memory
    // is read directly.
    GdiFlush();
    const auto* source = static_cast<const DWORD*>(bits);
    // Rows of 32-bit pixels have no padding, so the bitmap is one unbroken run of width * height
    // values.
    pixels_.assign(source, source + pixels_.size());
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

COLORREF ScreenShot::At(int x, int y) const {
    // The caller keeps x below Width() and y below Height(), neither negative; nothing is checked
    // here.
    const DWORD pixel = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(x)];
    // COLORREF has red in its lowest byte, the reverse of the stored order: 0x00FF8000 becomes
    // RGB(255, 128, 0), which is 0x000080FF.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

Ink InkOf(const ScreenShot& shot) {
    // Ink is anything clearly darker than the white paper; anti-aliased edges count.
    const auto isInk = [](COLORREF c) {
        return GetRValue(c) < 192 || GetGValue(c) < 192 || GetBValue(c) < 192;
    };
    // Start values beyond both edges, so the first ink pixel replaces both, and right stays -1 on
    // blank paper.
    int left = shot.Width(), right = -1;
    for (int y = 0; y < shot.Height(); ++y) {
        for (int x = 0; x < shot.Width(); ++x) {
            if (isInk(shot.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (right < 0) {
        return {false, shot.Width(), shot.Width()};
    }
    // With a width of 137 and ink in columns 100 to 130, the gaps are 100 on the left and 137 - 1
    // - 130 = 6 on the right.
    return {true, left, shot.Width() - 1 - right};
}

}  // namespace plomvar::wintest

// The test process is dpi-aware, so that it reads the calculator's places in
// real pixels on a Windows that would scale an unaware program.
int main(int argc, char** argv) {
    // Must come before anything that makes a window or asks for places or the dpi.
    SetProcessDPIAware();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
