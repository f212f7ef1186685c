#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "win32/system_library.h"

namespace plomvar {

// Names and descriptions that assistive technology reads for a standard
// control, set through the accessibility annotations of oleacc. Without them
// a key would be known by its caption alone ("*" rather than "Multiply").
// Sets up COM on this thread, through a COM library loaded then and not with
// the program; cleared again, and COM ended, when this ends.
class AccessibleNames {
  public:
    AccessibleNames();
    ~AccessibleNames();
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;

    void Name(HWND control, const std::wstring& name);
    void Describe(HWND control, const std::wstring& description);
    // A polite live region: a screen reader speaks its new name when the
    // program raises EVENT_OBJECT_LIVEREGIONCHANGED for it.
    void MakeLiveRegion(HWND control);

  private:
    void Set(HWND control, const MSAAPROPID& property, const std::wstring& text);
    void Annotated(HWND control);

    SystemLibrary ole32_{L"ole32.dll"};
    bool com_ = false;
    IAccPropServices* services_ = nullptr;
    std::vector<HWND> annotated_;
};

}  // namespace plomvar
