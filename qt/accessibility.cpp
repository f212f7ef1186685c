#include "qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "qt/display_label.h"
#include "qt/form1.h"
#include "qt/telling.h"

namespace plomvar {
namespace {

QAccessibleInterface* Interface(const QString& className, QObject* object) {
    if (QAccessibleInterface* teller = AccessibleTeller(object)) {
        return teller;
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
        return AccessibleDisplay(widget, QAccessible::StaticText);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    // Qt keeps one copy of each factory, however often it is installed.
    QAccessible::installFactory(Interface);
}

}  // namespace plomvar
