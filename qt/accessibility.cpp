#include "qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "qt/announcer.h"
#include "qt/display_label.h"
#include "qt/form1.h"

namespace plomvar {
namespace {

// The display, read by its text, with its announcer (which has no widget) as
// its last child.
class DisplayInterface : public QAccessibleWidget {
  public:
    explicit DisplayInterface(QWidget* display)
        : QAccessibleWidget(display, QAccessible::StaticText) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + (announcer() != nullptr ? 1 : 0);
    }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) {
            return QAccessibleWidget::child(index);
        }
        return index == widgets ? announcer() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child != nullptr && child == announcer()) {
            return QAccessibleWidget::childCount();
        }
        return QAccessibleWidget::indexOfChild(child);
    }

  private:
    QAccessibleInterface* announcer() const {
        auto* own = widget()->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
        return own != nullptr ? QAccessible::queryAccessibleInterface(own) : nullptr;
    }
};

QAccessibleInterface* Interface(const QString& className, QObject* object) {
    if (className == QLatin1String(Announcer::staticMetaObject.className())) {
        return AccessibleAnnouncer(object);
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    // The window is named by its caption and the display by its text, as a
    // plain widget does with its accessible name; only the roles differ.
    if (className == QLatin1String(Form1::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String(DisplayLabel::staticMetaObject.className())) {
        return new DisplayInterface(widget);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    // Qt keeps one copy of each factory, however often it is installed.
    QAccessible::installFactory(Interface);
}

}  // namespace plomvar
