#pragma once

// What the window benchmarks share: the real window, driven the way a user
// drives it, by clicking its buttons, and its event loop left to run.

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/figures.h"
#include "launch/handler_table.h"
#include "qt/form1.h"

namespace plomvar::bench {

// Call before making the QApplication: the program runs through X even from a
// Wayland desktop, so it is measured there.
inline void UseX11() { qputenv("QT_QPA_PLATFORM", "xcb"); }

// Runs the application's event loop for a while, as the program itself would:
// timers fire when they are due, not on a polling grid.
inline void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

inline QPushButton* Key(const QWidget& form, const char* objectName) {
    return form.findChild<QPushButton*>(objectName);
}

inline QTimer* Timer(const QWidget& form, const char* objectName) {
    return form.findChild<QTimer*>(objectName);
}

inline std::unique_ptr<Form1> ShownForm() {
    auto form = std::make_unique<Form1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        std::fprintf(stderr, "the window was never exposed\n");
        std::exit(1);
    }
    return form;
}

// Clicks digit keys, 1 to 9 in turn, until the display holds `length` characters.
inline void ClickDigitsUpTo(Form1& form, std::size_t length) {
    std::vector<QPushButton*> keys;
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
        keys.push_back(Key(form, kKeyHandlers[FindKey(digit).value()].name));
    }
    for (std::size_t i = 0; form.state().Display.size() < length; ++i) {
        keys[i % keys.size()]->click();
    }
}

// A window whose missile flies for ever: "ICBM", then digits (each one lands
// on the display while the flight goes on) up to `length` characters.
inline std::unique_ptr<Form1> EndlessFlight(std::size_t length) {
    auto form = ShownForm();
    Key(*form, kKeyHandlers[FindKey("ICBM").value()].name)->click();
    ClickDigitsUpTo(*form, length);
    return form;
}

inline void Dispose(std::unique_ptr<Form1>& form) {
    form.reset();
    QCoreApplication::processEvents();
}

}  // namespace plomvar::bench
