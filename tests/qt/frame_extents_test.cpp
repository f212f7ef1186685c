// The frame that the window asks of the window manager before it shows, and
// the place that follows from it, against a window manager of the test's
// own: one that tells a frame unlike on every side, and one that has exited
// and left its announcements on the root window, which costs an X error to
// find out (under the sanitizers, a leak on that path fails the test).

#include <QScreen>
#include <QtTest>
#include <cmath>
#include <optional>

#include "fake_window_manager.h"
#include "qt/form1.h"
#include "qt/frame_extents.h"

using plomvar::FrameExtentsRequest;
using plomvar::test::FakeWindowManager;

namespace {

// Left, right, top and bottom all differ, and so do their differences, so
// that a side read in another's place moves the window.
constexpr plomvar::test::FrameCardinals kFrame = {3, 7, 20, 5};
const QMargins kFrameMargins(3, 20, 7, 5);  // left, top, right, bottom

// Fails unless the client area, with `frame` drawn around it, stands centred
// on the screen within a pixel across and down.
void ExpectCentred(const QWidget& window, const QMargins& frame) {
    const QPointF off = QRectF(window.geometry().marginsAdded(frame)).center() -
                        QRectF(window.screen()->availableGeometry()).center();
    QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
             qPrintable(QString("the window with its frame should be centred within 1 px, but "
                                "is off by %1 px across and %2 px down (client area at %3, %4)")
                            .arg(off.x())
                            .arg(off.y())
                            .arg(window.geometry().x())
                            .arg(window.geometry().y())));
}

}  // namespace

class FrameExtentsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        if (FakeWindowManager::DisplayHasOne()) {
            QSKIP("the display has a window manager; the test brings its own");
        }
        windowManager_.emplace(kFrame);
    }
    void cleanup() { windowManager_.reset(); }

    void eachSideOfTheFrameIsToldAsItsOwn() {
        QWidget window;
        const std::optional<QMargins> told = FrameExtentsRequest(window).answer();
        QVERIFY2(told.has_value(), "the window manager's answer never came");
        QCOMPARE(told->left(), kFrameMargins.left());
        QCOMPARE(told->right(), kFrameMargins.right());
        QCOMPARE(told->top(), kFrameMargins.top());
        QCOMPARE(told->bottom(), kFrameMargins.bottom());
    }

    void windowStandsCentredWithAFrameUnlikeOnEverySide() {
        const plomvar::Form1 form;
        ExpectCentred(form, kFrameMargins);
    }

    // The check window is gone: no frame is asked for, and the window is
    // centred as though it had none, until it shows.
    void exitedWindowManagerIsNotAsked() {
        windowManager_->exitLeavingAnnouncements();
        QWidget window;
        QVERIFY(!FrameExtentsRequest(window).answer().has_value());
        const plomvar::Form1 form;
        ExpectCentred(form, QMargins());
    }

  private:
    std::optional<FakeWindowManager> windowManager_;
};

QTEST_MAIN(FrameExtentsTest)
#include "frame_extents_test.moc"
