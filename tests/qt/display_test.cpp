// What the display paints, read from the window's pixels: a one-pixel black
// border, a white inside whatever the window's colour or the desktop's theme,
// and the text's right end in black ink; and its `text` property.

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "display_pixels.h"
#include "qt/form1.h"
#include "window_driver.h"

using plomvar::Form1;
using plomvar::test::ClickKeys;
using plomvar::test::ComposedDisplay;
using plomvar::test::DisplayPixels;
using plomvar::test::IsDark;
using plomvar::test::IsGrey;
using plomvar::test::IsWhite;
using plomvar::test::Shown;

namespace {

// Digits 1 to 9 over and over; 300 of them are far wider than the display.
QString ManyDigits(int count) {
    QString digits;
    for (int i = 0; i < count; ++i) {
        // i % 9 runs from 0 to 8, so the characters run from '1' to '9' and start again: i = 8
        // gives '9', i = 9 gives '1'.
        digits += QChar('1' + i % 9);
    }
    return digits;
}

// The colours are picked to fail the pixel checks if the display took them on: a 0x20 background
// is grey enough for IsGrey but is not white, and 0xF0 text is neither white (above 250) nor dark
// (below 96), so ink() would not find it.
QPalette DarkTheme() {
    QPalette dark;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        dark.setColor(role, QColor(0x20, 0x20, 0x20));
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(role, QColor(0xF0, 0xF0, 0xF0));
    }
    return dark;
}

}  // namespace

class DisplayTest : public QObject {
    Q_OBJECT

  private:
    // Made by showForm() and not by init(), so that a test can set the application's palette
    // before the window exists.
    std::unique_ptr<Form1> form;
    QPalette themeBefore;

    void showForm() {
        form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // The keys go to the window itself, one at a time. Only Latin-1 characters can be sent, since
    // toLatin1() turns others into 0.
    void type(const QString& keys) {
        for (const QChar c : keys) {
            QTest::keyClick(form.get(), c.toLatin1());
        }
    }
    void click(const QString& keys) { ClickKeys(*form, keys); }

    // Black border all round, then a white ring inside it (one border, not two).
    static void checkBorder(const DisplayPixels& d, bool textReachesTheLeft) {
        // The rows and columns below are counted in device pixels from the edge, so the border has
        // to be exactly one device pixel wide, as at scale 1.
        const QImage& im = d.image;
        const int w = im.width(), h = im.height();
        for (int x = 0; x < w; ++x) {
            QVERIFY2(IsDark(im.pixel(x, 0)) && IsDark(im.pixel(x, h - 1)),
                     qPrintable(QString("border missing at column %1").arg(x)));
        }
        for (int y = 0; y < h; ++y) {
            QVERIFY2(IsDark(im.pixel(0, y)) && IsDark(im.pixel(w - 1, y)),
                     qPrintable(QString("border missing at row %1").arg(y)));
        }
        for (int x = 1; x < w - 1; ++x) {
            QVERIFY2(IsWhite(im.pixel(x, 1)) && IsWhite(im.pixel(x, h - 2)),
                     qPrintable(QString("border doubled at column %1").arg(x)));
        }
        for (int y = 1; y < h - 1; ++y) {
            QVERIFY2(IsWhite(im.pixel(w - 2, y)),
                     qPrintable(QString("border doubled at row %1").arg(y)));
            // A text too long for the display is cut off at the left border, so its ink may stand
            // in this column; the right column stays white even then.
            QVERIFY2(textReachesTheLeft || IsWhite(im.pixel(1, y)),
                     qPrintable(QString("border doubled at row %1").arg(y)));
        }
    }
    // Inside: white and black ink only, mostly white.
    static void checkInside(const DisplayPixels& d) {
        int white = 0, all = 0;
        for (int y = d.inside.top(); y <= d.inside.bottom(); ++y) {
            for (int x = d.inside.left(); x <= d.inside.right(); ++x) {
                const QRgb p = d.image.pixel(x, y);
                QVERIFY2(IsGrey(p),
                         qPrintable(QString("colour %1 shows inside the display at %2,%3")
                                        .arg(QColor(p).name())
                                        .arg(x)
                                        .arg(y)));
                white += IsWhite(p) ? 1 : 0;
                ++all;
            }
        }
        // A plain dark background has no colour and passes the IsGrey check above; this count is
        // what catches it.
        QVERIFY2(white * 2 > all, "the inside is not white");
    }

  private slots:
    void init() { themeBefore = QApplication::palette(); }
    // QtTest runs this after each data row, failed ones too, so a dark palette does not reach the
    // next test. The window goes first and does not see the palette change back.
    void cleanup() {
        form.reset();
        QApplication::setPalette(themeBefore);
    }

    void paintsTheTextsEndInABorderedWhiteBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("fillsTheWidth");
        QTest::newRow("at start") << ""
                                  << "0" << false;
        QTest::newRow("a result") << "7*6="
                                  << "42" << false;
        QTest::newRow("longer than the display") << ManyDigits(300) << ManyDigits(300) << true;
    }
    void paintsTheTextsEndInABorderedWhiteBox() {
        QFETCH(QString, typed);
        QFETCH(QString, display);
        QFETCH(bool, fillsTheWidth);
        showForm();
        type(typed);
        QCOMPARE(Shown(*form), display);
        const DisplayPixels d(ComposedDisplay(*form));
        checkBorder(d, fillsTheWidth);
        checkInside(d);
        const QRect ink = d.ink();
        // Checked before the gaps are measured, because the edges of an empty rectangle mean
        // nothing.
        QVERIFY2(!ink.isEmpty(), "no text is painted");
        // Right-aligned, a few pixels in from the border, and vertically centred.
        const int rightGap = d.inside.right() - ink.right();
        // The gap is the number of clear columns right of the ink; 0 would mean that the ink
        // touches the border.
        QVERIFY2(rightGap >= 1 && rightGap <= 6, qPrintable(QString::number(rightGap)));
        // The sum of two edges is twice their middle, so this is twice the offset, and 3 allows
        // one and a half pixels. Ink in rows 7 to 17 of an inside from 1 to 24 gives 24 - 25 = -1,
        // half a pixel too high.
        const int centre = ink.top() + ink.bottom() - d.inside.top() - d.inside.bottom();
        QVERIFY2(std::abs(centre) <= 3, qPrintable(QString::number(centre)));
        if (fillsTheWidth) {
            QCOMPARE(ink.left(), d.inside.left());  // the start is cut off at the border
        } else {
            QVERIFY(ink.left() > d.inside.center().x());
        }
    }

    // A dark desktop theme gives light text; the display keeps black on white.
    void staysBlackOnWhiteUnderADarkTheme_data() {
        QTest::addColumn<bool>("themeFirst");
        QTest::newRow("theme set before the window") << true;
        QTest::newRow("theme changed while it runs") << false;
    }
    void staysBlackOnWhiteUnderADarkTheme() {
        QFETCH(bool, themeFirst);
        if (themeFirst) {
            QApplication::setPalette(DarkTheme());
        }
        showForm();
        // Set once the window is on screen, so the display meets the change while it runs.
        if (!themeFirst) {
            QApplication::setPalette(DarkTheme());
        }
        type("8");
        const DisplayPixels d(ComposedDisplay(*form));
        checkBorder(d, false);
        checkInside(d);
        QVERIFY2(!d.ink().isEmpty(), "no dark ink: the text follows the theme");
    }

    void theRedFlashDoesNotShowThrough() {
        showForm();
        QTimer* beatA = form->findChild<QTimer*>("Timer2");
        // Stays null until the first beat is grabbed; later beats then leave the picture alone.
        std::unique_ptr<DisplayPixels> flashed;
        QColor around;
        connect(beatA, &QTimer::timeout, this, [&] {
            if (!flashed) {
                flashed = std::make_unique<DisplayPixels>(ComposedDisplay(*form));
                // Grabbed at the same beat as the display, to prove that the window was red when
                // the display's pixels were taken.
                around = form->grab(QRect(1, 1, 1, 1)).toImage().pixelColor(0, 0);
            }
        });
        click("ICBM");
        QTRY_VERIFY_WITH_TIMEOUT(flashed != nullptr, 5000);
        QCOMPARE(around, QColor(Qt::red));  // the window is red at that beat
        checkInside(*flashed);
        QVERIFY(!flashed->ink().isEmpty());
    }

    void theTextPropertyIsTheWholeTextAndTellsEachChange() {
        showForm();
        QObject* display = form->findChild<QObject*>("Label1");
        // The display is held as a plain QObject, so the signal is looked up by name at run time;
        // isValid() fails if there is none.
        QSignalSpy changes(display, SIGNAL(textChanged()));
        QVERIFY(changes.isValid());
        type("123+");
        QCOMPARE(changes.count(), 3);  // "+" leaves the display as it is
        type(ManyDigits(200));
        // The digits typed after "+" begin a new number, so "123" is no longer part of the text.
        QCOMPARE(display->property("text").toString(), ManyDigits(200));
        QCOMPARE(changes.count(), 203);
        // Far beyond what can be seen, the end stays the same and the text still grows.
        const QString ones(300, '1');
        click("CA");
        type(ones);
        QCOMPARE(display->property("text").toString(), ones);
        // CA adds one change, back to "0", and each of the 300 ones adds another: the first
        // replaces the "0", the rest lengthen the text.
        QCOMPARE(changes.count(), 203 + 1 + 300);
    }
};

// Supplies the main() with the QApplication that the widgets and palettes need. The .moc file is
// included because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(DisplayTest)
#include "display_test.moc"
