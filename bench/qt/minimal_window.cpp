// The yardstick for the calculator's start-up: a plain Qt window of the same
// size with one label and 17 push buttons, and nothing else but the steps of
// its start, told as the calculator tells its own, when asked.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "form/start_steps.h"

int main(int argc, char* argv[]) {
    plomvar::MarkStartStep("main");
    QApplication app(argc, argv);
    plomvar::MarkStartStep("toolkit");
    QWidget window;
    window.setWindowTitle("Minimal");
    window.setFixedSize(137, 153);
    auto* label = new QLabel("0", &window);
    label->setGeometry(7, 8, 122, 16);
    for (int i = 0; i < 17; ++i) {
        auto* button = new QPushButton(QString::number(i), &window);
        button->setGeometry(8 + (i % 4) * 32, 32 + (i / 4) * 24, 25, 17);
    }
    plomvar::MarkStartStep("built");
    window.show();
    plomvar::MarkStartStep("shown");
    return QApplication::exec();
}
