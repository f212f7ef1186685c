#pragma once

// What the window benchmarks share: clocks, figures, and the real window
// driven the way a user drives it, by clicking its buttons.

#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "window/form1.h"

namespace plomvar::bench {

// CPU time of this process so far, user and system, in seconds.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// VmRSS of a process in KiB, or -1 when it cannot be read.
inline long ResidentKiB(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline double Worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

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
    static const char* const kDigits[] = {"Command1", "Command2", "Command3",
                                          "Command4", "Command5", "Command6",
                                          "Command7", "Command8", "Command9"};
    QPushButton* keys[9];
    for (int i = 0; i < 9; ++i) {
        keys[i] = Key(form, kDigits[i]);
    }
    for (std::size_t i = 0; form.state().Display.size() < length; ++i) {
        keys[i % 9]->click();
    }
}

// A window whose missile flies for ever: "ICBM", then digits (each one lands
// on the display while the flight goes on) up to `length` characters.
inline std::unique_ptr<Form1> EndlessFlight(std::size_t length) {
    auto form = ShownForm();
    Key(*form, "Command17")->click();
    ClickDigitsUpTo(*form, length);
    return form;
}

inline void Dispose(std::unique_ptr<Form1>& form) {
    form.reset();
    QCoreApplication::processEvents();
}

inline const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace plomvar::bench
