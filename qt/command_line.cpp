/*
 * Turns the program's arguments into one action and builds the texts printed for it.
 * ParseCommandLine checks each argument against a table of Qt's options, only to learn which to
 * let through and which take a value. A refusal carries an untranslated pattern and the argument;
 * ProblemText translates and fills it in, and RefusalText adds the program's name and a hint.
 */
#include "qt/command_line.h"

#include <algorithm>
#include <array>
#include <utility>

#include "form/design.h"

namespace plomvar {
namespace {

// Qt's own command-line options on Linux (QApplication, QGuiApplication and
// the xcb platform), spelt with one dash; Qt also takes them with two.
struct QtOption {
    std::string_view name;
    bool takesValue;
    // Also read as "-name=VALUE" (Qt reads that form for a few options only).
    bool valueAttachable = false;
};
// An option missing here is refused as unknown. A wrong takesValue would make the parser judge a
// value as an argument, or skip a real argument as a value.
constexpr std::array kQtOptions{
    QtOption{"-platform", true},
    QtOption{"-platformpluginpath", true},
    QtOption{"-platformtheme", true},
    QtOption{"-plugin", true},
    QtOption{"-qwindowgeometry", true},
    QtOption{"-qwindowicon", true},
    QtOption{"-qwindowtitle", true},
    QtOption{"-geometry", true},
    QtOption{"-title", true},
    QtOption{"-icon", true},
    QtOption{"-session", true},
    QtOption{"-style", true, true},
    QtOption{"-stylesheet", true, true},
    QtOption{"-display", true},
    QtOption{"-name", true},
    QtOption{"-visual", true},
    QtOption{"-reverse", false},
    QtOption{"-widgetcount", false},
    QtOption{"-testability", false},
    QtOption{"-nograb", false},
    QtOption{"-dograb", false},
    QtOption{"-qmljsdebugger", true, true},
};

const QtOption* FindQtOption(std::string_view name) {
    const auto* found = std::find_if(
        kQtOptions.begin(), kQtOptions.end(), [&](const QtOption& o) { return o.name == name; });
    return found == kQtOptions.end() ? nullptr : found;
}

// Keeps `problem` as a bare pointer, so it must outlive the result, as a string literal does; the
// argument is copied.
CommandLine Refuse(const char* problem, std::string_view argument) {
    return {.action = CommandLine::Action::Refuse,
            .problem = problem,
            .argument = std::string(argument)};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            return {.action = CommandLine::Action::ShowHelp, .problem = nullptr, .argument = {}};
        }
        if (argument == "-v" || argument == "--version") {
            return {.action = CommandLine::Action::ShowVersion, .problem = nullptr, .argument = {}};
        }
        // The size test comes first because front() needs a non-empty view; it also refuses a lone
        // "-".
        if (argument.size() < 2 || argument.front() != '-') {
            return Refuse(N_("unexpected argument '%s'"), argument);
        }
        // Qt reads "--platform" as "-platform".
        std::string_view name = argument.starts_with("--") ? argument.substr(1) : argument;
        // Noted before the next line cuts the value off: "--style=fusion" becomes "-style" with a
        // value attached, while "--platform=xcb" is refused, as -platform takes its value only as
        // the next argument.
        const bool valueAttached = name.find('=') != std::string_view::npos;
        name = name.substr(0, name.find('='));
        const QtOption* option = FindQtOption(name);
        if (option == nullptr || (valueAttached && !option->valueAttachable)) {
            return Refuse(N_("unknown option '%s'"), argument);
        }
        if (option->takesValue && !valueAttached) {
            if (i + 1 == arguments.size()) {
                return Refuse(N_("option '%s' needs a value"), argument);
            }
            // Steps over the value unread, so in "-title --help" the second word is a title and
            // not a request for help.
            ++i;
        }
    }
    // Nothing was asked or refused, also when there are no arguments: the default action opens the
    // window.
    return {};
}

std::string UsageText(const Texts& texts) {
    return std::string(
        texts.Translate(N_("Usage: plomvar [option]...\n"
                           "A small desktop calculator in one window.\n"
                           "\n"
                           "  -h, --help     show this help and exit\n"
                           "  -v, --version  show the name and version and exit\n"
                           "\n"
                           "Qt's standard options, such as -platform NAME, -display DISPLAY and\n"
                           "-style NAME, are passed on to Qt. See plomvar(1).\n")));
}

std::string VersionText() { return std::string(kCaption) + " " + PLOMVAR_VERSION + "\n"; }

// Empty when `problem` is null, as it is for every action but Refuse.
std::string ProblemText(const Texts& texts, const CommandLine& refused) {
    return refused.problem ? Format(texts.Translate(refused.problem), refused.argument) : "";
}

std::string RefusalText(const Texts& texts, const CommandLine& refused) {
    return "plomvar: " + ProblemText(texts, refused) + "\n" +
           std::string(texts.Translate(N_("Try 'plomvar --help' for more information."))) + "\n";
}

}  // namespace plomvar
