// The real window on a real X server: places, looks, keys, and a launch
// against the clock.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <chrono>
#include <memory>
#include <thread>

#include "form/design.h"
#include "launch/launch.h"
#include "qt/convert.h"
#include "qt/display_label.h"
#include "qt/form1.h"
#include "window_driver.h"

using plomvar::Form1;
using plomvar::test::KeyWithCaption;
using plomvar::test::Shown;

namespace {

// The window's colour at rest, against which the red beats of the blast are told apart.
const QColor kOwnColour = plomvar::ToQColor(plomvar::FormColour);

// Reads the palette rather than painted pixels, so the answer does not wait for a repaint.
QColor Background(const QWidget& form) { return form.palette().color(QPalette::Window); }

// Holds up a timer's first tick by a fifth of a blast beat before it is handled.
class HoldUp : public QObject {
  public:
    // An event filter sees the timer's event before the timer does, so the sleep comes before
    // timeout is emitted and delays every slot connected to it.
    explicit HoldUp(QTimer* timer) { timer->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // Only the first tick is held up; later ones pass straight through, so one late beat can
        // be compared with punctual ones.
        if (event->type() == QEvent::Timer && !held_) {
            held_ = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(plomvar::BlastTickMs / 5));
        }
        // False passes the event on to the timer, which still emits timeout; true would swallow
        // the tick, and the beat would be lost instead of late.
        return false;
    }

  private:
    bool held_ = false;
};

}  // namespace

// Drives a fresh window through each test by mouse, keyboard and timers, and looks at the result
// from outside, with a few glances at form->state(). The timed tests connect their own lambdas to
// the form's timers. Slots run in the order of connection, so such a lambda sees the window after
// the form has handled the tick. QObject has to stay the first base class, as moc requires.
class WindowTest : public QObject, private plomvar::test::ShownForm {
    Q_OBJECT

  private slots:
    // Qt Test calls this before every data row as well as every plain test, so no row inherits a
    // display, a pending operand or a beep count from the one before.
    void init() { open(); }
    // Destroying the form deletes its child timers and with them the tests' connections, whose
    // lambdas refer to locals of a test that has ended; a timer that ran on would call them.
    void cleanup() { close(); }

    void controlsStandInTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("pixels");
        // Qt lays out in pixels of 1/96 inch at every scale.
        const auto pixels = [](const plomvar::Place& twips) {
            // A twip is 1/1440 inch, so at 96 pixels to the inch 15 twips make one pixel: 120
            // twips become 8 pixels.
            const plomvar::Place p = plomvar::InPixels(twips, plomvar::kDesignDpi);
            return QRect(p.left, p.top, p.width, p.height);
        };
        // The display is not among the key controls and gets its row by hand; "0" is what a new
        // window shows.
        QTest::newRow("Label1") << "Label1"
                                << "0" << pixels(plomvar::kDisplayPlace);
        for (const plomvar::KeyControl& key : plomvar::kKeyControls) {
            QTest::newRow(key.name) << key.name << key.caption << pixels(key.place);
        }
    }
    void controlsStandInTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, pixels);
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), pixels);
        // Label and buttons share no base class with text(), but both have a `text` property, so
        // one check serves every row.
        QCOMPARE(control->property("text").toString(), caption);
    }

    void windowIsFixedCentredAndCaptioned() {
        QCOMPARE(form->objectName(), QString("Form1"));
        QCOMPARE(form->windowTitle(), QString("Plomvar"));
        QCOMPARE(form->size(), QSize(137, 153));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        const auto flags = form->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        const QPoint centre = form->screen()->availableGeometry().center();
        // geometry() leaves out the window frame, so it is the inner area that is centred. Centres
        // are whole pixels, and the two pixels, across and down added together, leave room for
        // rounding.
        QVERIFY((form->geometry().center() - centre).manhattanLength() <= 2);
        QCOMPARE(Background(*form), kOwnColour);
        auto* display = form->findChild<QLabel*>("Label1");
        QVERIFY(display != nullptr);
        QCOMPARE(display->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(display->alignment() & Qt::AlignRight);
        QCOMPARE(display->frameShape(), QFrame::Box);
        for (const char* name : {"Timer1", "Timer2", "Timer3"}) {
            QVERIFY(timer(name) != nullptr);
            QVERIFY(!timer(name)->isActive());
            // Qt's default coarse timers may stray by 5 percent, 2.5 ms on a beat of 50 ms.
            QCOMPARE(timer(name)->timerType(), Qt::PreciseTimer);
        }
        // Plain numbers pin the rhythm here; the blast tests below use BlastTickMs and would
        // follow it to another value.
        QCOMPARE(timer("Timer1")->interval(), 40);
        QCOMPARE(timer("Timer2")->interval(), 50);
        QCOMPARE(timer("Timer3")->interval(), 50);
    }

    void tabOrderRunsFromZeroToICBM() {
        const QStringList expected = {"Command10",
                                      "Command1",
                                      "Command2",
                                      "Command3",
                                      "Command4",
                                      "Command5",
                                      "Command6",
                                      "Command7",
                                      "Command8",
                                      "Command9",
                                      "Command13",
                                      "Command14",
                                      "Command12",
                                      "Command16",
                                      "Command15",
                                      "Command11",
                                      "Command17"};
        QStringList chain;
        QWidget* w = form->findChild<QWidget*>("Command10");
        // The focus chain is a ring through all the window's widgets, including those that take no
        // focus. The inner loop steps over whatever is not a push button, and the expected count
        // ends the walk, since the ring itself has no end.
        for (int i = 0; i < expected.size(); ++i, w = w->nextInFocusChain()) {
            while (qobject_cast<QPushButton*>(w) == nullptr) {
                w = w->nextInFocusChain();
            }
            chain << w->objectName();
        }
        QCOMPARE(chain, expected);
        QCOMPARE(form->findChild<QWidget*>("Label1")->focusPolicy(), Qt::NoFocus);
    }

    void icbmShowsItsTooltip() {
        auto* icbm = form->findChild<QPushButton*>("Command17");
        QCOMPARE(icbm->toolTip(), QString::fromUtf8("ICBM発射"));
        // The event carries the same point twice, in the button's coordinates and in the screen's.
        // Sending it directly spares the wait for the mouse to hover.
        QHelpEvent help(QEvent::ToolTip, QPoint(10, 5), icbm->mapToGlobal(QPoint(10, 5)));
        QApplication::sendEvent(icbm, &help);
        // QToolTip::text() is empty while no tip is visible, so this also shows that the tip has
        // appeared.
        QTRY_COMPARE(QToolTip::text(), QString::fromUtf8("ICBM発射"));
    }

    void clickedKeysCalculate_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("display");
        QTest::newRow("entry") << "1 2 3"
                               << "123";
        QTest::newRow("leading zeros") << "0 0 7"
                                       << "7";
        // Operators apply in the order of entry, without precedence: 2 + 3 is 5, times 4 is 20,
        // where precedence would give 14.
        QTest::newRow("chain") << "2 + 3 * 4 ="
                               << "20";
        QTest::newRow("fraction") << "7 / 2 ="
                                  << "3.5";
        QTest::newRow("division by 0") << "8 / 0 ="
                                       << "0";
        QTest::newRow("negative") << "3 - 5 ="
                                  << "-2";
        QTest::newRow("clear") << "1 2 + 3 CA"
                               << "0";
        // Each factor is 1 followed by eight zeros, so the product is 10 to the 16th, shown with
        // an exponent.
        QTest::newRow("exponent") << "1 0 0 0 0 0 0 0 0 * 1 0 0 0 0 0 0 0 0 ="
                                  << "1E+16";
    }
    void clickedKeysCalculate() {
        QFETCH(QString, keys);
        QFETCH(QString, display);
        clickKeys(keys);
        QCOMPARE(Shown(*form), display);
    }

    void keyboardPressesTheKeys_data() {
        QTest::addColumn<QString>("typed");  // characters, plus \n Enter, \r Return, \x1b Esc
        QTest::addColumn<QString>("display");
        // 12 + 3 is 15, times 4 is 60; with precedence it would be 24.
        QTest::newRow("digits and operators") << "12+3*4="
                                              << "60";
        QTest::newRow("enter") << "7/2\n"
                               << "3.5";
        QTest::newRow("return") << "9-4\r"
                                << "5";
        // A \x escape takes in every hex digit that follows it, so Esc has to end its literal or
        // be split from text such as "3" or "a".
        QTest::newRow("escape clears") << "12+3\x1b"
                                       << "0";
        QTest::newRow("twice the same digit") << "77"
                                              << "77";
        QTest::newRow("letters do nothing") << "4abc"
                                            << "4";
    }
    void keyboardPressesTheKeys() {
        QFETCH(QString, typed);
        QFETCH(QString, display);
        for (const QChar c : typed) {
            if (c == '\n') {
                // Qt has separate codes for the keypad's Enter and the main Return key, so each is
                // tried on its own.
                QTest::keyClick(form.get(), Qt::Key_Enter, Qt::KeypadModifier);
            } else if (c == '\r') {
                QTest::keyClick(form.get(), Qt::Key_Return);
            } else if (c == '\x1b') {
                QTest::keyClick(form.get(), Qt::Key_Escape);
            } else {
                // The key goes to the window itself, not to a button, so the result does not hang
                // on which control has the focus.
                QTest::keyClick(form.get(), c.toLatin1());
            }
        }
        QCOMPARE(Shown(*form), display);
    }

    void deleteClearsAndCtrlCCopies() {
        clickKeys("4 2");
        // Copying comes before Delete, which puts the display back to 0.
        QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("42"));
        QTest::keyClick(form.get(), Qt::Key_Delete);
        QCOMPARE(Shown(*form), QString("0"));
    }

    void keysHaveAccessibleNames() {
        QCOMPARE(form->findChild<QWidget*>("Command11")->accessibleName(), QString("Clear all"));
        QCOMPARE(form->findChild<QWidget*>("Command15")->accessibleName(), QString("Multiply"));
        // Names the button in the failure message, so that a key added without an accessible name
        // is found at once.
        for (auto* key : form->findChildren<QPushButton*>()) {
            QVERIFY2(!key->accessibleName().isEmpty(), qPrintable(key->objectName()));
        }
        QVERIFY(!form->findChild<QWidget*>("Label1")->accessibleName().isEmpty());
    }

    void aLongDisplayKeepsItsWholeTextButShowsItsEnd() {
        QString digits;
        for (int i = 0; i < 300; ++i) {
            // The digits run 1 to 9 and round again, beginning with 1 so that no leading zero is
            // dropped. As neighbours differ, a text cut one digit short is noticed: the 300 digits
            // end in 3, and that one would end in 2.
            const char digit = static_cast<char>('1' + i % 9);
            digits += digit;
            QTest::keyClick(form.get(), digit);
        }
        QCOMPARE(Shown(*form), digits);
        // The display as the calculator's own gives the whole text (Ctrl+C
        // copies it); as a plain label, the end that it shows.
        auto* display = form->findChild<plomvar::DisplayLabel*>("Label1");
        QVERIFY(display != nullptr);
        QCOMPARE(display->text(), digits);
        // QLabel::text() is not virtual, so the static type picks the function: through a QLabel
        // pointer this is the label's own, shortened text.
        const QString shown = static_cast<const QLabel*>(display)->text();
        QVERIFY(digits.endsWith(shown));
        QVERIFY(shown.size() < digits.size());
        QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), digits);
        // What a screen reader is told: the end that can be seen.
        const QString visible = form->findChild<QWidget*>("Label1")->accessibleName();
        QVERIFY(digits.endsWith(visible));
        QVERIFY(visible.size() < digits.size());
    }

    void icbmDuringTheFlightKeepsTheRhythm() {
        // A digit on the missile text keeps the flight from ever ending.
        clickKeys("ICBM 1");
        QTimer* flight = timer("Timer1");
        // Well into an interval, so that a restart would show as time put back.
        QTRY_VERIFY_WITH_TIMEOUT(
            flight->isActive() && flight->remainingTime() < flight->interval() - 10, 5000);
        // With an interval of 40 ms, fewer than 30 are left here. A restart would put the figure
        // back to about 40, while an undisturbed timer can only have counted down.
        const int remaining = flight->remainingTime();
        clickKeys("ICBM");  // runs no event loop: no tick comes between
        QCOMPARE(Shown(*form), QString("<ICBM"));
        QVERIFY2(flight->remainingTime() <= remaining,
                 qPrintable(QString("the flight timer was restarted: %1 ms to its next tick "
                                    "before the key, %2 ms after it")
                                .arg(remaining)
                                .arg(flight->remainingTime())));
    }

    void theLaunchFliesExplodesFlashesAndShakes() {
        const QPoint start = form->pos();
        QStringList flight;
        // The form's own handler runs first, so the first entry already holds the first tick's
        // space.
        connect(timer("Timer1"), &QTimer::timeout, this, [&] { flight << Shown(*form); });
        struct Beat {
            QString text;
            QColor colour;
            QPoint pos;
        };
        QList<Beat> beats;
        // The two timers take turns, and one list keeps their beats in the order they came.
        for (const char* name : {"Timer2", "Timer3"}) {
            connect(timer(name), &QTimer::timeout, this, [&] {
                beats.append({Shown(*form), Background(*form), form->pos()});
            });
        }
        QElapsedTimer clock;
        clock.start();
        // Leaves 5 pending under "+", which the check of the locked keys at the end relies on.
        clickKeys("5 + ICBM");
        QCOMPARE(Shown(*form), QString("<ICBM"));
        QTRY_VERIFY_WITH_TIMEOUT(timer("Timer2")->isActive(), 5000);
        const qint64 flightMs = clock.elapsed();
        // Ten ticks make 400 ms; the bound leaves one tick of slack for early timers, and a slow
        // machine is stopped only by the timeout above.
        QVERIFY2(flightMs >= 360, qPrintable(QString::number(flightMs)));  // ten ticks of 40 ms
        QCOMPARE(flight.size(), 10);
        for (int i = 0; i < flight.size(); ++i) {
            // Each tick adds one ideographic space (U+3000) behind the missile: one after the
            // first tick, ten after the last.
            QCOMPARE(flight[i], QString("<ICBM") + QString(i + 1, QChar(0x3000)));
        }
        QVERIFY(!timer("Timer1")->isActive());

        QTRY_VERIFY_WITH_TIMEOUT(beats.size() >= 6, 5000);
        const QColor red(Qt::red);
        // Only beats 0 and 2 are red; from beat 3 on the colour stays at rest while the shaking
        // goes on.
        const QColor colours[] = {red, kOwnColour, red, kOwnColour, kOwnColour, kOwnColour};
        const QString blastA = QString::fromUtf8(u8"ドカーーーーーン！");
        const QString blastB = blastA + QChar(0x3000);
        for (int i = 0; i < 6; ++i) {
            const bool beatA = i % 2 == 0;
            QCOMPARE(beats[i].text, beatA ? blastA : blastB);
            QCOMPARE(beats[i].colour, colours[i]);
            // Even beats stand 7 pixels to the right and odd beats at the starting place, so the
            // shaking does not make the window wander.
            QCOMPARE(beats[i].pos, beatA ? start + QPoint(7, 0) : start);
        }

        // Every key is locked, silently; "+" finds 5 pending, cannot read the
        // explosion text and is refused with a beep.
        clickKeys("7 CA = ICBM +");
        QVERIFY(Shown(*form) == blastA || Shown(*form) == blastB);
        QCOMPARE(form->state().AddOperand, 5.0);
        // Six beats or more have passed, yet the count stands at 4: it stops once the flashing is
        // over.
        QCOMPARE(form->state().FlashCount, 4);
        QVERIFY(timer("Timer2")->isActive() || timer("Timer3")->isActive());
        QCOMPARE(beeps, 1);
    }

    void aStalledDesktopDoesNotTickTwiceToCatchUp() {
        // The third beat's handling holds the desktop up for three beats: the
        // fourth beat then comes at once, late, and the fifth a whole beat
        // after it rather than at once to catch up.
        QElapsedTimer clock;
        QList<qint64> beatsMs;
        for (const char* name : {"Timer2", "Timer3"}) {
            connect(timer(name), &QTimer::timeout, this, [&] {
                beatsMs.append(clock.elapsed());
                // The form has already handled this beat and handed over to the other timer when
                // the sleep begins, so the next beat falls due during it.
                if (beatsMs.size() == 3) {
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(3 * plomvar::BlastTickMs));
                }
            });
        }
        clock.start();
        clickKeys("ICBM");
        QTRY_VERIFY_WITH_TIMEOUT(beatsMs.size() >= 5, 5000);
        // Say the third beat comes at 150 ms and holds until 300. The fourth, due at 200, comes at
        // 300, and the fifth should follow near 350. Catching up would bring it almost at once, so
        // half a beat, 25 ms, tells the two apart.
        const qint64 afterLate = beatsMs[4] - beatsMs[3];
        QVERIFY2(afterLate >= plomvar::BlastTickMs / 2,
                 qPrintable(QString("the beat after a late one came %1 ms after it, not a beat "
                                    "of %2 ms")
                                .arg(afterLate)
                                .arg(plomvar::BlastTickMs)));
    }

    // A beat handled late hands over with less of the beat left, so that
    // the beat keeps to its clock (unless the lateness outlasts a whole beat);
    // that shorter wait is for the one tick: each timer, once stopped, keeps
    // the interval of its design.
    void aTimerHandedOverLateKeepsItsInterval() {
        HoldUp late(timer("Timer2"));
        int handedOver = 0;
        connect(timer("Timer2"), &QTimer::timeout, this, [&] {
            // Read at the first beat only, while the shortened wait is still set; Timer3 has its
            // full interval again once it has stopped.
            if (handedOver == 0) {
                handedOver = timer("Timer3")->interval();
            }
        });
        QList<int> intervals;
        for (const char* name : {"Timer2", "Timer3"}) {
            QTimer* ticked = timer(name);
            connect(ticked, &QTimer::timeout, this, [&intervals, ticked] {
                // A timer found inactive in its own tick has just been stopped by the form, the
                // moment from which its designed interval must hold again.
                if (!ticked->isActive()) {
                    intervals << ticked->interval();
                }
            });
        }
        clickKeys("ICBM");
        QTRY_VERIFY_WITH_TIMEOUT(intervals.size() >= 4, 5000);
        // A beat of 50 ms handled 10 ms late should leave a wait of about 40.
        QVERIFY2(handedOver < plomvar::BlastTickMs,
                 qPrintable(QString("the beat after one handled %1 ms late waited a whole %2 ms")
                                .arg(plomvar::BlastTickMs / 5)
                                .arg(handedOver)));
        // More than four ticks may have been gathered by now, so the expected list takes its
        // length from the actual one.
        QCOMPARE(intervals, QList<int>(intervals.size(), plomvar::BlastTickMs));
    }

    void aDraggedWindowShakesAboutItsNewPlace() {
        clickKeys("ICBM");
        QTRY_VERIFY_WITH_TIMEOUT(timer("Timer2")->isActive(), 5000);
        // Waits until the flashing is over, so that the drag falls into the lasting part of the
        // blast.
        QTRY_VERIFY_WITH_TIMEOUT(form->state().FlashCount >= 4, 5000);
        // Timer2's beat is the one that moves the window aside, so while Timer2 is waiting the
        // window stands at home. Taken at the other beat, the position would include the 7 pixels.
        // No event loop runs between this check and the move, so no beat can slip in.
        QTRY_VERIFY_WITH_TIMEOUT(timer("Timer2")->isActive(), 1000);  // the window is home
        const QPoint dragged = form->pos() + QPoint(-50, 30);
        form->move(dragged);
        QList<QPoint> positions;
        for (const char* name : {"Timer2", "Timer3"}) {
            connect(timer(name), &QTimer::timeout, this, [&] { positions << form->pos(); });
        }
        QTRY_VERIFY_WITH_TIMEOUT(positions.size() >= 4, 5000);
        // The first beat recorded is Timer2's, hence the offset at even places. A home remembered
        // from before the drag would pull the window back 50 pixels right and 30 up.
        QCOMPARE(positions[0], dragged + QPoint(7, 0));
        QCOMPARE(positions[1], dragged);
        QCOMPARE(positions[2], dragged + QPoint(7, 0));
        QCOMPARE(positions[3], dragged);
    }
};

// Supplies a main() that creates the QApplication the widgets need before it runs the tests. The
// moc output is included after it because the class is defined in this source file, and the
// generated code needs the full definition.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
