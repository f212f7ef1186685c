#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;

namespace plomvar {

class DisplayLabel;

// Tells assistive technology each new text of the display once, as it
// appears. Screen readers speak a notification when it shows, but leave
// unspoken the name changes of a label, and of anything that lacks the focus,
// which the display never takes. So the announcer is a notification that
// shows again with every new text: an accessible child of the display with no
// widget of its own, so that nothing is drawn and focus and tab order stay as
// they are. Its text is what the display's accessible name reads, the visible
// end of the display without the spaces that only move it; a change that
// leaves that name as it was (a refused key, a flight tick, a blast beat) is
// not announced again.
class Announcer : public QObject {
    Q_OBJECT

  public:
    explicit Announcer(DisplayLabel& display);  // owned by the display

    // What it says: the display's accessible name at its latest change.
    const QString& text() const { return text_; }

  private:
    void displayChanged();

    const DisplayLabel& display_;
    QString text_;
};

// The announcer's accessible interface, for the accessibility factory: a
// notification named by its text. Null for any other object.
QAccessibleInterface* AccessibleAnnouncer(QObject* object);

}  // namespace plomvar
