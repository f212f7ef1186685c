#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "form/texts.h"

namespace plomvar {

// What the program's arguments ask for. The calculator has only --help and
// --version of its own; Qt's standard options (-platform, -display, -style,
// ...) are left to Qt, which reads them from the same arguments.
struct CommandLine {
    enum class Action { OpenWindow, ShowHelp, ShowVersion, Refuse };
    Action action = Action::OpenWindow;
    // For Refuse: what was wrong, in English with "%s" for the argument,
    // e.g. "unknown option '%s'", and the argument it names.
    const char* problem = nullptr;
    std::string argument;
};

// Reads the arguments after the program's name, left to right: the first of
// --help, --version or an argument that is neither Qt's nor the program's
// decides. Needs no display, so it is called before the QApplication exists.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

// The texts that the program prints for each action, in the user's language.
std::string UsageText(const Texts& texts);
std::string VersionText();
// What was wrong with a refused command line, naming the argument.
std::string ProblemText(const Texts& texts, const CommandLine& refused);
std::string RefusalText(const Texts& texts, const CommandLine& refused);

// The exit status of a refused command line, as command-line programs use it
// for a usage error.
inline constexpr int kUsageErrorStatus = 2;

}  // namespace plomvar
