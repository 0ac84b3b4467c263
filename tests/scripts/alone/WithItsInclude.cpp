/*
 * Returns a default Widget's size, 3, taking the type from its own include.
 */
#include "Widget.h"

int widgetSize()
{
    return Widget().size;
}
