// The frame that the window asks of the window manager before it shows, and
// the place that follows from it, against a window manager of the test's
// own: one that tells a frame unlike on every side, before the window shows
// or only once it is on screen; one that has exited and left its
// announcements on the root window, which costs an X error to find out
// (under the sanitizers, a leak on that path fails the test); one that does
// not show itself running or announces itself in a wrong form; and one that
// tells the frame in a wrong form.

#include <QAbstractNativeEventFilter>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <optional>
#include <utility>

#include "fake_window_manager.h"
#include "qt/form1.h"
#include "qt/frame_extents.h"

using plomvar::FrameExtentsRequest;
using plomvar::test::FakeWindowManager;
using plomvar::test::FrameTelling;

namespace {

// Left, right, top and bottom all differ, and so do their differences, so
// that a side read in another's place moves the window.
constexpr plomvar::test::FrameCardinals kFrame = {3, 7, 20, 5};
const QMargins kFrameMargins(3, 20, 7, 5);  // left, top, right, bottom
// Frames told anew, which would move the window up or down to centre it.
constexpr plomvar::test::FrameCardinals kTallerFrame = {3, 7, 30, 5};
const QMargins kTallerMargins(3, 30, 7, 5);
constexpr plomvar::test::FrameCardinals kShorterFrame = {3, 7, 10, 5};
const QMargins kShorterMargins(3, 10, 7, 5);

struct Malformed {
    const char* name;
    FrameTelling telling;
};
const Malformed kMalformedFrames[] = {
    {"of format 16", {.format = 16}},
    {"of type INTEGER", {.frameAsCardinals = false}},
};
const Malformed kMalformedAnnouncements[] = {
    {"check window in format 16", {.checkFormat = 16}},
    {"check window as a CARDINAL", {.checkAsWindow = false}},
    {"features in format 16", {.supportedFormat = 16}},
};

// A test's rows, one for each case of `table`, by its index.
template <std::size_t N>
void AddRows(const Malformed (&table)[N]) {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < N; ++i) {
        QTest::newRow(table[i].name) << static_cast<int>(i);
    }
}

// Counts the frames set on a window as Qt's connection hears of them; the
// window's own watch hears each in the same turn of the event loop.
struct FrameSeen : QAbstractNativeEventFilter {
    // Its filter leaves the application with it (QAbstractNativeEventFilter).
    explicit FrameSeen(const QWidget& form) : window(static_cast<xcb_window_t>(form.winId())) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    FrameSeen(const FrameSeen&) = delete;
    FrameSeen& operator=(const FrameSeen&) = delete;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_property_notify_event_t*>(message);
        count += type == "xcb_generic_event_t" &&
                 (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && event->window == window &&
                 event->atom == extents;
        return false;
    }
    const xcb_window_t window;
    const xcb_atom_t extents = plomvar::test::Intern(
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(),
        "_NET_FRAME_EXTENTS");
    int count = 0;
};

qsizetype OpenFiles() { return QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size(); }

// How far the client area, with `frame` (device pixels, as the window
// manager tells it) drawn around it, stands off the screen's centre, across
// and down, in Qt's pixels.
QPointF OffCentre(const QWidget& window, const QMargins& frame) {
    return QRectF(window.geometry())
               .marginsAdded(QMarginsF(frame) / window.devicePixelRatioF())
               .center() -
           QRectF(window.screen()->availableGeometry()).center();
}

bool Centred(const QWidget& window, const QMargins& frame) {
    const QPointF off = OffCentre(window, frame);
    return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
}

// Fails unless the client area, with `frame` drawn around it, stands centred
// on the screen within a pixel across and down.
void ExpectCentred(const QWidget& window, const QMargins& frame) {
    const QPointF off = OffCentre(window, frame);
    QVERIFY2(Centred(window, frame),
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
    }
    void cleanup() { windowManager_.reset(); }

    void eachSideOfTheFrameIsToldAsItsOwn() {
        windowManager_.emplace(kFrame);
        QWidget window;
        const std::optional<QMargins> told = FrameExtentsRequest(window).answer();
        QVERIFY2(told.has_value(), "the window manager's answer never came");
        QCOMPARE(told->left(), kFrameMargins.left());
        QCOMPARE(told->right(), kFrameMargins.right());
        QCOMPARE(told->top(), kFrameMargins.top());
        QCOMPARE(told->bottom(), kFrameMargins.bottom());
    }

    void windowStandsCentredWithAFrameUnlikeOnEverySide() {
        windowManager_.emplace(kFrame);
        const plomvar::Form1 form;
        ExpectCentred(form, kFrameMargins);
    }

    // The check window is gone: no frame is asked for, and the window is
    // centred as though it had none, until it shows.
    void exitedWindowManagerIsNotAsked() {
        windowManager_.emplace(kFrame);
        windowManager_->exitLeavingAnnouncements();
        QWidget window;
        QVERIFY(!FrameExtentsRequest(window).answer().has_value());
        const plomvar::Form1 form;
        ExpectCentred(form, QMargins());
    }

    // Without its check window on the root window no window manager is
    // known to run, and none is asked, though this one would answer.
    void windowManagerNotShowingItselfIsNotAsked() {
        windowManager_.emplace(kFrame, FrameTelling{.namesCheckWindow = false});
        QWidget window;
        QVERIFY2(!FrameExtentsRequest(window).answer().has_value(),
                 "no frame should be asked of a window manager that names no check window");
        QCOMPARE(windowManager_->requestsSeen(), 0);
    }

    // Sixteen bytes in 16-bit units, or of another type, are no frame of
    // four 32-bit cardinals.
    void malformedFrameIsNoFrame_data() { AddRows(kMalformedFrames); }
    void malformedFrameIsNoFrame() {
        QFETCH(int, row);
        windowManager_.emplace(kFrame, kMalformedFrames[row].telling);
        QWidget window;
        const std::optional<QMargins> told = FrameExtentsRequest(window).answer();
        QVERIFY2(!told.has_value(),
                 qPrintable(QString("a frame property %1 should be no frame, but it was read as "
                                    "left %2, top %3, right %4, bottom %5")
                                .arg(kMalformedFrames[row].name)
                                .arg(told->left())
                                .arg(told->top())
                                .arg(told->right())
                                .arg(told->bottom())));
    }

    // A check window or a list of features that EWMH does not spell so
    // shows no running window manager, and none is asked.
    void malformedAnnouncementsShowNoWindowManager_data() { AddRows(kMalformedAnnouncements); }
    void malformedAnnouncementsShowNoWindowManager() {
        QFETCH(int, row);
        windowManager_.emplace(kFrame, kMalformedAnnouncements[row].telling);
        QWidget window;
        QVERIFY2(!FrameExtentsRequest(window).answer().has_value(),
                 "a frame was told by a window manager that should not have been asked");
        QCOMPARE(windowManager_->requestsSeen(), 0);
    }

    // Each request's connection closes with it.
    void anAnsweredRequestLeavesNoConnectionOpen() {
        windowManager_.emplace(kFrame);
        QWidget window;
        window.winId();
        const qsizetype openBefore = OpenFiles();
        QVERIFY(FrameExtentsRequest(window).answer().has_value());
        QCOMPARE(OpenFiles(), openBefore);
    }

    // Told only once the window is on screen, as some window managers do:
    // the window is centred with it then.
    void frameToldOnceShownCentresTheWindow() {
        windowManager_.emplace(kFrame, FrameTelling{.answersRequest = false});
        plomvar::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ExpectCentred(form, QMargins());
        windowManager_->setFrame(static_cast<xcb_window_t>(form.winId()));
        QTRY_VERIFY2(Centred(form, kFrameMargins),
                     "the window should be centred with the frame told once it was shown");
        ExpectCentred(form, kFrameMargins);
        QVERIFY2(windowManager_->requestsSeen() == 0,
                 "a window manager that does not announce the frame request was sent one");
    }

    // No frame at all is a passing state (a window manager's fullscreen),
    // not a frame to centre by.
    void aFrameOfNothingLeavesTheWindowWhereItStands() {
        windowManager_.emplace(kFrame);
        plomvar::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ExpectCentred(form, kFrameMargins);
        FrameSeen seen(form);
        windowManager_->setFrame(seen.window, {0, 0, 0, 0});
        QTRY_VERIFY(seen.count > 0);
        ExpectCentred(form, kFrameMargins);
    }

    // A window that has moved since it was centred, by the user's hand or
    // the blast's shake, stays where it stands when a new frame is told,
    // even once it is back where it was centred.
    void aWindowMovedByTheUserStaysPut() {
        windowManager_.emplace(kFrame);
        plomvar::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint centred = form.geometry().topLeft();
        FrameSeen seen(form);
        for (const auto& [by, frame] :
             {std::pair{QPoint(-40, 30), kTallerFrame}, std::pair{QPoint(0, 0), kShorterFrame}}) {
            form.move(form.pos() + centred + by - form.geometry().topLeft());
            QTRY_COMPARE(form.geometry().topLeft(), centred + by);
            const int toldBefore = seen.count;
            windowManager_->setFrame(seen.window, frame);
            QTRY_VERIFY(seen.count > toldBefore);
            QCOMPARE(form.geometry().topLeft(), centred + by);
        }
    }
    // Placed back where it was centred and framed anew in one go, the window
    // is centred with the new frame, though Qt has yet to follow it there:
    // where it stands is asked of the X server too.
    void aWindowPlacedBackAndFramedIsCentredAgain() {
        windowManager_.emplace(kFrame);
        plomvar::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint centred = form.geometry().topLeft();
        const qreal scale = form.devicePixelRatioF();
        const auto window = static_cast<xcb_window_t>(form.winId());
        const QPoint away = centred + QPoint(-40, 30);
        form.move(form.pos() + away - centred);
        QTRY_COMPARE(form.geometry().topLeft(), away);
        windowManager_->placeAndSetFrame(
            window, qRound(centred.x() * scale), qRound(centred.y() * scale), kTallerFrame);
        QTRY_VERIFY2(Centred(form, kTallerMargins),
                     "the window placed back where it was centred should be centred with the "
                     "frame told then");
    }

    // A window manager that places windows itself may tell a new frame before
    // it has carried out the move that the window asked for the last one: the
    // window stands where it was centred in Qt's eyes, not yet on the X
    // server, and is centred again with the newest frame.
    void aFrameToldBeforeTheMoveForTheLastIsCentredWith() {
        windowManager_.emplace(kFrame, FrameTelling{.placesWindows = true});
        plomvar::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ExpectCentred(form, kFrameMargins);
        windowManager_->frameBeforeNextMove(kShorterFrame);
        // The window moves for this frame, and the shorter one comes first.
        windowManager_->setFrame(static_cast<xcb_window_t>(form.winId()), kTallerFrame);
        QTRY_VERIFY2(Centred(form, kShorterMargins),
                     "the window should be centred with the frame told while its last move "
                     "waited");
        ExpectCentred(form, kShorterMargins);
    }

    void aWindowShakenByTheBlastStaysPut() {
        windowManager_.emplace(kFrame);
        plomvar::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int top = form.geometry().top();
        FrameSeen seen(form);
        // Told while the shake has the window back in its place.
        auto* home = form.findChild<QTimer*>("Timer3");
        connect(home, &QTimer::timeout, this, [&] {
            if (seen.count == 0) {
                windowManager_->setFrame(seen.window, kTallerFrame);
            }
        });
        QTest::mouseClick(form.findChild<QPushButton*>("Command17"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(seen.count > 0, 5000);
        QCOMPARE(form.geometry().top(), top);
    }

  private:
    std::optional<FakeWindowManager> windowManager_;
};

QTEST_MAIN(FrameExtentsTest)
#include "frame_extents_test.moc"
