// A screen reader's questions and presses, through the controls' accessible
// objects.

#include <oleacc.h>

#include "tests/win32/monkey/driver.h"
#include "win32/wide_text.h"

namespace plomvar::wintest {

namespace {

// The control's accessible object, or null; the caller releases it.
IAccessible* AccessibleOf(HWND control) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control,
                                          static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        return nullptr;
    }
    return object;
}

VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// Asks what a screen reader asks of a control when the window comes up;
// whether it has a name.
bool ReadAsReaderDoes(IAccessible& object) {
    const VARIANT self = Self();
    BSTR name = nullptr, value = nullptr, description = nullptr, action = nullptr;
    VARIANT role{}, state{};
    long children = 0;
    object.get_accName(self, &name);
    object.get_accValue(self, &value);
    object.get_accDescription(self, &description);
    object.get_accDefaultAction(self, &action);
    object.get_accRole(self, &role);
    object.get_accState(self, &state);
    object.get_accChildCount(&children);
    const bool named = name != nullptr && SysStringLen(name) > 0;
    for (BSTR text : {name, value, description, action}) {
        SysFreeString(text);
    }
    VariantClear(&role);
    VariantClear(&state);
    return named;
}

}  // namespace

// A screen reader reads every control's accessible object, as it does when
// the window comes up: nothing may change.
std::optional<std::string> Driver::Reader() {
    std::vector<HWND> controls{calculator().Window()};
    for (HWND child = GetWindow(calculator().Window(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    for (const HWND control : controls) {
        IAccessible* object = AccessibleOf(control);
        if (object == nullptr) {
            return "no accessible object for " + Named(control);
        }
        const bool named = ReadAsReaderDoes(*object);
        object->Release();
        if (!named && TabIndex(control) < tabOrder_.size()) {
            return "a screen reader finds no name for the key " + Named(control);
        }
    }
    return Check({});
}

// A screen reader presses a key by its default action; where the system does
// not carry such an action out (Wine), nothing may change.
std::optional<std::string> Driver::Press(const std::string& caption) {
    const HWND key = calculator().Key(WideFromUtf8(caption));
    IAccessible* object = key == nullptr ? nullptr : AccessibleOf(key);
    if (object == nullptr) {
        return "no accessible object for the key \"" + caption + "\"";
    }
    const HRESULT done = object->accDoDefaultAction(Self());
    object->Release();
    if (done != S_OK) {
        return Check({});
    }
    return Check({[caption](monkey::Model& m) { m.Press(caption); }});
}

}  // namespace plomvar::wintest
