#include "qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "qt/announcer.h"
#include "qt/display_label.h"
#include "qt/form1.h"

namespace plomvar {
namespace {

// The display, read by its text, with the notices of its announcer (which
// have no widgets) as its last children.
class DisplayInterface : public QAccessibleWidget {
  public:
    explicit DisplayInterface(QWidget* display)
        : QAccessibleWidget(display, QAccessible::StaticText) {}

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

QAccessibleInterface* Interface(const QString& className, QObject* object) {
    if (className == QLatin1String(Notice::staticMetaObject.className())) {
        return AccessibleNotice(object);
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
