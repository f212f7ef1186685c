#pragma once

#include <QLabel>
#include <QString>

#include "engine/display_text.h"

namespace plomvar {

// The calculator's display. The text may grow without bound during a flight
// that cannot end, and a label re-shapes its whole text on every paint, so the
// label itself only ever holds the tail that can be seen; the `text` property
// still gives the whole display.
class DisplayLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

  public:
    DisplayLabel(const DisplayText& source, QWidget* parent);

    QString text() const;  // the whole display text
    void refresh();        // shows the display's current tail

  private:
    const DisplayText& source_;
};

QString ToQString(std::u32string_view text);

}  // namespace plomvar
