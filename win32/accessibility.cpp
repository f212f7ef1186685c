// The annotation properties and class come from oleacc's headers as GUIDs
// defined here.
#include <initguid.h>

#include "win32/accessibility.h"

#include <algorithm>

#include "win32/wide_text.h"

namespace plomvar {
namespace {

const MSAAPROPID kAnnotated[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};

}  // namespace

AccessibleNames::AccessibleNames() {
    const auto startCom = ole32_.Procedure<decltype(CoInitializeEx)>("CoInitializeEx");
    const auto create = ole32_.Procedure<decltype(CoCreateInstance)>("CoCreateInstance");
    if (startCom == nullptr || create == nullptr) {
        return;
    }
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
        services_->Release();
    }
    const auto endCom = ole32_.Procedure<decltype(CoUninitialize)>("CoUninitialize");
    if (com_ && endCom != nullptr) {
        endCom();
    }
}

void AccessibleNames::Name(HWND control, const char* name) { Set(control, PROPID_ACC_NAME, name); }

void AccessibleNames::Describe(HWND control, const char* description) {
    Set(control, PROPID_ACC_DESCRIPTION, description);
}

void AccessibleNames::Set(HWND control, const MSAAPROPID& property, const char* text) {
    if (services_ == nullptr) {
        return;  // the control keeps the name the system gives it
    }
    const std::wstring wide = WideFromUtf8(text);
    services_->SetHwndPropStr(
        control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, wide.c_str());
    if (std::ranges::find(annotated_, control) == annotated_.end()) {
        annotated_.push_back(control);
    }
}

}  // namespace plomvar
