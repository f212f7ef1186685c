// The yardsticks for the calculator's start-up, and nothing else but the
// steps of their start, told as the calculator tells its own when asked:
// built with WITH_CONTROLS=1, a plain Qt window of the same size with one
// label and 17 push buttons; with WITH_CONTROLS=0, the same window with no
// controls at all, the floor under any Qt program's start.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "form/start_steps.h"

#ifndef WITH_CONTROLS
#error "build with WITH_CONTROLS set to 1 (the minimal window) or 0 (the empty window)"
#endif

int main(int argc, char* argv[]) {
    plomvar::MarkStartStep("main");
    QApplication app(argc, argv);
    plomvar::MarkStartStep("toolkit");
    QWidget window;
    window.setWindowTitle(WITH_CONTROLS != 0 ? "Minimal" : "Empty");
    window.setFixedSize(137, 153);
    if constexpr (WITH_CONTROLS != 0) {
        auto* label = new QLabel("0", &window);
        label->setGeometry(7, 8, 122, 16);
        for (int i = 0; i < 17; ++i) {
            auto* button = new QPushButton(QString::number(i), &window);
            button->setGeometry(8 + (i % 4) * 32, 32 + (i / 4) * 24, 25, 17);
        }
    }
    plomvar::MarkStartStep("built");
    window.show();
    plomvar::MarkStartStep("shown");
    return QApplication::exec();
}
