#pragma once

// The program's own words on Windows (form/texts.h), from the string tables
// that the build makes from the message catalogues: Windows' resource loader
// picks the table of the user's interface language, and the English one where
// there is none for it.

#include <windows.h>

#include <string>

#include "form/texts.h"

namespace plomvar {

class StringTableTexts final : public Texts {
  public:
    // The string tables of `module` (the program, or its file loaded as data).
    explicit StringTableTexts(HINSTANCE module) : module_(module) {}

    std::string Translate(const char* english) const override;
    // The same, as the Win32 API takes text.
    std::wstring Wide(const char* english) const;

  private:
    HINSTANCE module_;
};

}  // namespace plomvar
