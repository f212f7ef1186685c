// The window under the locale given in LC_ALL: the locale's number format really is in force
// (else the run proves nothing), and numbers still show with "." and no
// grouping, on the display and on the clipboard.

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QPushButton>
#include <QtTest>
#include <clocale>
#include <memory>

#include "qt/form1.h"
#include "tests/qt/window_driver.h"

namespace {

struct LocaleFacts {
    const char* lcAll;
    const char* qtName;
    char decimalPoint;
};

constexpr LocaleFacts kLocales[] = {
    {"C", "C", '.'},
    {"en_US.UTF-8", "en_US", '.'},
    {"de_DE.UTF-8", "de_DE", ','},
    {"fr_FR.UTF-8", "fr_FR", ','},
    {"ja_JP.UTF-8", "ja_JP", '.'},
};

}  // namespace

class WindowLocaleTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<plomvar::Form1> form;

    void click(const QString& keys) { plomvar::test::ClickKeys(*form, keys); }
    QString shown() const { return plomvar::test::Shown(*form); }

  private slots:
    void init() {
        form = std::make_unique<plomvar::Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void theLocaleIsInForce() {
        const QByteArray wanted = qgetenv("LC_ALL");
        if (wanted.isEmpty()) {
            QSKIP("LC_ALL is not set; the locale runs set it");
        }
        const LocaleFacts* facts = nullptr;
        for (const auto& f : kLocales) {
            if (wanted == f.lcAll) {
                facts = &f;
            }
        }
        QVERIFY2(facts != nullptr, wanted.constData());
        // QApplication has called setlocale(LC_ALL, ""); a locale that is not
        // installed leaves the C library in "C". Numbers follow LC_NUMERIC
        // alone: Qt 6.5 and later move a locale whose characters are not
        // UTF-8, such as "C", to "C.UTF-8" for LC_CTYPE only (and say so on
        // standard error), which leaves LC_ALL naming each category.
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), wanted);
        QCOMPARE(*std::localeconv()->decimal_point, facts->decimalPoint);
        QCOMPARE(QLocale::system().name(), QString(facts->qtName));
    }

    void numbersShowTheSameEverywhere_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("display");
        QTest::newRow("fraction") << "7 / 2 ="
                                  << "3.5";
        QTest::newRow("small fraction") << "1 / 8 ="
                                        << "0.125";
        QTest::newRow("no grouping") << "1 2 3 4 5 6 7 * 1 0 0 0 ="
                                     << "1234567000";
        QTest::newRow("negative") << "3 - 5 ="
                                  << "-2";
        QTest::newRow("exponent") << "1 / 3 0 0 0 0 0 ="
                                  << "3.33333333333333E-06";
        QTest::newRow("fraction read back") << "7 / 2 * 2 ="
                                            << "7";
    }
    void numbersShowTheSameEverywhere() {
        QFETCH(QString, keys);
        QFETCH(QString, display);
        click(keys);
        QCOMPARE(shown(), display);
    }

    void theClipboardGetsTheDisplayAsShown() {
        click("7 / 2 =");
        QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("3.5"));
    }
};

QTEST_MAIN(WindowLocaleTest)
#include "window_locale_test.moc"
