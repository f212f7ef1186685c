// Both explosion texts fit inside the display, with white between their
// first stroke and the border, and are not made smaller than they need to be.
// Run at several scales (QT_SCALE_FACTOR, Xft.dpi): what fits depends on the
// fonts and the scale, and the display measures the texts when it first shows
// one of them, and again whenever its font changes.

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "display_pixels.h"
#include "qt/form1.h"
#include "window_driver.h"

using plomvar::Form1;
using plomvar::test::ComposedDisplay;
using plomvar::test::DisplayPixels;
using plomvar::test::Shown;

class DisplayFitTest : public QObject {
    Q_OBJECT

  private slots:
    // The desktop's font as it comes, a large one from the start, and a large
    // or a small one chosen during the blast; sized in points or, as some
    // desktops give it, in pixels.
    void bothExplosionTextsFitInside_data() {
        QTest::addColumn<int>("pointSize");  // 0: the desktop's own
        QTest::addColumn<int>("pixelSize");  // 0: sized in points
        QTest::addColumn<bool>("duringTheBlast");
        QTest::newRow("desktop font") << 0 << 0 << false;
        QTest::newRow("16 pt font") << 16 << 0 << false;
        QTest::newRow("16 pt font chosen during the blast") << 16 << 0 << true;
        QTest::newRow("7 pt font chosen during the blast") << 7 << 0 << true;
        QTest::newRow("22 px font") << 0 << 22 << false;
        QTest::newRow("22 px font chosen during the blast") << 0 << 22 << true;
    }
    void bothExplosionTextsFitInside() {
        QFETCH(int, pointSize);
        QFETCH(int, pixelSize);
        QFETCH(bool, duringTheBlast);
        const QFont desktopFont = QApplication::font();
        QFont large = desktopFont;
        if (pointSize > 0) {
            large.setPointSize(pointSize);
        }
        if (pixelSize > 0) {
            large.setPixelSize(pixelSize);
        }
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktopFont); });
        if (!duringTheBlast) {
            QApplication::setFont(large);
        }
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The scale this run is meant for, so that a setting that does not take is seen.
        const QByteArray expected = qgetenv("EXPECTED_SCALE");
        if (!expected.isEmpty()) {
            QCOMPARE(form.devicePixelRatio(), expected.toDouble());
        }
        struct Beat {
            QString text;
            QImage pixels;
        };
        QList<Beat> beats;
        for (const char* name : {"Timer2", "Timer3"}) {
            connect(form.findChild<QTimer*>(name), &QTimer::timeout, this, [&] {
                beats.append({Shown(form), ComposedDisplay(form)});
            });
        }
        QTest::mouseClick(form.findChild<QPushButton*>("Command17"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(beats.size() >= 2, 5000);
        const auto inkWidthOfBeatA = [&] {
            return DisplayPixels(beats[beats[0].text.size() == 9 ? 0 : 1].pixels).ink().width();
        };
        if (duringTheBlast) {
            const int widthBefore = inkWidthOfBeatA();
            QApplication::setFont(large);
            beats.clear();
            QTRY_VERIFY_WITH_TIMEOUT(beats.size() >= 2, 5000);
            if (beats[0].text.size() == 10) {
                beats.removeFirst();
                QTRY_VERIFY_WITH_TIMEOUT(beats.size() >= 2, 5000);
            }
            if (pointSize > 0 && pointSize < desktopFont.pointSize()) {  // follows a smaller font
                QVERIFY2(inkWidthOfBeatA() < widthBefore,
                         qPrintable(QString("%1 pixels wide before, %2 after")
                                        .arg(widthBefore)
                                        .arg(inkWidthOfBeatA())));
            }
        }

        const QString explosion = QString::fromUtf8("ドカーーーーーン！");
        QCOMPARE(beats[0].text, explosion);
        QCOMPARE(beats[1].text, explosion + QChar(0x3000));
        for (const Beat& beat : beats.first(2)) {
            const DisplayPixels d(beat.pixels);
            const qreal scale = beat.pixels.devicePixelRatio();
            QVERIFY2(!d.ink().isEmpty(), "the explosion is not painted");
            // No ink on the inner edge: at least one clear pixel (device-independent) there.
            const int clear = d.firstMarkedColumn() - d.inside.left();
            const QString where = QString("%1 clear device pixels at scale %2 for \"%3\"")
                                      .arg(clear)
                                      .arg(scale)
                                      .arg(beat.text);
            QVERIFY2(clear >= scale, qPrintable(where));
            // Not needlessly small: made smaller to fit, the longer text fills
            // all but a tenth.
            if ((pointSize > desktopFont.pointSize() || pixelSize > 0) && beat.text.size() == 10) {
                QVERIFY2(clear <= 0.1 * d.inside.width(), qPrintable(where));
            }
        }
    }
};

QTEST_MAIN(DisplayFitTest)
#include "display_fit_test.moc"
