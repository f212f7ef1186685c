// What a key press and a flight tick cost in the real window, painting
// included, on a display of 1,000,000 characters against a short one.
//
// Keys: a 1,000,000-digit number against a 100-digit one. On the long number
// "+" and "=" are refused (no double holds it) and beep, on the short one they
// are done; either way the display's value has to be read. Ticks: a flight
// display of 1,000,000 characters against one of 100. A long display is made
// once for each operation and kept for all its rounds: typing it takes seconds. Both displays show
// more characters than fit, so the same is painted. Each timed operation is followed by a paint of
// the display; the event loop is not run meanwhile, so the flight's own timer adds nothing to what
// is measured.

#include <QElapsedTimer>
#include <QTimerEvent>
#include <cstdio>

#include "window_bench.h"

using namespace plomvar::bench;
using plomvar::Form1;

namespace {

constexpr std::size_t kLong = 1'000'000, kShort = 100;
constexpr int kRounds = 7;
constexpr int kOpsPerRound = 1000;

// Counts the display's paints, to show that each operation is painted.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

void Click(Form1& form, const char* keys) {
    for (const QString& key : QString(keys).split(' ', Qt::SkipEmptyParts)) {
        Key(form, qPrintable(key))->click();
    }
}

// What the event loop does when Timer1 is due, without running the loop.
void FlightTick(Form1& form) {
    QTimer* timer = Timer(form, "Timer1");
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

struct Operation {
    const char* name;
    bool flight;     // on a flight display rather than a number
    bool freshEach;  // the short number is typed anew (untimed) before each press
    void (*run)(Form1&);
};

// Digits keep appending and "=" with nothing pending changes nothing, so they
// need no setting up. The long number is never set up anew: typing it takes
// seconds, and "+" and "=" are refused on it every time alike.
const Operation kOperations[] = {
    {"digit key", false, false, [](Form1& f) { Click(f, "Command5"); }},
    {"+ key", false, true, [](Form1& f) { Click(f, "Command12"); }},
    {"= key", false, false, [](Form1& f) { Click(f, "Command13"); }},
    {"flight tick", true, false, FlightTick},
};

// The events a key posts (layout, an update request) are delivered untimed;
// the timed part paints the display at once, as the next frame would.
void Settle(QWidget& display) {
    QCoreApplication::sendPostedEvents();
    display.repaint();
}

struct Sample {
    double microseconds;
    double paintsPerOp;
};

std::unique_ptr<Form1> Prepared(const Operation& op, std::size_t length) {
    std::unique_ptr<Form1> form;
    if (op.flight) {
        form = EndlessFlight(length);
    } else {
        form = ShownForm();
        ClickDigitsUpTo(*form, length);
    }
    return form;
}

Sample Measure(const Operation& op, Form1* longForm) {
    const bool longDisplay = longForm != nullptr;
    std::unique_ptr<Form1> shortForm = longDisplay ? nullptr : Prepared(op, kShort);
    Form1* const form = longDisplay ? longForm : shortForm.get();
    RunEventLoop(50);  // the window is painted and idle
    auto& display = *form->findChild<QWidget*>("Label1");
    PaintCounter counter;
    display.installEventFilter(&counter);
    qint64 ns = 0;
    int timedPaints = 0;
    for (int i = 0; i < kOpsPerRound; ++i) {
        if (op.freshEach && !longDisplay) {
            Click(*form, "Command11");
            ClickDigitsUpTo(*form, kShort);
        }
        Settle(display);
        const int paintsBefore = counter.paints;
        QElapsedTimer clock;
        clock.start();
        op.run(*form);
        display.repaint();
        ns += clock.nsecsElapsed();
        timedPaints += counter.paints - paintsBefore;
    }
    if ((form->state().Display.size() >= kLong) != longDisplay) {
        std::fprintf(stderr, "%s changed the display's length class\n", op.name);
        std::exit(1);
    }
    if (shortForm) {
        Dispose(shortForm);
    }
    return {static_cast<double>(ns) / 1e3 / kOpsPerRound,
            static_cast<double>(timedPaints) / kOpsPerRound};
}

}  // namespace

int main(int argc, char* argv[]) {
    UseX11();
    QApplication app(argc, argv);
    std::printf(
        "Key press and flight tick in the window, painting included, median of %d rounds"
        " of %d:\n",
        kRounds,
        kOpsPerRound);
    std::printf("  %-12s %14s %14s %8s %12s\n",
                "operation",
                "100 (us)",
                "1,000,000 (us)",
                "ratio",
                "paints/op");
    for (const Operation& op : kOperations) {
        std::vector<double> shortUs, longUs, paints;
        std::unique_ptr<Form1> longForm = Prepared(op, kLong);
        for (int round = 0; round < kRounds; ++round) {
            const bool longFirst = round % 2 == 1;
            for (const bool longDisplay : {longFirst, !longFirst}) {
                const Sample s = Measure(op, longDisplay ? longForm.get() : nullptr);
                (longDisplay ? longUs : shortUs).push_back(s.microseconds);
                paints.push_back(s.paintsPerOp);
            }
        }
        std::printf("  %-12s %14.1f %14.1f %7.2fx %12.2f\n",
                    op.name,
                    Median(shortUs),
                    Median(longUs),
                    Median(longUs) / Median(shortUs),
                    Median(paints));
        Dispose(longForm);
    }
    // Part of every refused key above: on its own it tells the refusal apart
    // from anything that grows with the display.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kOpsPerRound; ++i) {
        QApplication::beep();
    }
    std::printf("  the beep of a refused key alone: %.1f us\n",
                static_cast<double>(clock.nsecsElapsed()) / 1e3 / kOpsPerRound);
    return 0;
}
