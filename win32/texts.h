#pragma once

// The program's own words in the user's language, from the string tables
// that the build makes from the message catalogues (form/texts.h): Windows'
// resource loader picks the table of the user's interface language, and the
// English one where there is none for it.

#include <windows.h>

#include <string>

namespace plomvar {

// The translation of an English text marked N_ in the sources; the text
// itself where it is not the program's own (a key caption, the tooltip).
std::wstring LoadText(HINSTANCE module, const char* english);

}  // namespace plomvar
