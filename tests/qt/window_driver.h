#pragma once

// How the window tests reach the real window: by its controls' captions and
// object names, as a user or an accessibility tool would.

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "qt/form1.h"

namespace plomvar::test {

inline QPushButton* KeyWithCaption(const QWidget& form, const QString& caption) {
    for (auto* key : form.findChildren<QPushButton*>()) {
        if (key->text() == caption) {
            return key;
        }
    }
    return nullptr;
}

// Clicks the keys of a script such as "1 2 + 3 =", one caption per word, with
// the mouse; a caption that names no key fails the test.
inline void ClickKeys(const QWidget& form, const QString& keys) {
    for (const QString& caption : keys.split(' ', Qt::SkipEmptyParts)) {
        QPushButton* key = KeyWithCaption(form, caption);
        QVERIFY2(key != nullptr, qPrintable(caption));
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

// The whole display text, through the display's `text` property.
inline QString Shown(const QWidget& form) {
    return form.findChild<QObject*>("Label1")->property("text").toString();
}

// A calculator window shown afresh for each test, its beeps counted: a test
// class calls open() from its init slot and close() from its cleanup slot.
struct ShownForm {
    std::unique_ptr<Form1> form;
    int beeps = 0;

    void open() {
        beeps = 0;
        form = std::make_unique<Form1>(Texts{}, [this] { ++beeps; });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void close() { form.reset(); }
    void clickKeys(const QString& keys) const { ClickKeys(*form, keys); }
    QTimer* timer(const char* name) const { return form->findChild<QTimer*>(name); }
};

}  // namespace plomvar::test
