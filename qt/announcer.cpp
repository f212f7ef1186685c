/*
 * Compares the display's accessible name with the last one at each textChanged, and tells it only
 * when IsNewToSay finds news.
 */
#include "qt/announcer.h"

#include "form/design.h"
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
    const bool news = IsNewToSay(spoken_.toStdU32String(), now.toStdU32String());
    // Kept even when nothing is told, so the next change is compared with the latest name.
    spoken_ = std::move(now);
    if (news) {
        tell_(spoken_);
    }
}

}  // namespace plomvar
