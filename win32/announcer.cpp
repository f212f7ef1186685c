/*
 * Gives the window's controls their names for screen readers and tells of changes to the display.
 * A subclass procedure on the window, each key and the display waits for WM_GETOBJECT and then has
 * all names set, unless NameControlsOnce was called earlier. Follow keeps spoken_ current from the
 * start, so naming that happens late still uses the display's latest text.
 */
#include "win32/announcer.h"

#include <commctrl.h>

#include "form/design.h"
#include "form/display_rules.h"
#include "win32/texts.h"
#include "win32/wide_text.h"

namespace plomvar {
namespace {

// Every word that screen readers hear from the window, apart from what the
// display shows: one place to take them from, in the user's language.
struct SpokenWords {
    std::wstring name;
    std::wstring description;  // empty for none
};
SpokenWords WordsForKey(HINSTANCE module, std::size_t key) {
    const KeyControl& control = kKeyControls[key];
    const StringTableTexts texts(module);
    return {texts.Wide(control.accessibleName),
            control.tooltip ? texts.Wide(control.tooltip) : std::wstring()};
}
SpokenWords WordsForDisplay(HINSTANCE module) {
    // The name stays empty here because the display's name is its changing text, taken from
    // spoken_.
    return {{}, StringTableTexts(module).Wide(kDisplayDescription)};
}

constexpr UINT_PTR kSubclassId = 1;

}  // namespace

// The subclasses hold a bare pointer to this object, so the destructor has to take them off again.
// As spoken_ starts from the text shown, a first Follow with the same spoken name does nothing.
Announcer::Announcer(HWND window,
                     const std::array<HWND, kKeyCount>& keys,
                     HWND display,
                     const DisplayText& shown)
    : window_(window), keys_(keys), display_(display), spoken_(SpokenName(VisibleEnd(shown))) {
    ForEachAskable([this](HWND control) {
        SetWindowSubclass(control, Asked, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    });
}

Announcer::~Announcer() {
    ForEachAskable([](HWND control) { RemoveWindowSubclass(control, Asked, kSubclassId); });
}

template <typename Action>
void Announcer::ForEachAskable(Action action) const {
    action(window_);
    for (const HWND key : keys_) {
        action(key);
    }
    action(display_);
}

void Announcer::NameControlsOnce() {
    if (names_) {
        return;
    }
    // Filled before any name is set, so a WM_GETOBJECT arriving during the loop below returns at
    // the check above.
    names_.emplace();
    const auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const SpokenWords words = WordsForKey(module, i);
        names_->Name(keys_[i], words.name);
        if (!words.description.empty()) {
            names_->Describe(keys_[i], words.description);
        }
    }
    names_->Name(display_, WideFromUtf32(spoken_));
    names_->Describe(display_, WordsForDisplay(module).description);
    names_->MakeLiveRegion(display_);
}

void Announcer::Follow(const DisplayText& shown) {
    const std::u32string_view now = SpokenName(VisibleEnd(shown));
    if (now == spoken_) {
        return;
    }
    // Must be worked out before spoken_ is overwritten, as it compares the old name with the new.
    const bool news = IsNewToSay(spoken_, now);
    spoken_ = now;
    if (names_) {  // else named with the rest
        names_->Name(display_, WideFromUtf32(now));
    }
    if (news) {
        // Raised after the new name is set, so a listener that reads the name on this event does
        // not get the old one.
        NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, display_, OBJID_CLIENT, CHILDID_SELF);
    }
}

LRESULT CALLBACK
Announcer::Asked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    if (message == WM_GETOBJECT) {
        // Runs before the message is passed on, so the names are in place when the control
        // answers.
        reinterpret_cast<Announcer*>(self)->NameControlsOnce();
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, Asked, kSubclassId);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace plomvar
