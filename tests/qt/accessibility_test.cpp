// What assistive technology learns of the window through Qt's accessibility
// interfaces: the window as a window named by its caption, every key by its
// name, the display by the text it shows, and an event for each change; and
// what a screen reader speaks unasked: each new text of the display, as a
// polite announcement where Qt has them (6.8 on), else as a notification that
// shows. The events reach this test only while Qt serves an accessibility
// bus: run it under tests/a11y/with-a11y-bus.sh.

#include <QAccessible>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "catalogue.h"
#include "form/design.h"
#include "form/gettext_texts.h"
#include "qt/form1.h"
#include "window_driver.h"

using plomvar::Form1;
using plomvar::test::ClickKeys;
using plomvar::test::KeyWithCaption;

namespace {

// What a screen reader was told, collected by the update handler (Qt takes a
// plain function, so the record lives here).
struct Heard {
    QObject* watched = nullptr;
    std::vector<QString> names;  // the watched object's name at each of its name changes
    QStringList announced;       // each text told unasked, in order
    QList<QObject*> announcers;  // and the object that told it
    int impolite = 0;            // announcements that would cut off what is being said
};
Heard heard;

void Listen(QAccessibleEvent* event) {
    const QAccessibleInterface* source = event->accessibleInterface();
    if (event->object() == heard.watched && event->type() == QAccessible::NameChanged) {
        heard.names.push_back(source->text(QAccessible::Name));
    }
#if PLOMVAR_TELLS_BY_ANNOUNCEMENTS
    if (event->type() == QAccessible::Announcement) {
        const auto* told = static_cast<const QAccessibleAnnouncementEvent*>(event);
        heard.announced.push_back(told->message());
        heard.announcers.push_back(event->object());
        heard.impolite += told->politeness() != QAccessible::AnnouncementPoliteness::Polite;
    }
#else
    if (event->type() == QAccessible::ObjectShow && source->role() == QAccessible::Notification) {
        heard.announced.push_back(source->text(QAccessible::Name));
        heard.announcers.push_back(event->object());
    }
#endif
}

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;
    QWidget* display = nullptr;
    QAccessible::UpdateHandler before = nullptr;

    void click(const QString& keys) { ClickKeys(*form, keys); }
    QString displayName() const { return Accessible(display)->text(QAccessible::Name); }
    QTimer* timer(const char* name) const { return form->findChild<QTimer*>(name); }

  private slots:
    void init() {
        form = std::make_unique<Form1>();
        display = form->findChild<QWidget*>("Label1");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY2(QAccessible::isActive(),
                     "Qt serves no accessibility bus: run under tests/a11y/with-a11y-bus.sh");
        heard = Heard{display, {}, {}, {}};
        before = QAccessible::installUpdateHandler(Listen);
    }
    void cleanup() {
        QAccessible::installUpdateHandler(before);
        heard = Heard{};
        form.reset();
    }

    void theWindowIsAWindowNamedByItsCaption() {
        QAccessibleInterface* window = Accessible(form.get());
        QCOMPARE(window->role(), QAccessible::Window);  // a frame on AT-SPI, not a filler
        QCOMPARE(window->text(QAccessible::Name), QString("Plomvar"));
        QCOMPARE(window->childCount(), 18);
    }

    void everyKeyHasItsName_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        const struct {
            const char *caption, *name;
        } rows[] = {
            {"0", "Zero"},
            {"1", "One"},
            {"2", "Two"},
            {"3", "Three"},
            {"4", "Four"},
            {"5", "Five"},
            {"6", "Six"},
            {"7", "Seven"},
            {"8", "Eight"},
            {"9", "Nine"},
            {"=", "Equals"},
            {"-", "Subtract"},
            {"+", "Add"},
            {"/", "Divide"},
            {"*", "Multiply"},
            {"CA", "Clear all"},
            {"ICBM", "ICBM"},
        };
        for (const auto& r : rows) {
            QTest::newRow(r.caption) << QString(r.caption) << QString(r.name);
        }
    }
    void everyKeyHasItsName() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QAccessibleInterface* key = Accessible(KeyWithCaption(*form, caption));
        QCOMPARE(key->role(), QAccessible::Button);
        QCOMPARE(key->text(QAccessible::Name), name);
        QVERIFY(key->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }

    // A Japanese user hears the keys' names as the catalogue translates them;
    // what the window shows of its own (its caption, the key captions, the
    // tooltip, the "ICBM" key's name) is the same.
    void aJapaneseUserHearsJapaneseNames_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        for (const plomvar::KeyControl& control : plomvar::kKeyControls) {
            const std::string japanese = plomvar::test::JapaneseOf(control.accessibleName);
            QTest::newRow(control.caption)
                << QString(control.caption)
                << QString::fromStdString(std::string_view(control.caption) == "ICBM" ? "ICBM"
                                                                                      : japanese);
        }
    }
    void aJapaneseUserHearsJapaneseNames() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QVERIFY2(!name.isEmpty(), "po/ja.po does not translate this key's name");
        const plomvar::test::UsersLanguage user("ja_JP.UTF-8", nullptr);
        QVERIFY2(user.Set(), "the locale ja_JP.UTF-8 is not generated");
        const Form1 japaneseForm(plomvar::GettextTexts(PLOMVAR_BUILD_LOCALE_DIR));
        QCOMPARE(Accessible(KeyWithCaption(japaneseForm, caption))->text(QAccessible::Name), name);
        QCOMPARE(japaneseForm.windowTitle(), QString("Plomvar"));
        QAccessibleInterface* shown = Accessible(japaneseForm.findChild<QWidget*>("Label1"));
        QCOMPARE(shown->text(QAccessible::Description),
                 QString::fromStdString(plomvar::test::JapaneseOf(plomvar::kDisplayDescription)));
        QCOMPARE(shown->text(QAccessible::Name), QString("0"));
    }

    void icbmIsDescribedByItsTooltip() {
        QAccessibleInterface* icbm = Accessible(KeyWithCaption(*form, "ICBM"));
        QCOMPARE(icbm->text(QAccessible::Description), QString::fromUtf8("ICBM発射"));
    }

    void theDisplayReadsWhatItShows_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("name");
        QTest::newRow("at start") << ""
                                  << "0";
        QTest::newRow("a result") << "7 * 6 ="
                                  << "42";
        QTest::newRow("cleared") << "7 * 6 = CA"
                                 << "0";
        QTest::newRow("the missile") << "ICBM"
                                     << "<ICBM";
    }
    void theDisplayReadsWhatItShows() {
        QFETCH(QString, keys);
        QFETCH(QString, name);
        click(keys);
        QAccessibleInterface* shown = Accessible(display);
        QCOMPARE(shown->role(), QAccessible::StaticText);
        QCOMPARE(shown->text(QAccessible::Name), name);
        QCOMPARE(shown->text(QAccessible::Description), QString("Display"));
    }

    void aLongDisplayReadsItsVisibleEnd() {
        QString digits;
        for (int i = 0; i < 1000; ++i) {
            digits += QChar('1' + i % 9);
            QTest::keyClick(form.get(), digits.back().toLatin1());
        }
        const QString name = displayName();
        QVERIFY2(name.size() >= 20 && name.size() < 1000, qPrintable(name));
        QVERIFY(digits.endsWith(name));
        // Every digit moves the visible end, and each end is told as it is read.
        QCOMPARE(heard.announced.size(), 1000);
        QCOMPARE(heard.announced.back(), name);
    }

    void eachChangeOfTheDisplayIsAnnounced() {
        click("7 * 6 =");
        // "*" leaves the display as it is, and tells nothing.
        QCOMPARE(heard.names, (std::vector<QString>{"7", "6", "42"}));
    }

    void theLaunchAndTheExplosionAreToldOnceNotOnEveryBeat() {
        QStringList beats;
        for (const char* name : {"Timer2", "Timer3"}) {
            connect(timer(name), &QTimer::timeout, this, [&] { beats << displayName(); });
        }
        click("ICBM");
        QTRY_VERIFY_WITH_TIMEOUT(beats.size() >= 4, 5000);
        const QString explosion = QString::fromUtf8("ドカーーーーーン！");
        for (const QString& beat : beats) {
            QCOMPARE(
                beat,
                explosion);  // the trailing ideographic space of every other beat is not spoken
        }
        QCOMPARE(heard.names, (std::vector<QString>{"<ICBM", explosion}));
        QCOMPARE(heard.announced, (QStringList{"<ICBM", explosion}));
        click("5");  // locked
        QCOMPARE(heard.announced, (QStringList{"<ICBM", explosion}));
    }

    void eachNewDisplayIsAnnouncedOnce_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("digits as they build up") << "7 6" << QStringList{"7", "76"};
        QTest::newRow("a result") << "7 * 6 =" << QStringList{"7", "6", "42"};
        QTest::newRow("an operator that finishes the pending one")
            << "7 + 1 +" << QStringList{"7", "1", "8"};
        QTest::newRow("clear all") << "7 CA" << QStringList{"7", "0"};
        QTest::newRow("keys that leave the display") << "0 CA *" << QStringList{};
        QTest::newRow("the launch") << "ICBM" << QStringList{"<ICBM"};
    }
    void eachNewDisplayIsAnnouncedOnce() {
        QFETCH(QString, keys);
        QFETCH(QStringList, announced);
        click(keys);
        QCOMPARE(heard.announced, announced);
    }

    void typedKeysAndSpaceOnAFocusedKeyAreAnnounced() {
        QTest::keyClicks(form.get(), "7*6.");  // "." is refused with a beep
        QTest::keyClick(form.get(), Qt::Key_Return);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QPushButton* seven = KeyWithCaption(*form, "7");
        seven->setFocus();
        QTest::keyClick(seven, Qt::Key_Space);
        QCOMPARE(heard.announced, (QStringList{"7", "6", "42", "0", "7"}));
    }

#if PLOMVAR_TELLS_BY_ANNOUNCEMENTS
    void theDisplayAnnouncesPolitely() {
        click("7 * 6 = ICBM");
        QTRY_COMPARE(heard.announced.size(), 5);  // the explosion follows the launch
        // By the window, which screen readers never take for a flood.
        QCOMPARE(heard.announcers, QList<QObject*>(5, form.get()));
        QCOMPARE(heard.impolite, 0);
        // Nothing but the display itself tells.
        QCOMPARE(Accessible(display)->childCount(), 0);
    }
#else
    void theNoticesAreUnseenChildrenOfTheDisplay() {
        QAccessibleInterface* shown = Accessible(display);
        QCOMPARE(shown->childCount(), 2);
        for (int i = 0; i < shown->childCount(); ++i) {
            QAccessibleInterface* notice = shown->child(i);
            QCOMPARE(notice->role(), QAccessible::Notification);
            QCOMPARE(notice->parent(), shown);
            QCOMPARE(shown->indexOfChild(notice), i);
            QVERIFY2(notice->state().invisible, "a notice is unseen until it first shows");
            // No widget: nothing drawn, nothing to focus, and no children.
            QVERIFY(!notice->object()->isWidgetType());
            QCOMPARE(notice->childCount(), 0);
        }
        // Past the last child, and for no child, there is none.
        QCOMPARE(shown->child(shown->childCount()), nullptr);
        QCOMPARE(shown->indexOfChild(nullptr), -1);
        // The display's place still finds the display.
        const QPoint middle = shown->rect().center();
        QCOMPARE(shown->childAt(middle.x(), middle.y()), nullptr);

        click("7");
        QCOMPARE(shown->child(0)->text(QAccessible::Name), QString("7"));
        // Read by its name alone, or a screen reader would say it twice.
        QCOMPARE(shown->child(0)->text(QAccessible::Description), QString());
        QVERIFY(!shown->child(0)->state().invisible);
    }

    void theLaunchAndTheExplosionShowDifferentNotices() {
        click("ICBM");
        QTRY_COMPARE(heard.announced.size(), 2);
        // A screen reader that has fallen behind drops an older show of an
        // object as a repeat of a newer one: the launch must not be that.
        QVERIFY2(heard.announcers[0] != heard.announcers[1],
                 "the launch and the explosion show the same notification");
    }
#endif
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
