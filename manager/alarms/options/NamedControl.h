#pragma once

#include <QString>

namespace alarms {

// A control made for a form, given the name the form's code knows it by.
template <typename Widget>
Widget& named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return *widget;
}

}  // namespace alarms
