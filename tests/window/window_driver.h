#pragma once

// How the window tests reach the real window: by its controls' captions and
// object names, as a user or an accessibility tool would.

#include <QObject>
#include <QPushButton>
#include <QString>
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

// The whole display text, through the display's `text` property.
inline QString Shown(const QWidget& form) {
    return form.findChild<QObject*>("Label1")->property("text").toString();
}

}  // namespace plomvar::test
