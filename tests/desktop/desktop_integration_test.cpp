// What the program settles with the desktop before and around its window:
// the platform it asks Qt for, its name, version, desktop file and icon,
// where the window stands with its frame, and that it stays unstretched.
// Runs on Qt's offscreen platform, which draws a frame of its own only once
// the window is shown.

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QtTest>
#include <optional>

#include "qt/application.h"
#include "qt/form1.h"
#include "qt/placement.h"
#include "tests/scoped_variable.h"

using plomvar::ChoosePlatform;
using plomvar::ReadPlatformEnvironment;

namespace {

// An environment variable set for a test case; a null value unsets it.
plomvar::test::ScopedVariable Scoped(const char* name, const QString& value) {
    return {name, value.isNull() ? nullptr : value.toUtf8().constData()};
}

}  // namespace

class DesktopIntegrationTest : public QObject {
    Q_OBJECT

  private slots:
    void platformChoice_data() {
        QTest::addColumn<QString>("qtQpaPlatform");  // null: unset
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("chosen");  // null: Qt's own choice
        const QString unset;
        QTest::newRow("X and Wayland displays, nothing chosen: X first, Wayland as fallback")
            << unset << ":0"
            << "wayland-0"
            << "xcb;wayland";
        QTest::newRow("X display alone, nothing chosen: X, no Wayland to fall back on")
            << unset << ":0" << unset << "xcb";
        QTest::newRow("X display, empty choice counts as none") << ""
                                                                << ":0"
                                                                << "wayland-0"
                                                                << "xcb;wayland";
        QTest::newRow("X display, user chose wayland") << "wayland"
                                                       << ":0"
                                                       << "wayland-0" << unset;
        QTest::newRow("X display, user chose xcb") << "xcb"
                                                   << ":0" << unset << unset;
        QTest::newRow("no X display, user chose offscreen")
            << "offscreen" << unset << unset << unset;
        QTest::newRow("no X display (Wayland only), nothing chosen")
            << unset << unset << "wayland-0" << unset;
        QTest::newRow("empty DISPLAY, nothing chosen") << unset << ""
                                                       << "wayland-0" << unset;
    }
    void platformChoice() {
        QFETCH(QString, qtQpaPlatform);
        QFETCH(QString, display);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, chosen);
        const auto platformVariable = Scoped("QT_QPA_PLATFORM", qtQpaPlatform);
        const auto displayVariable = Scoped("DISPLAY", display);
        const auto waylandVariable = Scoped("WAYLAND_DISPLAY", waylandDisplay);
        const std::optional<std::string> platform = ChoosePlatform(ReadPlatformEnvironment());

        QCOMPARE(platform ? QString::fromStdString(*platform) : QString(), chosen);
    }

    void applicationIdentity() {
        plomvar::SetUpApplication();
        QCOMPARE(QApplication::applicationName(), QString("Plomvar"));
        // The version and the application id are set once, in the build.
        QCOMPARE(QApplication::applicationVersion(), QString(PLOMVAR_EXPECTED_VERSION));
        QCOMPARE(QGuiApplication::desktopFileName(), QString(PLOMVAR_EXPECTED_APP_ID));
        const QIcon icon = QApplication::windowIcon();
        QVERIFY2(!icon.isNull(), "the window icon is missing");
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    }

    // The client area's place for a window of 137 x 153 logical pixels on a
    // 1280 x 1024 screen, with the frames that window managers draw.
    void centredWithFrame_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QMarginsF>("frame");  // left, top, right, bottom
        QTest::addColumn<QPoint>("client");
        const QRect screen(0, 0, 1280, 1024);
        QTest::newRow("no frame") << screen << QMarginsF() << QPoint(572, 436);
        QTest::newRow("openbox frame 1/1/20/1")
            << screen << QMarginsF(1, 20, 1, 1) << QPoint(572, 445);
        QTest::newRow("xfwm4 frame 5/5/29/5")
            << screen << QMarginsF(5, 29, 5, 5) << QPoint(572, 448);
        QTest::newRow("openbox frame at scale 2 (screen 640 x 512)")
            << QRect(0, 0, 640, 512) << QMarginsF(0.5, 10, 0.5, 0.5) << QPoint(252, 184);
        QTest::newRow("panel of 30 px on top")
            << QRect(0, 30, 1280, 994) << QMarginsF(1, 20, 1, 1) << QPoint(572, 460);
    }
    void centredWithFrame() {
        QFETCH(QRect, area);
        QFETCH(QMarginsF, frame);
        QFETCH(QPoint, client);
        const QRect placed = plomvar::CentredClientArea(area, QSize(137, 153), frame);
        QCOMPARE(placed.topLeft(), client);
        QCOMPARE(placed.size(), QSize(137, 153));
    }

    // Margins read from the window tree: a frame window still 1 x 1 at its
    // corner, around a 137 x 153 client it has not yet been sized to, and
    // none at all, are no frame to centre by.
    void frameFromTheWindowTree_data() {
        QTest::addColumn<QMargins>("margins");  // left, top, right, bottom
        QTest::addColumn<bool>("frame");
        QTest::newRow("openbox frame 1/1/20/1") << QMargins(1, 20, 1, 1) << true;
        QTest::newRow("title bar alone") << QMargins(0, 41, 0, 0) << true;
        QTest::newRow("no window manager") << QMargins() << false;
        QTest::newRow("frame window 1 x 1 at the client's corner")
            << QMargins(0, 0, 1 - 137, 1 - 153) << false;
        QTest::newRow("frame window 1 x 1 at the screen's corner")
            << QMargins(572, 436, 1 - 137 - 572, 1 - 153 - 436) << false;
    }
    void frameFromTheWindowTree() {
        QFETCH(QMargins, margins);
        QFETCH(bool, frame);
        QCOMPARE(plomvar::IsFrame(margins), frame);
    }

    // The offscreen frame is told to no one before the window shows, so the
    // window is placed again once it is on screen. That frame is as wide on
    // every side, so the real window managers' frames are checked by the
    // desktop checks that start the program (check_x11.sh).
    void centredOnceShown() {
        plomvar::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY2(form.frameGeometry() != form.geometry(), "the offscreen platform draws a frame");
        const QPoint centre = form.screen()->availableGeometry().center();
        const QPoint off = form.frameGeometry().center() - centre;
        QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
                 qPrintable(QString("the window with its frame should be centred within 1 px, "
                                    "but is off by %1, %2")
                                .arg(off.x())
                                .arg(off.y())));
    }

    void fullscreenAndMaximiseTurnedDown_data() {
        QTest::addColumn<Qt::WindowState>("requested");
        QTest::newRow("fullscreen") << Qt::WindowFullScreen;
        QTest::newRow("maximised") << Qt::WindowMaximized;
    }
    void fullscreenAndMaximiseTurnedDown() {
        QFETCH(Qt::WindowState, requested);
        plomvar::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect placed = form.geometry();
        form.setWindowState(requested);
        QTest::qWait(50);
        QCOMPARE(form.windowState(), Qt::WindowNoState);
        QCOMPARE(form.geometry(), placed);
    }
};

QTEST_MAIN(DesktopIntegrationTest)
#include "desktop_integration_test.moc"
