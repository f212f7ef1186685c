#pragma once

#include <QObject>
#include <QString>

#include "qt/telling.h"

namespace plomvar {

class DisplayLabel;

// Tells assistive technology each new text of the display once, as it
// appears. Screen readers leave unspoken the name changes of a label, and of
// anything that lacks the focus, which the display never takes; so each new
// text is told on its own (qt/telling.h). The text is what the display's
// accessible name reads, the visible end of the display without the spaces
// that only move it; a change that leaves that name as it was (a refused key,
// a flight tick, a blast beat) is not told again.
class Announcer : public QObject {
    Q_OBJECT

  public:
    explicit Announcer(DisplayLabel& display);  // the display owns it

  private:
    void displayChanged();

    const DisplayLabel& display_;
    QString spoken_;
    Tell tell_;
};

}  // namespace plomvar
