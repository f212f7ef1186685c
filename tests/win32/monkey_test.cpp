// A random user on the real plomvar.exe: long seeded runs of clicks, typed
// and held keys, copies, Tab and Space, visits to another window, waits,
// drags, a screen reader's questions, changes of dpi and closes, driven from
// outside as a user and Windows would drive them. After every action the
// window must show what the engine shows on the same keys: the display, the
// colour, the place and the size, answering within a bound. The timers'
// ticks cannot be seen from outside, so the engine ticks as often as the time
// that passed allows until it agrees (monkey::Explain). A failing run is
// shrunk by replaying parts of it on fresh windows and printed as a line that
// kKeptRuns below takes as it is.

#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calculator.h"
#include "form/design.h"
#include "in_process.h"
#include "launch/handler_table.h"
#include "tests/key_script.h"
#include "tests/monkey/actions.h"
#include "tests/monkey/model.h"
#include "tests/monkey/shrink.h"
#include "win32/wide_text.h"

namespace plomvar::wintest {
namespace {

using monkey::Act;
using monkey::Action;
using monkey::Model;
using monkey::Seen;

// What a run drives and how often. A screen reader's press (Act::Press) is
// left out: under Wine the system's accessible object of a button does not
// carry out its default action, so it would test nothing here.
constexpr monkey::Mix kMix[] = {{Act::Click, 8},
                                {Act::Type, 5},
                                {Act::Hold, 1},
                                {Act::Copy, 1},
                                {Act::Tab, 1},
                                {Act::BackTab, 1},
                                {Act::Space, 1},
                                {Act::Away, 1},
                                {Act::Wait, 12},
                                {Act::Drag, 2},
                                {Act::Reader, 1},
                                {Act::Rescale, 1},
                                {Act::Close, 1}};

// A beat as a wait counts it: between the flight's tick and the blast's.
constexpr int kWaitBeatMs = 45;
// The shortest interval of a timer: no more ticks than time / this can have come.
constexpr int kShortestTickMs = FlightTickMs;
// How long the window may take to answer, to end after WM_CLOSE, to take a key.
constexpr milliseconds kAnswer{5000};
constexpr milliseconds kEnding{10000};
// How long a window whose colour alone disagrees is read again before that is
// a fault: the screen shows a new colour a moment after the window took it.
constexpr milliseconds kSettle{500};
constexpr milliseconds kFirstPaint{5000};
// With a timer running, a window that showed no tick for this long is watched
// until it changes, for as long as kAnswer.
constexpr milliseconds kQuiet{1000};
// The flight's ticks from the launch to the blast.
constexpr int kFlightTicks = 10;
// The system's copy of a longer display holds only its end.
constexpr std::size_t kLongKeptText = 4000;

std::u32string Utf32(std::wstring_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IS_HIGH_SURROGATE(c) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
            out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<char32_t>(c);
        }
    }
    return out;
}

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(value));
    return text;
}

// For messages: a text the window holds, as UTF-8.
std::string Narrow(std::wstring_view text) { return Utf8(Utf32(text)); }

// The display's whole text as any program reads it (WM_GETTEXT); the
// system's own copy holds only the end of a long one.
std::optional<std::wstring> WholeTextOf(HWND control) {
    for (std::size_t room = 256;; room *= 2) {
        std::wstring text(room, L'\0');
        DWORD_PTR copied = 0;
        if (SendMessageTimeoutW(control,
                                WM_GETTEXT,
                                room,
                                reinterpret_cast<LPARAM>(text.data()),
                                SMTO_ABORTIFHUNG,
                                static_cast<UINT>(kAnswer.count()),
                                &copied) == 0) {
            return std::nullopt;
        }
        if (copied + 1 < room) {
            text.resize(copied);
            return text;
        }
    }
}

// A keyboard key of typing.h's names on a US layout.
struct Stroke {
    WORD key = 0;
    bool shift = false;
    bool extended = false;
};

Stroke StrokeOf(std::string_view name) {
    struct Named {
        std::string_view name;
        Stroke stroke;
    };
    static constexpr Named kNamed[] = {{"Enter", {VK_RETURN}},
                                       {"Escape", {VK_ESCAPE}},
                                       {"Delete", {VK_DELETE, false, true}},
                                       {"BackSpace", {VK_BACK}},
                                       {"F5", {VK_F5}},
                                       {"Left", {VK_LEFT, false, true}}};
    for (const Named& named : kNamed) {
        if (named.name == name) {
            return named.stroke;
        }
    }
    const SHORT scan = name.size() == 1 ? VkKeyScanW(static_cast<wchar_t>(name[0])) : -1;
    if (scan == -1) {
        throw std::runtime_error("no key on the keyboard for \"" + std::string(name) + "\"");
    }
    return {LOBYTE(scan), (HIBYTE(scan) & 1) != 0, false};
}

INPUT KeyInput(WORD key, bool up, bool extended = false) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

// A key pressed `downs` times without being let go (the keyboard's repeat),
// then let go; Shift held around it where the layout needs it.
void AddStroke(std::vector<INPUT>& inputs, const Stroke& stroke, int downs) {
    if (stroke.shift) {
        inputs.push_back(KeyInput(VK_SHIFT, false));
    }
    for (int i = 0; i < downs; ++i) {
        inputs.push_back(KeyInput(stroke.key, false, stroke.extended));
    }
    inputs.push_back(KeyInput(stroke.key, true, stroke.extended));
    if (stroke.shift) {
        inputs.push_back(KeyInput(VK_SHIFT, true));
    }
}

void SendAll(std::vector<INPUT> inputs) {
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) {
        throw std::runtime_error("SendInput did not take every key");
    }
}

int Count(const std::vector<INPUT>& inputs, DWORD flag) {
    return static_cast<int>(std::count_if(inputs.begin(), inputs.end(), [flag](const INPUT& i) {
        return (i.ki.dwFlags & flag) != 0;
    }));
}

constexpr int kOtherSize = 8;

// A window of this test's own that takes the foreground from the calculator
// for a moment, as another program would, and counts the keys it is given.
class OtherWindow {
  public:
    OtherWindow() {
        thread_ = std::thread([this] { Run(); });
        if (!WaitUntil([this] { return window_.load() != nullptr; }, kAnswer)) {
            throw std::runtime_error("the other window was not made");
        }
    }
    ~OtherWindow() {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    HWND Handle() const { return window_; }
    int KeysLetGo() const { return keysUp_; }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<OtherWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_KEYUP && self != nullptr) {
            ++self->keysUp_;
        } else if (message == WM_DESTROY) {
            PostQuitMessage(0);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void Run() {
        WNDCLASSW type{};
        type.lpfnWndProc = Proc;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"PlomvarMonkeyOther";
        RegisterClassW(&type);
        // Shown all along in the screen's corner, where the calculator is
        // never dragged: hiding a top-level window makes Wine wait for a
        // window manager, which the tests' X server does not have.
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
        window_ = window;
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    std::thread thread_;
    std::atomic<HWND> window_{nullptr};
    std::atomic<int> keysUp_{0};
};

// The window's outer size at `dpi` for its style, as Windows works it out.
SIZE OuterSizeAt(HWND window, int dpi) {
    const PixelSize client = ClientSizeInPixels(dpi);
    RECT outer{0, 0, client.width, client.height};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    AdjustWindowRectExForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi));
    return {outer.right - outer.left, outer.bottom - outer.top};
}

bool AnyTimerRuns(const FormState& state) {
    return std::any_of(std::begin(kTimerHandlers),
                       std::end(kTimerHandlers),
                       [&](const TimerHandler& timer) { return state.*timer.enabled; });
}

int EnvironmentNumber(const char* name, int otherwise) {
    const char* given = std::getenv(name);
    return given != nullptr && *given != 0 ? std::atoi(given) : otherwise;
}

// Every text the display shows, caught as it changes (about once a
// millisecond, from the system's copy of the window's text, without a message
// to the window): a text shown for a moment between two checks, and taken
// back before the next read, is judged too.
class DisplayWatch {
  public:
    struct Shown {
        Clock::time_point at;
        std::wstring text;
    };

    explicit DisplayWatch(HWND display) : display_(display) {
        thread_ = std::thread([this] { Run(); });
    }
    ~DisplayWatch() {
        stop_ = true;
        thread_.join();
    }
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // The texts first shown before `until`, in order; the later ones stay.
    std::vector<Shown> TakeUntil(Clock::time_point until) {
        const std::lock_guard hold(lock_);
        const auto later = std::find_if(
            shown_.begin(), shown_.end(), [until](const Shown& s) { return s.at >= until; });
        std::vector<Shown> taken(shown_.begin(), later);
        shown_.erase(shown_.begin(), later);
        return taken;
    }

  private:
    void Run() {
        std::wstring last;
        bool first = true;
        while (!stop_) {
            const auto at = Clock::now();
            std::wstring text = KeptTextOf(display_);
            if (first || text != last) {
                first = false;
                last = text;
                const std::lock_guard hold(lock_);
                shown_.push_back({at, std::move(text)});
            }
            Sleep(1);
        }
    }

    HWND display_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<Shown> shown_;
};

// One step of an action's effect on the engine: a key's press, a drag, ...
using Step = std::function<void(Model&)>;

// The calculator's windows one after another (a close opens the next), each
// with the engine on the same keys; Do drives one action and checks the window.
class Driver {
  public:
    explicit Driver(OtherWindow& other) : other_(other) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        screen_ = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // Off the window, so that no tooltip shows over it.
        SetCursorPos(screen_.cx - 1, screen_.cy - 1);
    }
    ~Driver() { Drop(); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // A fresh window; what is wrong with it at once, if anything.
    std::optional<std::string> Open() {
        Drop();
        try {
            calculator_ = std::make_unique<Calculator>();
        } catch (const std::exception& e) {
            return std::string("a fresh window did not show: ") + e.what();
        }
        ++windows_;
        watch_.emplace(calculator_->Display());
        dpi_ = ScreenDpi();
        const RECT frame = WindowRectOf(calculator_->Window());
        model_.emplace(frame.left, frame.top, dpi_);
        size_ = OuterSizeAt(calculator_->Window(), dpi_);
        agreed_ = lastChange_ = Clock::now();
        ticksAtChange_ = 0;
        blasted_ = false;
        tabOrder_.clear();
        for (HWND child = GetWindow(calculator_->Window(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) != 0) {
                tabOrder_.push_back(child);
            }
        }
        // The first paint may reach the screen a while after the window shows.
        return Check({}, kFirstPaint);
    }

    std::optional<std::string> Do(const Action& action) {
        const auto began = Clock::now();
        std::optional<std::string> failed;
        try {
            failed = DoAction(action);
        } catch (const std::exception& e) {
            failed = e.what();
        }
        if (trace_) {
            std::printf("%6.0f ms %-16s %s\n",
                        MillisecondsSince(began),
                        monkey::Text(action).c_str(),
                        failed ? "" : Shown().c_str());
        }
        return failed;
    }

    // At the end of a run a window whose timers run must go on changing: a
    // flight is watched into the blast, and the blast must go on.
    std::optional<std::string> Finish() {
        if (calculator_ == nullptr || !AnyTimerRuns(model_->State())) {
            return std::nullopt;
        }
        Sleep(static_cast<DWORD>(kFlightTicks * FlightTickMs));
        if (auto failed = Check({})) {
            return failed;
        }
        return AnyTimerRuns(model_->State()) ? WatchForTicks() : std::nullopt;
    }

    int Windows() const { return windows_; }
    // What the engine shows, as far as it agreed with the window last.
    std::string Shown() const {
        const std::u32string_view display = model_->State().Display.view();
        return Utf8(display.substr(0, 24)) + (display.size() > 24 ? "…" : "") + " at " +
               std::to_string(model_->X()) + "," + std::to_string(model_->Y()) + ", " +
               std::to_string(model_->Ticks()) + " ticks";
    }
    int Blasts() const { return blasts_; }

  private:
    void Drop() {
        watch_.reset();
        hook_.reset();
        calculator_.reset();
    }

    Calculator& calculator() const { return *calculator_; }

    std::optional<std::string> DoAction(const Action& action) {
        switch (action.act) {
            case Act::Click: {
                const std::string caption = action.key;
                calculator().Click(WideFromUtf8(caption));
                return Check({[caption](Model& m) { m.Press(caption); }});
            }
            case Act::Type:
            case Act::Hold:
                return TypeKeys(action.key, action.act == Act::Hold ? action.count : 1);
            case Act::Copy:
                return Copy();
            case Act::Tab:
            case Act::BackTab:
                return MoveFocus(action.act == Act::BackTab);
            case Act::Space:
                return Space();
            case Act::Away:
                return Away();
            case Act::Wait:
                Sleep(static_cast<DWORD>(std::max(action.count, 0) * kWaitBeatMs));
                return Check({});
            case Act::Drag:
                return Drag(action.count, action.dy);
            case Act::Reader:
                return Reader();
            case Act::Press:
                return Press(action.key);
            case Act::Rescale:
                return Rescale(action.count);
            case Act::Close:
                return Close();
        }
        return "an action this driver does not know";
    }

    // Sends keys to the calculator, then Ctrl+C: the window takes keys in the
    // order they were typed, so once that copy reaches the clipboard every
    // key before it has been handled. The copy changes nothing in the window.
    std::optional<std::string> SendKeys(std::vector<INPUT> inputs) {
        const DWORD copies = GetClipboardSequenceNumber();
        inputs.push_back(KeyInput(VK_CONTROL, false));
        inputs.push_back(KeyInput('C', false));
        inputs.push_back(KeyInput('C', true));
        inputs.push_back(KeyInput(VK_CONTROL, true));
        calculator().Activate();
        SendAll(std::move(inputs));
        if (!WaitUntil([&] { return GetClipboardSequenceNumber() != copies; }, kAnswer)) {
            return "the window did not copy on Ctrl+C within 5 s: the keys typed before it may "
                   "not have been taken";
        }
        return std::nullopt;
    }

    std::optional<std::string> TypeKeys(const std::string& key, int downs) {
        std::vector<INPUT> inputs;
        AddStroke(inputs, StrokeOf(key), downs);
        if (auto failed = SendKeys(std::move(inputs))) {
            return failed;
        }
        std::vector<Step> steps(static_cast<std::size_t>(std::max(downs, 0)),
                                [key](Model& m) { m.Type(key); });
        return Check(steps);
    }

    std::optional<std::string> Copy() {
        const Model before = *model_;
        if (auto failed = SendKeys({})) {
            return failed;
        }
        // Read once the window has let go of the clipboard.
        std::wstring copied;
        WaitUntil([&] { return (copied = ClipboardText()) != L"(the clipboard is busy)"; },
                  kAnswer);
        if (auto failed = Check({})) {
            return failed;
        }
        // What the display read at some moment between the key and the read.
        // The blast repeats itself every two beats, so the engine may have
        // been explained two ticks short of the window.
        Model path = before;
        for (int tick = before.Ticks(); tick <= model_->Ticks() + 2; ++tick) {
            if (path.State().Display.view() == Utf32(copied)) {
                return std::nullopt;
            }
            path.Tick();
        }
        return "the clipboard holds \"" + Narrow(copied) + "\" after Ctrl+C, expected " +
               "the display \"" + Utf8(model_->State().Display.view()) + "\"";
    }

    std::string Named(HWND control) const {
        if (control == nullptr) {
            return "nothing";
        }
        if (control == calculator().Window()) {
            return "the window itself";
        }
        return "\"" + Narrow(TextOf(control)) + "\"";
    }

    std::size_t TabIndex(HWND control) const {
        return static_cast<std::size_t>(std::find(tabOrder_.begin(), tabOrder_.end(), control) -
                                        tabOrder_.begin());
    }

    std::optional<std::string> MoveFocus(bool back) {
        const HWND from = calculator().Focused();
        std::vector<INPUT> inputs;
        AddStroke(inputs, {VK_TAB, back}, 1);
        if (auto failed = SendKeys(std::move(inputs))) {
            return failed;
        }
        const std::size_t was = TabIndex(from), keys = tabOrder_.size();
        HWND to = calculator().Focused();
        if (was < keys) {
            const HWND expected = tabOrder_[(was + (back ? keys - 1 : 1)) % keys];
            if (to != expected) {
                return std::string(back ? "Shift+Tab" : "Tab") + " moved the focus from " +
                       Named(from) + " to " + Named(to) + ", expected " + Named(expected);
            }
        } else if (TabIndex(to) >= keys) {
            return std::string(back ? "Shift+Tab" : "Tab") + " left the focus on " + Named(to) +
                   ", not on a key";
        }
        return Check({});
    }

    // Space presses the key that has the focus.
    std::optional<std::string> Space() {
        const HWND focus = calculator().Focused();
        const std::string caption = TabIndex(focus) < tabOrder_.size() ? Narrow(TextOf(focus)) : "";
        std::vector<INPUT> inputs;
        AddStroke(inputs, {VK_SPACE}, 1);
        if (auto failed = SendKeys(std::move(inputs))) {
            return failed;
        }
        if (caption.empty()) {
            return Check({});
        }
        return Check({[caption](Model& m) { m.Press(caption); }});
    }

    // Another window takes the foreground and is typed into; the calculator
    // then has it back, with the focus where it was, and none of those keys.
    std::optional<std::string> Away() {
        const HWND focus = calculator().Focused();
        const HWND other = other_.Handle();
        const bool away = WaitUntil(
            [&] {
                SetForegroundWindow(other);
                return GetForegroundWindow() == other;
            },
            kAnswer);
        if (!away) {
            return "another window could not take the foreground from the calculator";
        }
        std::vector<INPUT> inputs;
        for (const char* key : {"5", "+", "Enter", "Escape", "Delete", "*"}) {
            AddStroke(inputs, StrokeOf(key), 1);
        }
        const int letGo = other_.KeysLetGo() + Count(inputs, KEYEVENTF_KEYUP);
        SendAll(std::move(inputs));
        const bool typed = WaitUntil([&] { return other_.KeysLetGo() >= letGo; }, kAnswer);
        if (!typed) {
            return "the keys typed into another window did not reach it";
        }
        calculator().Activate();
        if (TabIndex(focus) < tabOrder_.size() &&
            !WaitUntil([&] { return calculator().Focused() == focus; }, kAnswer)) {
            return "the focus came back to " + Named(calculator().Focused()) + ", not to " +
                   Named(focus) + " that had it";
        }
        return Check({});
    }

    // The user drags the window by its caption: the system puts it where the
    // pointer took it, wherever a shake had it a moment before. The window
    // stays on the screen, whose pixels show its colour.
    std::optional<std::string> Drag(int dx, int dy) {
        const RECT frame = WindowRectOf(calculator().Window());
        const int width = static_cast<int>(frame.right - frame.left),
                  height = static_cast<int>(frame.bottom - frame.top);
        return DragTo(
            std::clamp(static_cast<int>(frame.left) + dx, 0, RightMost(width)),
            std::clamp(static_cast<int>(frame.top) + dy, 0, static_cast<int>(screen_.cy) - height));
    }

    // The furthest right a window of `width` is dragged: room for its shake.
    int RightMost(int width) const {
        return static_cast<int>(screen_.cx) - width - 2 * Expected().shakePixels;
    }

    std::optional<std::string> DragTo(int x, int y) {
        SetWindowPos(
            calculator().Window(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const int dpi = dpi_;
        return Check({[x, y, dpi](Model& m) { m.PlaceAt(x, y, dpi); }});
    }

    // A screen reader reads every control's accessible object, as it does when
    // the window comes up: nothing may change.
    std::optional<std::string> Reader() {
        std::vector<HWND> controls{calculator().Window()};
        for (HWND child = GetWindow(calculator().Window(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            controls.push_back(child);
        }
        for (const HWND control : controls) {
            IAccessible* object = nullptr;
            if (FAILED(AccessibleObjectFromWindow(control,
                                                  static_cast<DWORD>(OBJID_CLIENT),
                                                  __uuidof(IAccessible),
                                                  reinterpret_cast<void**>(&object))) ||
                object == nullptr) {
                return "no accessible object for " + Named(control);
            }
            VARIANT self{};
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            BSTR name = nullptr, value = nullptr, description = nullptr, action = nullptr;
            VARIANT role{}, state{};
            long children = 0;
            object->get_accName(self, &name);
            object->get_accValue(self, &value);
            object->get_accDescription(self, &description);
            object->get_accDefaultAction(self, &action);
            object->get_accRole(self, &role);
            object->get_accState(self, &state);
            object->get_accChildCount(&children);
            const bool named = name != nullptr && SysStringLen(name) > 0;
            for (BSTR text : {name, value, description, action}) {
                SysFreeString(text);
            }
            VariantClear(&role);
            VariantClear(&state);
            object->Release();
            if (!named && TabIndex(control) < tabOrder_.size()) {
                return "a screen reader finds no name for the key " + Named(control);
            }
        }
        return Check({});
    }

    // A screen reader presses a key by its default action; where the system
    // does not carry such an action out (Wine), nothing may change.
    std::optional<std::string> Press(const std::string& caption) {
        const HWND key = calculator().Key(WideFromUtf8(caption));
        IAccessible* object = nullptr;
        if (key == nullptr ||
            FAILED(AccessibleObjectFromWindow(key,
                                              static_cast<DWORD>(OBJID_CLIENT),
                                              __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&object))) ||
            object == nullptr) {
            return "no accessible object for the key \"" + caption + "\"";
        }
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        const HRESULT done = object->accDoDefaultAction(self);
        object->Release();
        if (done != S_OK) {
            return Check({});
        }
        return Check({[caption](Model& m) { m.Press(caption); }});
    }

    // The window's monitor changes to one of `dpi`, as Windows tells it when
    // the window is dragged onto another monitor (in_process_hook.cpp): it
    // takes the rectangle suggested, a little off where it stood, in its size
    // at that dpi. A window near the screen's edge is first dragged back to
    // the middle, so that the screen still shows all of it.
    std::optional<std::string> Rescale(int dpi) {
        const SIZE size = OuterSizeAt(calculator().Window(), dpi);
        const RECT frame = WindowRectOf(calculator().Window());
        constexpr int kSuggestedOff = 40;
        if (frame.left + kSuggestedOff > RightMost(size.cx) ||
            frame.top + kSuggestedOff + size.cy > screen_.cy) {
            if (auto failed = DragTo((screen_.cx - size.cx) / 2, (screen_.cy - size.cy) / 2)) {
                return failed;
            }
        }
        if (!hook_) {
            hook_.emplace(calculator());
            if (hook_->Failure() != nullptr) {
                return hook_->Failure();
            }
        }
        hook_->Ask(L"PlomvarTestChangeDpi", static_cast<WPARAM>(dpi));
        const auto given =
            hook_->AskForAnswer(L"PlomvarTestReportSuggested", L"PlomvarTestSuggested");
        if (!given) {
            return "no rectangle was suggested at the change of dpi";
        }
        const int x = static_cast<int>(static_cast<LONG>(given->wParam >> 32));
        const int y = static_cast<int>(static_cast<LONG>(given->wParam & 0xFFFFFFFF));
        dpi_ = dpi;
        size_ = size;
        return Check({[x, y, dpi](Model& m) { m.PlaceAt(x, y, dpi); }});
    }

    // The close box: the program ends at once with status 0, and a fresh
    // window takes its place.
    std::optional<std::string> Close() {
        hook_.reset();
        const std::optional<DWORD> status = calculator().CloseAndWait(kEnding);
        if (!status) {
            return "the program still ran 10 s after WM_CLOSE";
        }
        if (*status != 0) {
            return "the program ended with status " + std::to_string(*status) +
                   " after WM_CLOSE, expected 0";
        }
        return Open();
    }

    // The window as read from outside; nullopt for a torn read (the window
    // moved while it was read).
    std::optional<Seen> Read() const {
        const HWND window = calculator().Window();
        const RECT first = WindowRectOf(window);
        const auto text = WholeTextOf(calculator().Display());
        if (!text) {
            throw std::runtime_error("the window did not answer WM_GETTEXT within 5 s");
        }
        const RECT client = ClientRectOnScreen(window);
        // Above the display, far enough from the sides to be inside the window
        // also when a shake moved it since.
        const LONG middle = (client.left + client.right) / 2;
        const COLORREF colour =
            ScreenShot({middle, client.top + 2, middle + 1, client.top + 3}).At(0, 0);
        const RECT last = WindowRectOf(window);
        if (!EqualRect(&first, &last)) {
            return std::nullopt;
        }
        Seen seen;
        seen.display = Utf32(*text);
        seen.colour = colour;
        seen.x = last.left;
        seen.y = last.top;
        seen.width = last.right - last.left;
        seen.height = last.bottom - last.top;
        return seen;
    }

    std::optional<std::string> Alive() const {
        if (calculator().HasEnded()) {
            DWORD status = 0;
            const HANDLE process =
                OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, calculator().ProcessId());
            GetExitCodeProcess(process, &status);
            CloseHandle(process);
            return "the program ended by itself with status 0x" + Hex(status) + " (a crash?)";
        }
        DWORD_PTR ignored = 0;
        if (SendMessageTimeoutW(calculator().Window(),
                                WM_NULL,
                                0,
                                0,
                                SMTO_ABORTIFHUNG,
                                static_cast<UINT>(kAnswer.count()),
                                &ignored) == 0) {
            return "the window did not answer within 5 s (hung)";
        }
        return std::nullopt;
    }

    // The engine, from where it last agreed with the window, takes the
    // action's steps with as many ticks before and after as the time since
    // allows, and one tick among the steps of a held key where none explains
    // it (a tick may fall due between two of its repeats).
    bool Explained(Model& model, const Seen& seen, const std::vector<Step>& steps, int most) const {
        const auto all = [&](std::size_t tickAt) {
            return [&steps, tickAt](Model& m) {
                for (std::size_t i = 0; i < steps.size(); ++i) {
                    if (i == tickAt) {
                        m.Tick();
                    }
                    steps[i](m);
                }
            };
        };
        if (monkey::Explain(model, all(steps.size()), seen, most, size_.cx, size_.cy)) {
            return true;
        }
        for (std::size_t tickAt = 1; tickAt < steps.size(); ++tickAt) {
            if (monkey::Explain(model, all(tickAt), seen, most, size_.cx, size_.cy)) {
                return true;
            }
        }
        return false;
    }

    // Whether the window would agree in another of its colours: the screen
    // shows a new colour a few milliseconds after the window took it.
    bool ColourLags(const Seen& seen, const std::vector<Step>& steps, int most) const {
        for (const Colour colour : {FormColour, FlashColour}) {
            Seen recoloured = seen;
            recoloured.colour = colour;
            Model trial = *model_;
            if (colour != seen.colour && Explained(trial, recoloured, steps, most)) {
                return true;
            }
        }
        return false;
    }

    // After an action: the program runs and answers, and the window shows
    // what the engine shows after the action's steps and the ticks that can
    // have come meanwhile. The display and the place are read as one, so a
    // window that shows them as no number of ticks explains is at fault
    // (read twice, for a read that a move of the window spoilt); a colour
    // that disagrees alone is read again for up to `settle`, until the
    // screen shows the window's own.
    std::optional<std::string> Check(const std::vector<Step>& steps,
                                     milliseconds settle = kSettle) {
        if (auto dead = Alive()) {
            return dead;
        }
        const auto until = Clock::now() + settle;
        const Model before = *model_;
        const auto since = agreed_;
        std::optional<Seen> seen;
        int most = 0, strikes = 0;
        for (;;) {
            const auto readAt = Clock::now();
            seen = Read();
            most = static_cast<int>(MillisecondsSince(agreed_) / kShortestTickMs) + 3;
            if (seen && Explained(*model_, *seen, steps, most)) {
                agreed_ = readAt;
                if (auto odd = Unexplained(before, steps, watch_->TakeUntil(Clock::now()), since)) {
                    return odd;
                }
                if (BlastLocked(model_->State()) && !blasted_) {
                    blasted_ = true;
                    ++blasts_;
                }
                return Ticking(readAt);
            }
            if (seen && !ColourLags(*seen, steps, most) && ++strikes == 2) {
                break;
            }
            if (Clock::now() > until && (seen || Clock::now() > until + kAnswer)) {
                break;
            }
            Sleep(5);
        }
        if (!seen) {
            return std::string("the window moved each time it was read, for 5 s");
        }
        return "the window never agreed with the engine with up to " + std::to_string(most) +
               " ticks before and after the action; nearest, " + Nearest(*seen, steps, most);
    }

    // A text the display showed between two checks that the engine never
    // shows from `before` on these steps, with as many ticks as the time
    // allowed until it was shown; nothing when every one is explained.
    std::optional<std::string> Unexplained(const Model& before,
                                           const std::vector<Step>& steps,
                                           const std::vector<DisplayWatch::Shown>& shown,
                                           Clock::time_point since) const {
        if (shown.empty()) {
            return std::nullopt;
        }
        std::vector<std::u32string> unseen;
        for (const DisplayWatch::Shown& s : shown) {
            std::u32string text = Utf32(s.text);
            if (std::find(unseen.begin(), unseen.end(), text) == unseen.end()) {
                unseen.push_back(std::move(text));
            }
        }
        const int most =
            static_cast<int>(
                std::chrono::duration<double, std::milli>(shown.back().at - since).count() /
                kShortestTickMs) +
            3;
        // The system keeps only the end of a long text.
        const auto found = [&unseen](const Model& m) {
            const std::u32string_view display = m.State().Display.view();
            std::erase_if(unseen, [display](const std::u32string& text) {
                return display == text || (text.size() >= kLongKeptText && display.ends_with(text));
            });
            return unseen.empty();
        };
        // Without a tick among the steps, then with one after each of them.
        for (std::size_t variant = 0; variant < std::max<std::size_t>(steps.size(), 1); ++variant) {
            const std::size_t tickAt = variant == 0 ? steps.size() : variant;
            Model ticked = before;
            for (int first = 0; first <= most; ++first) {
                if (found(ticked)) {
                    return std::nullopt;
                }
                Model trial = ticked;
                for (std::size_t i = 0; i < steps.size(); ++i) {
                    if (i == tickAt) {
                        trial.Tick();
                    }
                    steps[i](trial);
                    if (found(trial)) {
                        return std::nullopt;
                    }
                }
                for (int second = 0; second < most && trial.Tick(); ++second) {
                    if (found(trial)) {
                        return std::nullopt;
                    }
                }
                if (!ticked.Tick()) {
                    break;
                }
            }
        }
        return "for a moment the display read \"" + Utf8(unseen.front()) +
               "\", which the engine never shows on these keys with up to " + std::to_string(most) +
               " ticks";
    }

    // How the window differs from the engine at its nearest: the fewest
    // things apart, after the fewest ticks.
    std::string Nearest(const Seen& seen, const std::vector<Step>& steps, int most) const {
        std::string nearest;
        std::size_t fewest = SIZE_MAX;
        Model before = *model_;
        for (int first = 0; first <= most; ++first) {
            Model trial = before;
            for (const Step& step : steps) {
                step(trial);
            }
            for (int second = 0; second <= most; ++second) {
                const std::string words = monkey::Differences(seen, trial, size_.cx, size_.cy);
                const auto apart =
                    static_cast<std::size_t>(std::count(words.begin(), words.end(), ';') + 1);
                if (apart < fewest) {
                    fewest = apart;
                    nearest = "after " + std::to_string(first) + " ticks, the action and " +
                              std::to_string(second) + " ticks: " + words;
                }
                if (!trial.Tick()) {
                    break;
                }
            }
            if (!before.Tick()) {
                break;
            }
        }
        return nearest;
    }

    // A window that shows no tick for a while though a timer runs in the
    // engine is watched until it changes: a stopped timer fails here.
    std::optional<std::string> Ticking(Clock::time_point readAt) {
        if (model_->Ticks() != ticksAtChange_ || !AnyTimerRuns(model_->State())) {
            ticksAtChange_ = model_->Ticks();
            lastChange_ = readAt;
            return std::nullopt;
        }
        if (Clock::now() - lastChange_ < kQuiet) {
            return std::nullopt;
        }
        return WatchForTicks();
    }

    std::optional<std::string> WatchForTicks() {
        const HWND window = calculator().Window();
        const std::wstring text = KeptTextOf(calculator().Display());
        const RECT frame = WindowRectOf(window);
        const bool changed = WaitUntil(
            [&] {
                const RECT now = WindowRectOf(window);
                return KeptTextOf(calculator().Display()) != text || !EqualRect(&now, &frame);
            },
            kAnswer);
        if (!changed) {
            std::string running;
            for (const TimerHandler& timer : kTimerHandlers) {
                running += model_->State().*timer.enabled ? std::string(" ") + timer.name : "";
            }
            return "nothing in the window changed for 5 s, while the engine's" + running + " runs";
        }
        // The engine catches up at the next read.
        lastChange_ = Clock::now();
        return std::nullopt;
    }

    OtherWindow& other_;
    // Each action with the time it took and what the engine shows after it.
    const bool trace_ = EnvironmentNumber("PLOMVAR_MONKEY_TRACE", 0) != 0;
    SIZE screen_{};
    std::unique_ptr<Calculator> calculator_;
    std::optional<InProcessHook> hook_;
    std::optional<DisplayWatch> watch_;
    std::optional<Model> model_;
    int dpi_ = 96;
    SIZE size_{};
    std::vector<HWND> tabOrder_;
    Clock::time_point agreed_, lastChange_;
    int ticksAtChange_ = 0;
    int windows_ = 0;
    bool blasted_ = false;  // the window has exploded
    int blasts_ = 0;        // windows that exploded
};

// The first failure of `actions` on a fresh window, if any; a close opens the
// next window and the actions go on there.
std::optional<std::string> Replay(OtherWindow& other, std::span<const Action> actions) {
    Driver driver(other);
    if (auto failed = driver.Open()) {
        return "at the start: " + *failed;
    }
    for (const Action& action : actions) {
        if (auto failed = driver.Do(action)) {
            return monkey::Text(action) + ": " + *failed;
        }
    }
    if (auto failed = driver.Finish()) {
        return "after the last action: " + *failed;
    }
    return std::nullopt;
}

// A seeded random run for PLOMVAR_MONKEY_SECONDS (PLOMVAR_MONKEY_SEED replays
// one); a failure is shrunk on fresh windows and printed as a table row.
TEST(Monkey, RandomRunShowsWhatTheEngineShows) {
    const std::uint64_t seed = monkey::Seed();
    std::printf("seed %llu (replay with PLOMVAR_MONKEY_SEED=%llu)\n",
                static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    const int seconds = EnvironmentNumber("PLOMVAR_MONKEY_SECONDS", 40);
    OtherWindow other;
    monkey::Monkey monkey(seed, kMix);
    const auto start = Clock::now();
    int actions = 0;
    std::vector<Action> window;  // the actions since the window opened
    std::optional<std::string> failed;
    int windows = 0, blasts = 0;
    {
        Driver driver(other);
        failed = driver.Open();
        while (!failed && MillisecondsSince(start) < seconds * 1000.0) {
            const Action action = monkey.Next();
            window.push_back(action);
            ++actions;
            failed = driver.Do(action);
            if (failed) {
                std::printf("Action %d, the window's %zu: %s\n  %s\n",
                            actions,
                            window.size(),
                            monkey::Text(action).c_str(),
                            failed->c_str());
            } else if (action.act == Act::Close) {
                window.clear();
            }
        }
        if (!failed && (failed = driver.Finish())) {
            std::printf("At the end of the run:\n  %s\n", failed->c_str());
        }
        windows = driver.Windows();
        blasts = driver.Blasts();
    }
    std::printf("Drove %d actions on %d windows (%d of them exploded) in %.1f s\n",
                actions,
                windows,
                blasts,
                MillisecondsSince(start) / 1000);
    if (!failed) {
        return;
    }
    std::fflush(stdout);
    // Shrunk within a bound: a replay costs a fresh window and its waits.
    constexpr int kReplays = 60;
    constexpr double kShrinkMs = 180000;
    const auto shrinking = Clock::now();
    int replays = 0;
    std::optional<std::string> last;
    const auto stillFails = [&](std::span<const Action> candidate) {
        if (MillisecondsSince(shrinking) > kShrinkMs) {
            return false;
        }
        ++replays;
        auto failure = Replay(other, candidate);
        if (failure) {
            last = failure;
        }
        return failure.has_value();
    };
    std::vector<Action> shrunk = window;
    if (stillFails(window)) {
        shrunk = monkey::Shrink(window, stillFails, kReplays);
        std::printf("Shrunk from %zu to %zu actions in %d replays (%.0f s); the last failure: %s\n",
                    window.size(),
                    shrunk.size(),
                    replays,
                    MillisecondsSince(shrinking) / 1000,
                    last ? last->c_str() : "");
    } else {
        std::printf("The window's %zu actions did not fail again on a fresh window\n",
                    window.size());
    }
    std::printf("As a row of kKeptRuns:\n    \"%s\",\n", monkey::Text(shrunk).c_str());
    ADD_FAILURE() << "the window disagreed with the engine at action " << actions << " (" << *failed
                  << "); seed " << seed;
}

// Runs that found faults once, or that show what matters most, replayed
// every time: each must end with the window as the engine says.
const char* const kKeptRuns[] = {
    // Keys during the flight that change nothing, then keys against the blast's lock.
    "click ICBM; type +; click =; type .; wait 14; type 7; click CA; hold 9 x6; type Enter; "
    "space; wait 3",
    // A digit during the flight: it never ends; "ICBM" starts it over, to the blast.
    "click ICBM; wait 2; type 5; wait 12; click ICBM; wait 14",
    // Ctrl+C copies the explosion texts.
    "click ICBM; wait 14; copy; wait 1; copy",
    // Closed during the flight; the next window starts afresh.
    "click 4; click ICBM; wait 3; close; click 2; type *; type 3; type Enter",
    // Dragged, rescaled, tabbed, left and read during the blast.
    "click ICBM; wait 13; drag 30 -20; wait 4; rescale 144; wait 4; tab; backtab; space; away; "
    "reader; drag -12 7; rescale 96; wait 3",
};

class KeptRun : public testing::TestWithParam<const char*> {};

TEST_P(KeptRun, ShowsWhatTheEngineShows) {
    const auto actions = monkey::Parse(GetParam());
    ASSERT_TRUE(actions.has_value()) << "not a run of actions: " << GetParam();
    OtherWindow other;
    const auto failed = Replay(other, *actions);
    EXPECT_FALSE(failed.has_value()) << *failed;
}

INSTANTIATE_TEST_SUITE_P(Monkey, KeptRun, testing::ValuesIn(kKeptRuns));

}  // namespace
}  // namespace plomvar::wintest
