#pragma once

#include <windows.h>

namespace plomvar {

// A DLL of the system's, loaded when first needed instead of with the program,
// so that the window shows without waiting for it. Only from the system's
// folder: never a DLL of the same name planted beside the program.
class SystemLibrary {
  public:
    explicit SystemLibrary(const wchar_t* name)
        : module_(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
    ~SystemLibrary() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // The function `name` of the type of `Function` (a declaration from the
    // system's headers), or null when the DLL or the function is missing.
    template <typename Function>
    Function* Procedure(const char* name) const {
        if (module_ == nullptr) {
            return nullptr;
        }
        // Through the generic function type, which converts to any other.
        const auto generic = reinterpret_cast<void (*)()>(GetProcAddress(module_, name));
        return reinterpret_cast<Function*>(generic);
    }

  private:
    HMODULE module_;
};

}  // namespace plomvar
