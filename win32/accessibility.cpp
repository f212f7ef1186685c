// The annotation properties and class come from oleacc's headers as GUIDs
// defined here.
#include <initguid.h>

#include "win32/accessibility.h"

#include <algorithm>

namespace plomvar {
namespace {

// The live setting of UI Automation, which MinGW's headers lack.
constexpr MSAAPROPID kLiveSetting = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

// The destructor clears exactly these properties. One that is set elsewhere in this class but left
// out here would stay on the control afterwards.
const MSAAPROPID kAnnotated[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, kLiveSetting};

}  // namespace

// If a function or the annotation service can't be had, services_ stays null and each setter
// returns without doing anything.
AccessibleNames::AccessibleNames() {
    const auto startCom = ole32_.Procedure<decltype(CoInitializeEx)>("CoInitializeEx");
    const auto create = ole32_.Procedure<decltype(CoCreateInstance)>("CoCreateInstance");
    if (startCom == nullptr || create == nullptr) {
        return;
    }
    // A success code, even the one for COM already being set up on this thread, must be matched by
    // one CoUninitialize. If the thread already uses another threading model the call fails:
    // nothing is owed then, but the service is still tried.
    com_ = SUCCEEDED(startCom(nullptr, COINIT_APARTMENTTHREADED));
    void* services = nullptr;
    if (SUCCEEDED(create(CLSID_AccPropServices,
                         nullptr,
                         CLSCTX_INPROC_SERVER,
                         IID_IAccPropServices,
                         &services))) {
        services_ = static_cast<IAccPropServices*>(services);
    }
}

AccessibleNames::~AccessibleNames() {
    if (services_ != nullptr) {
        for (const HWND control : annotated_) {
            services_->ClearHwndProps(control,
                                      static_cast<DWORD>(OBJID_CLIENT),
                                      CHILDID_SELF,
                                      kAnnotated,
                                      static_cast<int>(std::size(kAnnotated)));
        }
        // The service is a COM object and has to be released before COM ends below. ole32_ is a
        // member, so the library outlives this whole body.
        services_->Release();
    }
    const auto endCom = ole32_.Procedure<decltype(CoUninitialize)>("CoUninitialize");
    if (com_ && endCom != nullptr) {
        endCom();
    }
}

void AccessibleNames::Name(HWND control, const std::wstring& name) {
    Set(control, PROPID_ACC_NAME, name);
}

void AccessibleNames::Describe(HWND control, const std::wstring& description) {
    Set(control, PROPID_ACC_DESCRIPTION, description);
}

void AccessibleNames::MakeLiveRegion(HWND control) {
    if (services_ == nullptr) {
        return;
    }
    // The live setting is a number, not text, so it goes through SetHwndProp as a VARIANT rather
    // than through Set.
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    services_->SetHwndProp(
        control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSetting, polite);
    Annotated(control);
}

void AccessibleNames::Set(HWND control, const MSAAPROPID& property, const std::wstring& text) {
    if (services_ == nullptr) {
        return;  // the control keeps the name the system gives it
    }
    // The annotation belongs to this combination of window, object and child. The destructor has
    // to pass the same OBJID_CLIENT and CHILDID_SELF to clear it.
    services_->SetHwndPropStr(
        control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, text.c_str());
    Annotated(control);
}

void AccessibleNames::Annotated(HWND control) {
    // A control is annotated several times, with a name, a description and later names, but is
    // listed once, so it is cleared once.
    if (std::ranges::find(annotated_, control) == annotated_.end()) {
        annotated_.push_back(control);
    }
}

}  // namespace plomvar
