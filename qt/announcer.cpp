#include "qt/announcer.h"

#include <QAccessible>
#include <QAccessibleObject>

#include "qt/display_label.h"

namespace plomvar {
namespace {

class AnnouncerInterface : public QAccessibleObject {
  public:
    explicit AnnouncerInterface(Announcer* announcer) : QAccessibleObject(announcer) {}

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? announcer().text() : QString();
    }
    // Visible and enabled, as a shown notification is. Its place stays empty,
    // so that asking what lies at a point of the display still finds the display.
    QAccessible::State state() const override { return {}; }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  private:
    const Announcer& announcer() const { return *static_cast<const Announcer*>(object()); }
};

}  // namespace

Announcer::Announcer(DisplayLabel& display)
    : QObject(&display), display_(display), text_(display.accessibleName()) {
    connect(&display, &DisplayLabel::textChanged, this, &Announcer::displayChanged);
}

void Announcer::displayChanged() {
    QString now = display_.accessibleName();
    if (now == text_) {
        return;
    }
    text_ = std::move(now);
    // A display of nothing but spaces shows nothing new to say.
    if (!text_.isEmpty()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);  // returns at once with no reader
    }
}

QAccessibleInterface* AccessibleAnnouncer(QObject* object) {
    auto* announcer = qobject_cast<Announcer*>(object);
    return announcer != nullptr ? new AnnouncerInterface(announcer) : nullptr;
}

}  // namespace plomvar
