#pragma once

// The program's own words in the user's language. English is the source: the
// sources write each text in English, marked with N_ where it is written, and
// the message catalogues in po/ give its translation into each language. Each
// front-end reads them in its system's own way behind this one interface: the
// Linux program through gettext from the .mo files that msgfmt makes
// (form/gettext_texts.h), the Windows one from the string tables in its .exe
// (win32/texts.h). What the window shows of its own ("Plomvar", the key
// captions, the launch and explosion texts) is the same in every language and
// is never marked.

#include <string>
#include <string_view>

namespace plomvar {

// Marks an English text for translation where it is written (gettext's
// name for it, which xgettext looks for); Texts::Translate finds it where it
// is said.
constexpr const char* N_(const char* english) { return english; }

// A text with its one "%s" replaced by `argument`.
std::string Format(std::string_view pattern, std::string_view argument);

// The program's words in one language. This base speaks the sources' own
// English; each front-end's implementation translates.
class Texts {
  public:
    Texts() = default;
    Texts(const Texts&) = default;
    Texts& operator=(const Texts&) = default;
    virtual ~Texts() = default;

    // The translation of an English text marked N_, in UTF-8; the text itself
    // where there is none (a text that is not the program's own, a missing
    // or unreadable catalogue).
    virtual std::string Translate(const char* english) const { return english; }
};

}  // namespace plomvar
