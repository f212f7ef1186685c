#include "qt/announcer.h"

#include "qt/display_label.h"

namespace plomvar {

Announcer::Announcer(DisplayLabel& display)
    : QObject(&display),
      display_(display),
      spoken_(display.accessibleName()),
      tell_(Teller(display)) {
    connect(&display, &DisplayLabel::textChanged, this, &Announcer::displayChanged);
}

void Announcer::displayChanged() {
    QString now = display_.accessibleName();
    if (now == spoken_) {
        return;
    }
    spoken_ = std::move(now);
    // A display of nothing but spaces shows nothing new to say.
    if (!spoken_.isEmpty()) {
        tell_(spoken_);
    }
}

}  // namespace plomvar
