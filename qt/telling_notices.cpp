#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QObject>
#include <QWidget>
#include <array>
#include <cstddef>

#include "qt/telling.h"

namespace plomvar {

// A notification that assistive technology reads by its text: unseen until it
// first shows, as it does with each text it is given. It has no widget, so
// nothing is drawn and focus and tab order stay as they are.
class Notice : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    const QString& text() const { return text_; }
    bool shown() const { return shown_; }
    void show(QString text) {
        text_ = std::move(text);
        shown_ = true;
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);  // returns at once with no reader
    }

  private:
    QString text_;
    bool shown_ = false;
};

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

// The display, with its notices (which have no widgets) as its last children.
class DisplayInterface : public QAccessibleWidget {
  public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(notices().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) {
            return QAccessibleWidget::child(index);
        }
        const QList<Notice*> own = notices();
        return index - widgets < own.size()
                   ? QAccessible::queryAccessibleInterface(own[index - widgets])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto index = child != nullptr ? notices().indexOf(child->object()) : -1;
        return index >= 0 ? QAccessibleWidget::childCount() + static_cast<int>(index)
                          : QAccessibleWidget::indexOfChild(child);
    }

  private:
    QList<Notice*> notices() const {
        return widget()->findChildren<Notice*>(QString(), Qt::FindDirectChildrenOnly);
    }
};

}  // namespace

Tell Teller(QWidget& display) {
    // Each new text shows the other notice. A screen reader that has fallen
    // behind drops an older show of an object as a repeat of its newer one,
    // and it reads the object's text only then: with one notice, the launch
    // would go unspoken whenever the explosion came within such a moment.
    return [notices = std::array{new Notice(&display), new Notice(&display)},
            next = std::size_t{0}](const QString& text) mutable {
        notices[next]->show(text);
        next = (next + 1) % notices.size();
    };
}

QAccessibleInterface* AccessibleDisplay(QWidget* display, QAccessible::Role role) {
    return new DisplayInterface(display, role);
}

QAccessibleInterface* AccessibleTeller(QObject* object) {
    auto* notice = qobject_cast<Notice*>(object);
    return notice != nullptr ? new NoticeInterface(notice) : nullptr;
}

}  // namespace plomvar

#include "telling_notices.moc"
