#pragma once

#include <QAccessible>
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace plomvar {

// How a text is told to assistive technology unasked, in the way the Qt that
// the program is built with offers (the build compiles one of
// telling_notices.cpp and telling_announcements.cpp). Qt 6.8 and later send
// it as a polite announcement, which screen readers speak without taking the
// focus. Older Qt has no such event: there a notification object shows with
// the text as its name, which screen readers speak as it shows.
using Tell = std::function<void(const QString& text)>;

// The function that tells texts on behalf of the display; whatever it needs
// lives on as children of the display.
Tell Teller(QWidget& display);

// The display's accessible interface in the given role, with whatever objects
// the telling adds to it as its children.
QAccessibleInterface* AccessibleDisplay(QWidget* display, QAccessible::Role role);

// The accessible interface of an object that the telling adds, for the
// accessibility factory (which is asked for each class the object is of).
// Null for any other object.
QAccessibleInterface* AccessibleTeller(QObject* object);

}  // namespace plomvar
