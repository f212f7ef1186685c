#pragma once

// How the window tests reach the real window: by its controls' captions and
// object names, as a user or an accessibility tool would.

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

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

}  // namespace plomvar::test
