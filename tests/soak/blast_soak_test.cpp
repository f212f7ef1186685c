// A minute of the real window's blast: memory stays flat and every beat B
// puts the window back where it stood before the launch.

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

#include "bench/figures.h"
#include "qt/form1.h"

namespace {

// Clicks a key of a real form to start its blast, then runs an event loop while two observers
// collect data: one checks the window's position at every Timer3 timeout, the other samples
// resident memory once a second. The last sample ends the loop, and only then are memory, beat
// count and positions judged, so a stray beat does not cut the run short.
constexpr int kBlastSeconds = 60;
// Must stay below kBlastSeconds, or no samples are left to search for a peak.
constexpr int kSettleSeconds = 5;  // fonts, glyph caches and palettes are made by then
constexpr long kAllowedGrowthKiB = 1024;

}  // namespace

class BlastSoak : public QObject {
    Q_OBJECT

  private slots:
    void aMinuteOfBlastStaysFlatAndComesHome() {
        plomvar::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint home = form.pos();

        int beatsB = 0;
        QList<QPoint> strayed;
        // Slots run in the order they were connected, so whatever was connected to this timer
        // earlier has already run when the position is read.
        connect(form.findChild<QTimer*>("Timer3"), &QTimer::timeout, this, [&] {
            ++beatsB;
            if (form.pos() != home) {
                strayed << form.pos();
            }
        });

        form.findChild<QPushButton*>("Command17")->click();
        QTRY_VERIFY_WITH_TIMEOUT(form.state().Timer2Enabled || form.state().Timer3Enabled, 5000);

        QList<long> samples;  // KiB, one a second
        QEventLoop loop;
        QTimer everySecond;
        connect(&everySecond, &QTimer::timeout, &loop, [&] {
            samples << plomvar::bench::ResidentKiB(getpid());
            if (samples.size() == kBlastSeconds) {
                loop.quit();
            }
        });
        everySecond.start(1000);
        loop.exec();

        // A reading of 0 throughout would pass the growth check below, as 0 - 0 is under 1024.
        QVERIFY(plomvar::bench::ResidentKiB(getpid()) > 0);
        // Samples start at one second, so index 4 is the fifth second; the peak comes from the 55
        // samples after it.
        const long settled = samples[kSettleSeconds - 1];
        const long peak = *std::max_element(samples.begin() + kSettleSeconds, samples.end());
        QVERIFY2(peak - settled < kAllowedGrowthKiB,
                 qPrintable(QString("grew from %1 KiB to %2 KiB").arg(settled).arg(peak)));

        // About ten a second; far fewer means the blast stalled.
        QVERIFY2(beatsB >= kBlastSeconds, qPrintable(QString::number(beatsB)));
        if (!strayed.isEmpty()) {
            QFAIL(qPrintable(QString("%1 of %2 beats B away from home, first at (%3, %4) instead"
                                     " of (%5, %6)")
                                 .arg(strayed.size())
                                 .arg(beatsB)
                                 .arg(strayed.first().x())
                                 .arg(strayed.first().y())
                                 .arg(home.x())
                                 .arg(home.y())));
        }
        QCOMPARE(form.state().FlashCount, 4);
        qInfo("%d beats B, resident %ld KiB after %d s, peak %ld KiB",
              beatsB,
              settled,
              kSettleSeconds,
              peak);
    }
};

QTEST_MAIN(BlastSoak)
#include "blast_soak_test.moc"
