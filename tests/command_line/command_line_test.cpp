/*
 * Feeds argument lists to ParseCommandLine and checks the action that comes back and the words
 * that ProblemText, RefusalText, UsageText and VersionText give for it. A table covers whole
 * command lines, and loops then go through Qt's options by how they take a value. A default Texts
 * gives the English wording. For Japanese, the locale is set first and the results are compared
 * with what msgexec reads from the catalogue, so no Japanese wording is written down here.
 */
#include "qt/command_line.h"

#include "catalogue.h"
#include "form/gettext_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace plomvar {
namespace {

using Action = CommandLine::Action;

struct Case {
    // Becomes the end of the test's name, so it must be unique and keep to letters, digits and
    // underscores, as GoogleTest requires.
    std::string name;
    // Views own no text; the string literals in the table outlive every case, so a new case must
    // not point at a temporary string.
    std::vector<std::string_view> arguments;
    Action action;
    // The whole of ProblemText's answer, without the "plomvar: " that RefusalText puts in front;
    // empty for each line that is not refused.
    std::string error;
};

// GoogleTest finds this by the argument's type, so it has to stay in Case's namespace; a failure
// then shows the case's name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ParseCommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(ParseCommandLineTest, ActsAsTheArgumentsAsk) {
    const Case& c = GetParam();
    const CommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    // Compared for accepted lines too: they must give an empty problem text.
    EXPECT_EQ(ProblemText(Texts{}, parsed), c.error);
}

// Neighbouring rows mark where one rule ends. "-style=fusion" opens the window while
// "-platform=xcb" is refused and quoted whole, value included. In "-display :1 --version" the
// value is ":1", so --version is still read; in "-qwindowtitle -v" the value is "-v" itself, so no
// version is shown.
INSTANTIATE_TEST_SUITE_P(
    Arguments,
    ParseCommandLineTest,
    testing::Values(
        Case{"none", {}, Action::OpenWindow, ""},
        Case{"help", {"--help"}, Action::ShowHelp, ""},
        Case{"help_short", {"-h"}, Action::ShowHelp, ""},
        Case{"version", {"--version"}, Action::ShowVersion, ""},
        Case{"version_short", {"-v"}, Action::ShowVersion, ""},
        // Qt's options and their values are Qt's, in every spelling Qt reads.
        Case{"qt_platform", {"-platform", "xcb"}, Action::OpenWindow, ""},
        Case{"qt_platform_two_dashes", {"--platform", "xcb"}, Action::OpenWindow, ""},
        Case{"qt_style_attached", {"-style=fusion"}, Action::OpenWindow, ""},
        Case{"qt_flags", {"-reverse", "-nograb", "-widgetcount"}, Action::OpenWindow, ""},
        Case{"qt_value_then_version", {"-display", ":1", "--version"}, Action::ShowVersion, ""},
        Case{"qt_value_that_looks_like_ours", {"-qwindowtitle", "-v"}, Action::OpenWindow, ""},
        Case{"unknown_long", {"--bogus"}, Action::Refuse, "unknown option '--bogus'"},
        Case{"unknown_short", {"-x"}, Action::Refuse, "unknown option '-x'"},
        Case{"value_on_a_flag", {"-reverse=yes"}, Action::Refuse, "unknown option '-reverse=yes'"},
        Case{"attached_value_qt_does_not_read",
             {"-platform=xcb"},
             Action::Refuse,
             "unknown option '-platform=xcb'"},
        Case{"prefix_of_qt_option", {"-plat", "xcb"}, Action::Refuse, "unknown option '-plat'"},
        Case{"missing_value", {"-platform"}, Action::Refuse, "option '-platform' needs a value"},
        Case{"stray_word", {"12"}, Action::Refuse, "unexpected argument '12'"},
        Case{"lone_dash", {"-"}, Action::Refuse, "unexpected argument '-'"},
        // The first argument that decides wins, as it would be read by hand.
        Case{"unknown_before_help",
             {"--bogus", "--help"},
             Action::Refuse,
             "unknown option '--bogus'"},
        Case{"help_before_unknown", {"--help", "--bogus"}, Action::ShowHelp, ""}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Each of Qt's options on Linux as Qt reads it: those with a value take the
// next argument, whatever it looks like; those without leave it to be read.
TEST(QtOptions, TakeTheirValuesAsQtDoes) {
    for (const std::string_view option : {"-platform",
                                          "-platformpluginpath",
                                          "-platformtheme",
                                          "-plugin",
                                          "-qwindowgeometry",
                                          "-qwindowicon",
                                          "-qwindowtitle",
                                          "-geometry",
                                          "-title",
                                          "-icon",
                                          "-session",
                                          "-style",
                                          "-stylesheet",
                                          "-display",
                                          "-name",
                                          "-visual",
                                          "-qmljsdebugger"}) {
        // Here --version is a probe: taken as the value, it leaves nothing to act on and the
        // window opens; left over, it would give ShowVersion.
        EXPECT_EQ(ParseCommandLine({option, "--version"}).action, Action::OpenWindow)
            << option << " should take the next argument as its value";
        // The same option as the last argument has no value to take, and the error must quote it
        // as typed.
        EXPECT_EQ(ProblemText(Texts{}, ParseCommandLine({option})),
                  "option '" + std::string(option) + "' needs a value");
    }
    for (const std::string_view flag :
         {"-reverse", "-widgetcount", "-testability", "-nograb", "-dograb"}) {
        // The probe the other way round: a flag that swallowed --version would give OpenWindow.
        EXPECT_EQ(ParseCommandLine({flag, "--version"}).action, Action::ShowVersion)
            << flag << " takes no value: --version after it should be read";
    }
    for (const std::string_view attached :
         {"-style=fusion", "-stylesheet=a.qss", "-qmljsdebugger=port:1"}) {
        // The value ends with its own argument, so the next one must not be taken as well, even
        // for -qmljsdebugger, which takes a separate value when none is attached.
        EXPECT_EQ(ParseCommandLine({attached, "--version"}).action, Action::ShowVersion)
            << attached << " carries its value";
    }
}

TEST(CommandLineTexts, NameTheProgramItsVersionAndTheArgument) {
    EXPECT_EQ(VersionText(), std::string("Plomvar ") + PLOMVAR_EXPECTED_VERSION + "\n");
    for (const char* option : {"--help", "--version", "-platform"}) {
        EXPECT_NE(UsageText(Texts{}).find(option), std::string::npos)
            << "the usage should list " << option;
    }
    EXPECT_EQ(RefusalText(Texts{}, ParseCommandLine({"--bogus"})),
              "plomvar: unknown option '--bogus'\nTry 'plomvar --help' for more information.\n");
}

// The same texts for a Japanese user: the options and the argument stay as
// they are typed, the words around them are the catalogue's.
TEST(CommandLineTexts, SpeakTheUsersLanguage) {
    // Declared first so that the locale holds for every lookup below and is put back to "C" last.
    // The null unsets LANGUAGE, which gettext would otherwise prefer to the locale's language.
    const test::UsersLanguage user("ja_JP.UTF-8", nullptr);
    ASSERT_TRUE(user.Set()) << "the locale ja_JP.UTF-8 is not generated";
    const GettextTexts texts(PLOMVAR_BUILD_LOCALE_DIR);
    const std::string usage = UsageText(texts);
    // Checked apart because a catalogue entry that merely repeated the English would pass the next
    // comparison.
    EXPECT_NE(usage, UsageText(Texts{})) << "the usage should be Japanese";
    // The English usage as a whole is the key, so it must match one catalogue message to the last
    // character.
    EXPECT_EQ(usage, test::JapaneseOf(UsageText(Texts{}).c_str()));
    for (const char* option : {"--help", "--version", "-platform"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << "the usage should list " << option;
    }
    // The key keeps its %s, and the argument is filled in after the lookup; the program's name and
    // the line ends stay outside the translated messages.
    EXPECT_EQ(RefusalText(texts, ParseCommandLine({"--bogus"})),
              "plomvar: " + Format(test::JapaneseOf("unknown option '%s'"), "--bogus") + "\n" +
                  test::JapaneseOf("Try 'plomvar --help' for more information.") + "\n");
    EXPECT_EQ(ProblemText(texts, ParseCommandLine({"-platform"})),
              Format(test::JapaneseOf("option '%s' needs a value"), "-platform"));
    EXPECT_EQ(VersionText(), std::string("Plomvar ") + PLOMVAR_EXPECTED_VERSION + "\n");
}

}  // namespace
}  // namespace plomvar
