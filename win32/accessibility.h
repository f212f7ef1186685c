#pragma once

#include <windows.h>

#include <oleacc.h>

#include <vector>

namespace plomvar {

// Names and descriptions that assistive technology reads for a standard
// control, set through the accessibility annotations of oleacc. Without them
// a key would be known by its caption alone ("*" rather than "Multiply").
// COM must be set up on this thread. Cleared again when this ends.
class AccessibleNames {
  public:
    AccessibleNames();
    ~AccessibleNames();
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;

    void Name(HWND control, const char* name);             // UTF-8
    void Describe(HWND control, const char* description);  // UTF-8

  private:
    void Set(HWND control, const MSAAPROPID& property, const char* text);

    IAccPropServices* services_ = nullptr;
    std::vector<HWND> annotated_;
};

}  // namespace plomvar
