#include <QApplication>

#include "qt/application.h"
#include "qt/form1.h"

int main(int argc, char* argv[]) {
    if (const auto platform = plomvar::ChoosePlatform(plomvar::ReadPlatformEnvironment())) {
        qputenv("QT_QPA_PLATFORM", platform->c_str());
    }
    QApplication app(argc, argv);
    plomvar::SetUpApplication();

    plomvar::Form1 form;
    form.show();
    return QApplication::exec();
}
