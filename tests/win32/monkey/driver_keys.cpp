// The keyboard's actions: typed and held keys, Ctrl+C, Tab and Space, and
// keys typed into another window while the calculator is away.

#include <algorithm>
#include <utility>

#include "tests/key_script.h"
#include "tests/win32/monkey/driver.h"
#include "tests/win32/monkey/input.h"
#include "tests/win32/monkey/texts.h"

namespace plomvar::wintest {

using monkey::Model;

// Sends keys to the calculator, then Ctrl+C: the window takes keys in the
// order they were typed, so once that copy reaches the clipboard every key
// before it has been handled. The copy changes nothing in the window.
std::optional<std::string> Driver::SendKeys(std::vector<INPUT> inputs) {
    const DWORD copies = GetClipboardSequenceNumber();
    inputs.push_back(KeyInput(VK_CONTROL, false));
    inputs.push_back(KeyInput('C', false));
    inputs.push_back(KeyInput('C', true));
    inputs.push_back(KeyInput(VK_CONTROL, true));
    calculator().Activate();
    SendAll(std::move(inputs));
    const auto copied = [&] { return GetClipboardSequenceNumber() != copies; };
    if (!WaitUntil(copied, kAnswer)) {
        return "the window did not copy on Ctrl+C within " + InSeconds(kAnswer) +
               ": the keys typed before it may not have been taken";
    }
    return std::nullopt;
}

std::optional<std::string> Driver::TypeKeys(const std::string& key, int downs) {
    std::vector<INPUT> inputs;
    AddStroke(inputs, StrokeOf(key), downs);
    if (auto failed = SendKeys(std::move(inputs))) {
        return failed;
    }
    std::vector<Step> steps(static_cast<std::size_t>(std::max(downs, 0)),
                            [key](Model& m) { m.Type(key); });
    return Check(steps);
}

std::optional<std::string> Driver::Copy() {
    const Model before = *model_;
    if (auto failed = SendKeys({})) {
        return failed;
    }
    // Read once the window has let go of the clipboard.
    std::wstring copied;
    const auto readable = [&] { return (copied = ClipboardText()) != L"(the clipboard is busy)"; };
    WaitUntil(readable, kAnswer);
    if (auto failed = Check({})) {
        return failed;
    }
    // What the display read at some moment between the key and the read.
    // The blast repeats itself every two beats, so the engine may have been
    // explained two ticks short of the window.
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

std::string Driver::Named(HWND control) const {
    if (control == nullptr) {
        return "nothing";
    }
    if (control == calculator().Window()) {
        return "the window itself";
    }
    return "\"" + Narrow(TextOf(control)) + "\"";
}

std::size_t Driver::TabIndex(HWND control) const {
    return static_cast<std::size_t>(std::find(tabOrder_.begin(), tabOrder_.end(), control) -
                                    tabOrder_.begin());
}

std::optional<std::string> Driver::MoveFocus(bool back) {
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
std::optional<std::string> Driver::Space() {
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

// Another window takes the foreground and is typed into; the calculator then
// has it back, with the focus where it was, and none of those keys.
std::optional<std::string> Driver::Away() {
    const HWND focus = calculator().Focused();
    const HWND other = other_.Handle();
    const auto takeForeground = [&] {
        SetForegroundWindow(other);
        return GetForegroundWindow() == other;
    };
    if (!WaitUntil(takeForeground, kAnswer)) {
        return "another window could not take the foreground from the calculator";
    }
    std::vector<INPUT> inputs;
    for (const char* key : {"5", "+", "Enter", "Escape", "Delete", "*"}) {
        AddStroke(inputs, StrokeOf(key), 1);
    }
    const int letGo = other_.KeysLetGo() + Count(inputs, KEYEVENTF_KEYUP);
    SendAll(std::move(inputs));
    const auto typed = [&] { return other_.KeysLetGo() >= letGo; };
    if (!WaitUntil(typed, kAnswer)) {
        return "the keys typed into another window did not reach it";
    }
    calculator().Activate();
    const auto focusBack = [&] { return calculator().Focused() == focus; };
    if (TabIndex(focus) < tabOrder_.size() && !WaitUntil(focusBack, kAnswer)) {
        return "the focus came back to " + Named(calculator().Focused()) + ", not to " +
               Named(focus) + " that had it";
    }
    return Check({});
}

}  // namespace plomvar::wintest
