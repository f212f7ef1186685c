#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstddef>

class QAccessibleInterface;

namespace plomvar {

class DisplayLabel;

// A notification that assistive technology reads by its text: unseen until it
// first shows, as it does with each text it is given. It has no widget, so
// nothing is drawn and focus and tab order stay as they are.
class Notice : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    const QString& text() const { return text_; }
    bool shown() const { return shown_; }
    void show(QString text);

  private:
    QString text_;
    bool shown_ = false;
};

// Tells assistive technology each new text of the display once, as it
// appears. Screen readers speak a notification when it shows, but leave
// unspoken the name changes of a label, and of anything that lacks the focus,
// which the display never takes; so each new text shows a notice, an
// accessible child of the display. The text is what the display's accessible
// name reads, the visible end of the display without the spaces that only
// move it; a change that leaves that name as it was (a refused key, a flight
// tick, a blast beat) is not told again.
class Announcer : public QObject {
    Q_OBJECT

  public:
    explicit Announcer(DisplayLabel& display);  // the display owns it and its notices

  private:
    void displayChanged();

    const DisplayLabel& display_;
    QString spoken_;
    // Each new text shows the other notice. A screen reader that has fallen
    // behind drops an older show of an object as a repeat of its newer one,
    // and it reads the object's text only then: with one notice, the launch
    // would go unspoken whenever the explosion came within such a moment.
    std::array<Notice*, 2> notices_;
    std::size_t next_ = 0;
};

// A notice's accessible interface, for the accessibility factory: a
// notification named by its text. Null for any other object.
QAccessibleInterface* AccessibleNotice(QObject* object);

}  // namespace plomvar
