#include <QApplication>
#include <QIcon>

#include "window/form1.h"

int main(int argc, char* argv[]) {
    // A native Wayland client cannot place its own window, and the blast
    // shakes it; run through XWayland when an X display is there.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Plomvar");
    QApplication::setApplicationVersion(PLOMVAR_VERSION);
    QGuiApplication::setDesktopFileName(PLOMVAR_APP_ID);
    QApplication::setWindowIcon(QIcon(":/icons/plomvar.xpm"));

    plomvar::Form1 form;
    form.show();
    return QApplication::exec();
}
