// The keyboard and the beep: which typed keys press which key, which do
// nothing, which are refused with a beep, and how a typed key shows.

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <initializer_list>
#include <memory>
#include <vector>

#include "qt/form1.h"
#include "window_driver.h"

using plomvar::Form1;
using plomvar::test::KeyWithCaption;
using plomvar::test::Shown;

namespace {

// One key event as a test wants it sent. A key of 0 stands for a press that has no key code, where
// `text` is then sent just as given.
struct Press {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};  // what the keyboard would type; derived from `key` when empty
};

// A row of typedKeys: `display` and `beeps` are compared once, after the last press, so `beeps` is
// the total for the whole row.
struct TypingCase {
    const char* name;
    std::vector<Press> presses;
    const char* display;
    int beeps;
};

// kTyping copies these while it is itself initialised, so they must stay defined above it.
const Press Five{Qt::Key_5}, Six{Qt::Key_6};

// clang-format off
const TypingCase kTyping[] = {
    {.name = "zero", .presses = {Five, {Qt::Key_0}, {Qt::Key_0}}, .display = "500", .beeps = 0},
    {.name = "keypad digits", .presses = {{Qt::Key_5, Qt::KeypadModifier}, {Qt::Key_0, Qt::KeypadModifier}},
     .display = "50", .beeps = 0},
    {.name = "shifted symbols", .presses = {Five, {Qt::Key_Asterisk, Qt::ShiftModifier}, Six,
                                            {Qt::Key_Plus, Qt::ShiftModifier}}, .display = "30", .beeps = 0},
    {.name = "Ctrl with a digit", .presses = {Five, {Qt::Key_6, Qt::ControlModifier}}, .display = "5", .beeps = 0},
    {.name = "Alt with a digit", .presses = {Five, {Qt::Key_6, Qt::AltModifier}}, .display = "5", .beeps = 0},
    {.name = "Meta with a digit", .presses = {Five, {Qt::Key_6, Qt::MetaModifier}}, .display = "5", .beeps = 0},
    {.name = "no key code (dead key)", .presses = {Five, {0, Qt::NoModifier, QString(QChar(0x00B4))}},
     .display = "5", .beeps = 0},
    {.name = "no key code (input method)", .presses = {Five, {0, Qt::NoModifier, QString()}},
     .display = "5", .beeps = 0},
    {.name = "letters", .presses = {Five, {Qt::Key_A}, {Qt::Key_X, Qt::ShiftModifier}}, .display = "5", .beeps = 0},
    {.name = "decimal point", .presses = {Five, {Qt::Key_Period}, Five}, .display = "55", .beeps = 1},
    {.name = "decimal comma", .presses = {Five, {Qt::Key_Comma}, Five}, .display = "55", .beeps = 1},
    {.name = "keypad decimal point", .presses = {Five, {Qt::Key_Period, Qt::KeypadModifier}},
     .display = "5", .beeps = 1},
    {.name = "keypad decimal comma", .presses = {Five, {Qt::Key_Comma, Qt::KeypadModifier}},
     .display = "5", .beeps = 1},
    {.name = "decimal point after a result", .presses = {Five, {Qt::Key_Plus}, Six, {Qt::Key_Equal},
                                                         {Qt::Key_Period}}, .display = "11", .beeps = 1},
    {.name = "Ctrl with a decimal point", .presses = {Five, {Qt::Key_Period, Qt::ControlModifier}},
     .display = "5", .beeps = 0},
};
// clang-format on

void Send(QWidget* target, const Press& press) {
    // Only a null `text` is derived, and only for a nonzero code below 0x80: Qt::Key_A (0x41)
    // becomes "a", even with Shift. Qt's codes for keys such as Escape lie far above that range
    // and get no text.
    const QString text = press.text.isNull() && press.key != 0 && press.key < 0x80
                             ? QString(QChar(press.key)).toLower()
                             : press.text;
    // Both events go straight to `target` whatever has the focus, and sendEvent returns once they
    // are handled, so a caller can check the outcome at once.
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, press.key, press.modifiers, text);
        QApplication::sendEvent(target, &event);
    }
}

// Counts the paints of a button that show it pressed.
class PressedPaints : public QObject {
  public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast is unchecked: install this filter on a QPushButton only. It runs before the
        // button handles the paint, so isDown() is the state about to be drawn.
        if (event->type() == QEvent::Paint && static_cast<QPushButton*>(watched)->isDown()) {
            ++count;
        }
        // Letting the event through keeps the button painting as usual.
        return false;
    }
};

}  // namespace

// moc needs QObject as the first base. The form, the beep count and the clicking helpers come from
// ShownForm.
class KeyboardTest : public QObject, private plomvar::test::ShownForm {
    Q_OBJECT

  private slots:
    // QtTest calls this before each test function and each data row, and cleanup() after it. The
    // tests compare `beeps` with absolute counts, so they rely on open() starting it from zero.
    void init() { open(); }
    void cleanup() { close(); }

    void typedKeys_data() {
        QTest::addColumn<int>("row");
        // A row carries just its index, which spares registering TypingCase as a Qt metatype.
        for (std::size_t i = 0; i < std::size(kTyping); ++i) {
            QTest::newRow(kTyping[i].name) << static_cast<int>(i);
        }
    }
    void typedKeys() {
        QFETCH(int, row);
        const TypingCase& c = kTyping[row];
        for (const Press& press : c.presses) {
            Send(form.get(), press);
        }
        QCOMPARE(Shown(*form), QString(c.display));
        QCOMPARE(beeps, c.beeps);
    }

    // Keys clicked with the mouse: only a refused key beeps; a locked one is silent.
    void clickedKeysBeepOnlyWhenRefused_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("waitForTheBlast");
        // Clicked after `keys`, and after the wait if there is one; `beeps` counts both parts
        // together.
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("beeps");
        QTest::newRow("a calculation") << "1 2 + 3 * 4 = CA / 0 =" << false << "" << 0;
        QTest::newRow("+ on the flying missile") << "ICBM +" << false << "" << 1;
        QTest::newRow("= on the flying missile") << "ICBM =" << false << "" << 1;
        QTest::newRow("digits and CA during the blast") << "ICBM" << true << "7 CA = ICBM" << 0;
        QTest::newRow("+ pending during the blast") << "5 + ICBM" << true << "+" << 1;
    }
    void clickedKeysBeepOnlyWhenRefused() {
        QFETCH(QString, keys);
        QFETCH(bool, waitForTheBlast);
        QFETCH(QString, then);
        QFETCH(int, beeps);
        clickKeys(keys);
        if (waitForTheBlast) {
            // The wait runs the event loop, without which the timers could not fire. Either timer
            // will do, as a poll may find just one of them running.
            QTRY_VERIFY_WITH_TIMEOUT(timer("Timer2")->isActive() || timer("Timer3")->isActive(),
                                     5000);
        }
        clickKeys(then);
        // The fetched `beeps` hides the inherited counter; without `this->` the expected number
        // would be compared with itself.
        QCOMPARE(this->beeps, beeps);
    }

    void aNumberBeyondADoubleBeeps() {
        // 400 nines are nearly 1e400, while a double ends near 1.8e308.
        for (int i = 0; i < 400; ++i) {
            Send(form.get(), {Qt::Key_9});
        }
        // Typing the digits is silent, so the one beep below can come only from the plus, which
        // also leaves the digits on display.
        QCOMPARE(beeps, 0);
        Send(form.get(), {Qt::Key_Plus});
        QCOMPARE(beeps, 1);
        QCOMPARE(Shown(*form), QString(400, '9'));
    }

    // A click gives the button the focus; Enter must still mean "=".
    void enterAfterAClickPressesEquals_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterAfterAClickPressesEquals() {
        QFETCH(int, key);
        clickKeys("7 * 6");
        // Makes sure that Enter really reaches a focused key: if it pressed that key instead of
        // "=", the display would not come to 42.
        QCOMPARE(form->focusWidget(), KeyWithCaption(*form, "6"));
        QTest::keyClick(form->focusWidget(), Qt::Key(key));
        QCOMPARE(Shown(*form), QString("42"));
    }

    // The key that has the focus is still shown pressed from a typed key:
    // Escape then clears all rather than ending that key's press.
    void escapeJustAfterATypedKeyClearsAll() {
        clickKeys("7");
        QWidget* seven = form->focusWidget();
        QCOMPARE(seven, KeyWithCaption(*form, "7"));
        QTest::keyClick(seven, Qt::Key_7);
        // Escape must arrive while the button is still down, or the case in question is not
        // reached. The display holds both sevens by now, so the "0" below can come only from
        // clearing.
        QVERIFY(static_cast<QPushButton*>(seven)->isDown());
        QTest::keyClick(seven, Qt::Key_Escape);
        QCOMPARE(Shown(*form), QString("0"));
    }

    void aTypedKeyShowsPressedForAMoment() {
        QPushButton* seven = KeyWithCaption(*form, "7");
        PressedPaints pressed;
        seven->installEventFilter(&pressed);
        // Sent to the form rather than to the button, so the button goes down only because the
        // form shows it so.
        QTest::keyClick(form.get(), Qt::Key_7);
        QCOMPARE(Shown(*form), QString("7"));
        QVERIFY(seven->isDown());
        // The filter counts paints as they happen, so a press that is painted and released between
        // two polls is still noticed.
        QTRY_VERIFY2_WITH_TIMEOUT(
            pressed.count > 0, "released before it was painted: the press cannot be seen", 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!seven->isDown(), 5000);
        QCOMPARE(Shown(*form), QString("7"));  // shown, not pressed twice
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
