#include "qt/announcer.h"

#include <QAccessible>
#include <QAccessibleObject>

#include "form/design.h"
#include "qt/display_label.h"

namespace plomvar {
namespace {

class NoticeInterface : public QAccessibleObject {
  public:
    explicit NoticeInterface(Notice* notice) : QAccessibleObject(notice) {}

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? notice().text() : QString();
    }
    // Its place stays empty, so that asking what lies at a point of the
    // display still finds the display.
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !notice().shown();
        return state;
    }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  private:
    const Notice& notice() const { return *static_cast<const Notice*>(object()); }
};

}  // namespace

void Notice::show(QString text) {
    text_ = std::move(text);
    shown_ = true;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);  // returns at once with no reader
}

Announcer::Announcer(DisplayLabel& display)
    : QObject(&display),
      display_(display),
      spoken_(display.accessibleName()),
      notices_{new Notice(&display), new Notice(&display)} {
    connect(&display, &DisplayLabel::textChanged, this, &Announcer::displayChanged);
}

void Announcer::displayChanged() {
    QString now = display_.accessibleName();
    const bool news = IsNewToSay(spoken_.toStdU32String(), now.toStdU32String());
    spoken_ = std::move(now);
    if (news) {
        notices_[next_]->show(spoken_);
        next_ = (next_ + 1) % notices_.size();
    }
}

QAccessibleInterface* AccessibleNotice(QObject* object) {
    auto* notice = qobject_cast<Notice*>(object);
    return notice != nullptr ? new NoticeInterface(notice) : nullptr;
}

}  // namespace plomvar
