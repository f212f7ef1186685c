// Turns the project's message catalogues (gettext .po, one per language) into
// what the programs read, and checks a catalogue against the texts of the
// sources. Plain C++ with no library, so that a cross build can run it on the
// build machine.
//
//   po_convert sources TEMPLATE.pot OUT_DIR LANGUAGE.po...
//       writes OUT_DIR/catalogue_ids.h (the English texts, sorted, each with
//       its string id), OUT_DIR/catalogue_translations.inc (each language's
//       texts in the same order) and OUT_DIR/catalogue_strings.rc (a Windows
//       string table per language, English's among them).
//   po_convert nsis-template TEXTS OUT.pot
//       writes the installer's texts (cmake/nsis/texts.txt) as a template.
//   po_convert nsis TEXTS OUT.nsh LANGUAGE.po...
//       writes the installer's languages and its texts in each of them.
//   po_convert break-lines PAGE.in OUT
//       lets groff end a line between the wide characters of a manual page.
//   po_convert check TEMPLATE.pot LANGUAGE.po
//       names every text of the template that the catalogue lacks, leaves
//       untranslated or marks fuzzy, and every text it translates that the
//       template no longer has; exits with 1 if there is any.
//
// A text missing from a catalogue is given in English, so a program built
// before a translator caught up still says everything.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The first string id of the Windows string tables; the programs read it
// from catalogue_ids.h, so it is written here alone.
constexpr int kFirstTextId = 1000;

struct Entry {
    std::string context, id, text;
    bool fuzzy = false;
};

struct Catalogue {
    std::string language;  // from the header's "Language:" field
    std::vector<Entry> entries;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

// A quoted string of a .po file: C escapes within double quotes.
std::string Unquote(std::string_view quoted, const std::string& file, int line) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        Fail(file, line, "a quoted string was expected");
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '\\') {
            if (i + 2 >= quoted.size()) {
                Fail(file, line, "an escape ends the string");
            }
            switch (const char e = quoted[++i]) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case '"':
                case '\\':
                    c = e;
                    break;
                default:
                    Fail(file, line, std::string("unknown escape \\") + e);
            }
        }
        out += c;
    }
    return out;
}

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    const auto last = s.find_last_not_of(" \t\r");
    return first == std::string_view::npos ? "" : std::string(s.substr(first, last - first + 1));
}

Catalogue Read(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error(file + ": cannot be read");
    }
    Catalogue catalogue;
    Entry entry;
    std::string* field = nullptr;  // the field that a continued string extends
    bool started = false;
    bool fuzzyNext = false;  // flags come before the entry they are for
    std::string lastKeyword;
    auto finish = [&] {
        if (started) {
            catalogue.entries.push_back(entry);
        }
        entry = Entry{};
        field = nullptr;
        started = false;
    };
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::string line = Trim(raw);
        if (line.empty()) {
            finish();
        } else if (line.starts_with("#,")) {
            fuzzyNext = fuzzyNext || line.find("fuzzy") != std::string::npos;
        } else if (line.starts_with("#")) {
            // a translator's or the extractor's comment, or an obsolete entry
        } else if (line.front() == '"') {
            if (!field) {
                Fail(file, number, "a string continues nothing");
            }
            *field += Unquote(line, file, number);
        } else {
            const std::string keyword = line.substr(0, line.find(' '));
            const std::string rest = Trim(std::string_view(line).substr(keyword.size()));
            if (keyword == "msgctxt" || (keyword == "msgid" && lastKeyword != "msgctxt")) {
                finish();
                started = true;
                entry.fuzzy = std::exchange(fuzzyNext, false);
            }
            if (keyword == "msgctxt") {
                field = &entry.context;
            } else if (keyword == "msgid") {
                field = &entry.id;
            } else if (keyword == "msgstr") {
                field = &entry.text;
            } else if (keyword == "msgid_plural" || keyword.starts_with("msgstr[")) {
                Fail(file, number, "plural forms are not used by this program");
            } else {
                Fail(file, number, "cannot read '" + line + "'");
            }
            *field = Unquote(rest, file, number);
            lastKeyword = keyword;
        }
    }
    finish();
    // The header: the entry with an empty id.
    const auto header = std::find_if(catalogue.entries.begin(),
                                     catalogue.entries.end(),
                                     [](const Entry& e) { return e.id.empty(); });
    if (header != catalogue.entries.end()) {
        std::istringstream fields(header->text);
        for (std::string f; std::getline(fields, f);) {
            if (f.starts_with("Language:")) {
                catalogue.language = Trim(f.substr(9));
            }
            if (f.starts_with("Content-Type:") && f.find("charset=UTF-8") == std::string::npos &&
                f.find("charset=CHARSET") == std::string::npos) {
                throw std::runtime_error(file + ": the catalogue is not in UTF-8");
            }
        }
        catalogue.entries.erase(header);
    }
    return catalogue;
}

// A text as the template knows it: its context and the English.
std::string KeyOf(const Entry& e) { return e.context + '\x04' + e.id; }

// The template's texts in the order of their bytes, with each language's
// translation or, where it has none, the English.
struct Table {
    std::vector<std::string> english;
    std::vector<std::pair<std::string, std::vector<std::string>>> languages;
};

Table MakeTable(const std::string& templateFile, const std::vector<std::string>& poFiles) {
    Table table;
    for (const Entry& e : Read(templateFile).entries) {
        if (!e.context.empty()) {
            throw std::runtime_error(templateFile + ": contexts are not used by the sources");
        }
        table.english.push_back(e.id);
    }
    std::sort(table.english.begin(), table.english.end());
    table.english.erase(std::unique(table.english.begin(), table.english.end()),
                        table.english.end());
    for (const std::string& file : poFiles) {
        const Catalogue catalogue = Read(file);
        if (catalogue.language.empty()) {
            throw std::runtime_error(file + ": the header names no Language");
        }
        std::map<std::string, std::string> translated;
        for (const Entry& e : catalogue.entries) {
            if (!e.fuzzy && !e.text.empty() && e.context.empty()) {
                translated[e.id] = e.text;
            }
        }
        std::vector<std::string> texts;
        for (const std::string& english : table.english) {
            const auto found = translated.find(english);
            texts.push_back(found == translated.end() ? english : found->second);
        }
        table.languages.emplace_back(catalogue.language, std::move(texts));
    }
    return table;
}

// How a kind of file writes a string in double quotes: what stands for a
// line break, a tab, a quote, a backslash and a dollar sign. UTF-8 stays as it is.
struct Escapes {
    std::string_view newline, tab, quote, backslash, dollar;
};
constexpr Escapes kCpp{"\\n", "\\t", "\\\"", "\\\\", "$"};  // also a .po file's
constexpr Escapes kRc{"\\n", "\\t", "\"\"", "\\\\", "$"};   // a resource script's
constexpr Escapes kNsis{"$\\r$\\n", "$\\t", "$\\\"", "\\", "$$"};

std::string Quoted(std::string_view s, const Escapes& escapes) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '\n':
                out += escapes.newline;
                break;
            case '\t':
                out += escapes.tab;
                break;
            case '"':
                out += escapes.quote;
                break;
            case '\\':
                out += escapes.backslash;
                break;
            case '$':
                out += escapes.dollar;
                break;
            default:
                out += c;
        }
    }
    return out + '"';
}
std::string CppLiteral(std::string_view s) { return Quoted(s, kCpp); }
std::string RcLiteral(std::string_view s) { return Quoted(s, kRc); }
std::string NsisLiteral(std::string_view s) { return Quoted(s, kNsis); }

// Windows' primary language ids of the languages a catalogue may be in
// (winnt.h's LANG_*); a new language's code is added here.
struct WindowsLanguage {
    std::string_view code;
    int primary;
    std::string_view nsisName;  // NSIS's name of its language file
};
constexpr WindowsLanguage kWindowsLanguages[] = {
    {"ja", 0x11, "Japanese"},
    {"de", 0x07, "German"},
    {"fr", 0x0C, "French"},
    {"es", 0x0A, "Spanish"},
    {"it", 0x10, "Italian"},
    {"nl", 0x13, "Dutch"},
    {"pt", 0x16, "Portuguese"},
    {"ru", 0x19, "Russian"},
    {"ko", 0x12, "Korean"},
    {"pl", 0x15, "Polish"},
    {"sv", 0x1D, "Swedish"},
    {"zh", 0x04, "SimpChinese"},
};

const WindowsLanguage& WindowsLanguageOf(const std::string& code) {
    const std::string primary = code.substr(0, code.find_first_of("_-"));
    for (const WindowsLanguage& l : kWindowsLanguages) {
        if (l.code == primary) {
            return l;
        }
    }
    throw std::runtime_error("no Windows language id is known for '" + code +
                             "': add it to kWindowsLanguages in po_convert.cpp");
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error(path + ": cannot be written");
    }
}

constexpr char kGenerated[] = "Generated by po_convert from the message catalogues; do not edit.";

void WriteSources(const Table& table, const std::string& dir) {
    std::ostringstream ids;
    ids << "// " << kGenerated << "\n#pragma once\n\n#include <string_view>\n\n"
        << "namespace plomvar::catalogue {\n\n"
        << "// The string id of kEnglish[i] in the Windows string tables is kFirstTextId + i.\n"
        << "inline constexpr int kFirstTextId = " << kFirstTextId << ";\n"
        << "// The texts of the sources, in the order of their bytes.\n"
        << "inline constexpr std::string_view kEnglish[] = {\n";
    for (const std::string& e : table.english) {
        ids << "    " << CppLiteral(e) << ",\n";
    }
    ids << "};\n\n}  // namespace plomvar::catalogue\n";
    WriteFile(dir + "/catalogue_ids.h", ids.str());

    std::ostringstream translations;
    translations << "// " << kGenerated << "\n// {language, {texts in the order of kEnglish}}\n";
    for (const auto& [language, texts] : table.languages) {
        translations << "{" << CppLiteral(language) << ",\n {\n";
        for (const std::string& t : texts) {
            translations << "     " << CppLiteral(t) << ",\n";
        }
        translations << " }},\n";
    }
    WriteFile(dir + "/catalogue_translations.inc", translations.str());

    std::ostringstream rc;
    rc << "// " << kGenerated << "\n#pragma code_page(65001)\n\n";
    auto stringTable = [&](int primary, int sub, const std::vector<std::string>& texts) {
        rc << "LANGUAGE " << primary << ", " << sub << "\nSTRINGTABLE\nBEGIN\n";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            rc << "    " << kFirstTextId + static_cast<int>(i) << ", " << RcLiteral(texts[i])
               << "\n";
        }
        rc << "END\n\n";
    };
    // English as English (US), not as the neutral language: the resource
    // loader tries a neutral table before the user's language (Wine does),
    // and takes English where it has no table in the user's language.
    stringTable(0x09, 0x01, table.english);  // LANG_ENGLISH, SUBLANG_ENGLISH_US
    for (const auto& [language, texts] : table.languages) {
        stringTable(WindowsLanguageOf(language).primary, 1, texts);  // SUBLANG_DEFAULT
    }
    WriteFile(dir + "/catalogue_strings.rc", rc.str());
}

// The installer's texts (cmake/nsis/texts.txt): a name and the English, one a line.
std::vector<std::pair<std::string, std::string>> ReadNamedTexts(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error(file + ": cannot be read");
    }
    std::vector<std::pair<std::string, std::string>> texts;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = Trim(line);
        if (line.empty() || line.starts_with("#")) {
            continue;
        }
        const auto space = line.find(' ');
        if (space == std::string::npos) {
            Fail(file, number, "a name and a text were expected");
        }
        texts.emplace_back(line.substr(0, space), Trim(line.substr(space)));
    }
    return texts;
}

// The installer's texts as a template for the catalogues.
void WriteNsisTemplate(const std::string& textsFile, const std::string& out) {
    std::ostringstream pot;
    pot << "# " << kGenerated
        << "\nmsgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (const auto& [name, english] : ReadNamedTexts(textsFile)) {
        pot << "\n#. the installer's " << name << "\nmsgid " << CppLiteral(english)
            << "\nmsgstr \"\"\n";
    }
    WriteFile(out, pot.str());
}

// NSIS's pages in English and each catalogue's language (the one that the
// user's Windows speaks is chosen as the installer starts), and each of the
// installer's texts as a language string in each.
void WriteNsis(const std::string& textsFile,
               const std::vector<std::string>& poFiles,
               const std::string& out) {
    const auto texts = ReadNamedTexts(textsFile);
    std::ostringstream nsh;
    nsh << "; " << kGenerated << "\n!insertmacro MUI_LANGUAGE \"English\"\n";
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> languages;
    for (const std::string& file : poFiles) {
        const Catalogue catalogue = Read(file);
        std::map<std::string, std::string> translated;
        for (const Entry& e : catalogue.entries) {
            if (!e.fuzzy && !e.text.empty() && e.context.empty()) {
                translated[e.id] = e.text;
            }
        }
        const std::string name(WindowsLanguageOf(catalogue.language).nsisName);
        nsh << "!insertmacro MUI_LANGUAGE \"" << name << "\"\n";
        languages.emplace_back(name, std::move(translated));
    }
    auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
            return static_cast<char>(std::toupper(c));
        });
        return s;
    };
    for (const auto& [name, english] : texts) {
        nsh << "LangString " << name << " ${LANG_ENGLISH} " << NsisLiteral(english) << "\n";
        for (const auto& [language, translated] : languages) {
            const auto found = translated.find(english);
            nsh << "LangString " << name << " ${LANG_" << upper(language) << "} "
                << NsisLiteral(found == translated.end() ? english : found->second) << "\n";
        }
    }
    WriteFile(out, nsh.str());
}

// A manual page in a language written without spaces between its words
// (Japanese, Chinese) with a break point (\:) after each of its wide
// characters, where a line may end as that language allows: not before
// closing punctuation, not after opening brackets. groff breaks lines at
// spaces alone and would otherwise run a sentence past the line's end, or
// stretch the few spaces of a line to its margin.
std::string WithBreakPoints(const std::string& page) {
    constexpr std::string_view kNoBreakBefore[] = {
        "、", "。", "」", "』", "）", "！", "？", "：", "ー"};
    constexpr std::string_view kNoBreakAfter[] = {"「", "『", "（"};
    auto width = [](unsigned char lead) {
        return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    };
    auto startsWithAny = [](std::string_view s, const auto& list) {
        return std::any_of(
            std::begin(list), std::end(list), [&](std::string_view p) { return s.starts_with(p); });
    };
    std::string out;
    bool broken = false;
    std::istringstream lines(page);
    int sections = 0;
    for (std::string line; std::getline(lines, line);) {
        const bool request = line.starts_with(".") || line.starts_with("'");
        sections += line.starts_with(".SH") ? 1 : 0;
        // The first section, NAME, is what whatis reads, as plain text.
        const bool name = sections == 1;
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t n =
                std::min<std::size_t>(width(static_cast<unsigned char>(line[i])), line.size() - i);
            const std::string_view character(line.data() + i, n);
            out += character;
            i += n;
            const std::string_view next(line.data() + i, line.size() - i);
            if (!request && !name && n >= 3 && !next.empty() &&
                static_cast<unsigned char>(next[0]) >= 0xE0 &&
                !startsWithAny(next, kNoBreakBefore) && !startsWithAny(character, kNoBreakAfter)) {
                out += "\\:";
                broken = true;
            }
        }
        out += '\n';
    }
    // Lines end wherever a word may, so they are not stretched to the margin:
    // adjusted left, as newer man macros take it before the title (AD) and
    // older ones after it.
    if (broken) {
        out = ".ds AD l\n" + out;
        if (const auto title = out.find("\n.TH "); title != std::string::npos) {
            out.insert(out.find('\n', title + 1) + 1, ".ad l\n");
        }
    }
    return out;
}

// What a translator has left to do, one line a text; the number of them.
int Check(const std::string& templateFile, const std::string& poFile) {
    std::map<std::string, const Entry*> wanted;
    const Catalogue source = Read(templateFile);
    for (const Entry& e : source.entries) {
        wanted[KeyOf(e)] = &e;
    }
    const Catalogue catalogue = Read(poFile);
    std::map<std::string, const Entry*> have;
    for (const Entry& e : catalogue.entries) {
        have[KeyOf(e)] = &e;
    }
    int problems = 0;
    auto say = [&](std::string_view what, const Entry& e) {
        std::cout << poFile << ": " << what << ": \"" << e.id << "\"\n";
        ++problems;
    };
    for (const auto& [key, e] : wanted) {
        const auto found = have.find(key);
        if (found == have.end()) {
            say("not in the catalogue (run msgmerge)", *e);
        } else if (found->second->fuzzy) {
            say("marked fuzzy: the English changed since it was translated", *e);
        } else if (found->second->text.empty()) {
            say("not translated", *e);
        }
    }
    for (const auto& [key, e] : have) {
        if (!wanted.contains(key)) {
            say("stale: the sources no longer have this text", *e);
        }
    }
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 3 && args[0] == "sources") {
            WriteSources(MakeTable(args[1], {args.begin() + 3, args.end()}), args[2]);
            return 0;
        }
        if (args.size() == 3 && args[0] == "nsis-template") {
            WriteNsisTemplate(args[1], args[2]);
            return 0;
        }
        if (args.size() >= 3 && args[0] == "nsis") {
            WriteNsis(args[1], {args.begin() + 3, args.end()}, args[2]);
            return 0;
        }
        if (args.size() == 3 && args[0] == "break-lines") {
            std::ifstream in(args[1], std::ios::binary);
            std::ostringstream page;
            page << in.rdbuf();
            WriteFile(args[2], WithBreakPoints(page.str()));
            return 0;
        }
        if (args.size() == 3 && args[0] == "check") {
            const int problems = Check(args[1], args[2]);
            if (problems > 0) {
                std::cout << args[2] << ": " << problems
                          << " text(s) to translate; see docs/translating.md\n";
            }
            return problems == 0 ? 0 : 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "po_convert: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: po_convert sources TEMPLATE.pot OUT_DIR LANGUAGE.po...\n"
                 "       po_convert nsis-template TEXTS OUT.pot\n"
                 "       po_convert nsis TEXTS OUT.nsh LANGUAGE.po...\n"
                 "       po_convert break-lines PAGE.in OUT\n"
                 "       po_convert check TEMPLATE.pot LANGUAGE.po\n";
    return 2;
}
