#include <QAccessibleWidget>
#include <QWidget>

#include "qt/telling.h"

namespace plomvar {

Tell Teller(QWidget& display) {
    return [&display](const QString& text) {
        // Told by the window: Orca (48) drops an event of a kind that comes
        // from the same program within a tenth of a second of the one before,
        // unless it comes from a window, the focus or a few other roles. From
        // the display, a key typed quickly after another would go unspoken.
        QAccessibleAnnouncementEvent told(display.window(), text);
        // Spoken after what the screen reader is saying, such as the echo of
        // the key that changed the display, not cutting it off.
        told.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
        QAccessible::updateAccessibility(&told);  // returns at once with no reader
    };
}

QAccessibleInterface* AccessibleDisplay(QWidget* display, QAccessible::Role role) {
    return new QAccessibleWidget(display, role);
}

QAccessibleInterface* AccessibleTeller(QObject*) { return nullptr; }

}  // namespace plomvar
