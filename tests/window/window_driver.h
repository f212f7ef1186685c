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

// Clicks the keys with these captions, separated by spaces, with the mouse;
// false when one of them is not there.
inline bool ClickKeys(const QWidget& form, const QString& captions) {
    for (const QString& caption : captions.split(' ', Qt::SkipEmptyParts)) {
        QPushButton* key = KeyWithCaption(form, caption);
        if (key == nullptr) {
            return false;
        }
        QTest::mouseClick(key, Qt::LeftButton);
    }
    return true;
}

// The whole display text, through the display's `text` property.
inline QString Shown(const QWidget& form) {
    return form.findChild<QObject*>("Label1")->property("text").toString();
}

}  // namespace plomvar::test
