#include <QApplication>
#include <algorithm>
#include <clocale>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "form/gettext_texts.h"
#include "form/start_steps.h"
#include "qt/application.h"
#include "qt/command_line.h"
#include "qt/form1.h"

int main(int argc, char* argv[]) {
    // Read before Qt is started, which needs a display: --help and --version
    // answer from a terminal without one, and a mistyped option opens no window.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    // The user's locale, whose messages' language gettext reads the texts in.
    std::setlocale(LC_ALL, "");
    const plomvar::GettextTexts texts(plomvar::OwnLocaleFolder());
    switch (const auto commandLine = plomvar::ParseCommandLine(arguments); commandLine.action) {
        case plomvar::CommandLine::Action::ShowHelp:
            std::cout << plomvar::UsageText(texts);
            return 0;
        case plomvar::CommandLine::Action::ShowVersion:
            std::cout << plomvar::VersionText();
            return 0;
        case plomvar::CommandLine::Action::Refuse:
            std::cerr << plomvar::RefusalText(texts, commandLine);
            return plomvar::kUsageErrorStatus;
        case plomvar::CommandLine::Action::OpenWindow:
            break;
    }

    plomvar::MarkStartStep("main");
    if (const auto platform = plomvar::ChoosePlatform(plomvar::ReadPlatformEnvironment())) {
        qputenv("QT_QPA_PLATFORM", platform->c_str());
    }
    plomvar::KeepAccessibilityOn();
    std::optional<plomvar::StartGuard> startGuard(std::in_place, texts);
    QApplication app(argc, argv);
    startGuard.reset();
    plomvar::SetUpApplication();
    plomvar::MarkStartStep("toolkit");

    plomvar::Form1 form(texts);
    plomvar::MarkStartStep("built");
    form.show();
    plomvar::MarkStartStep("shown");
    return QApplication::exec();
}
