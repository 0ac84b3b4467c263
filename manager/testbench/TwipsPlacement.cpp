/*
 * Converts the four twips values to pixels one by one and sets them as the widget's geometry.
 */
#include "manager/testbench/TwipsPlacement.h"

#include "manager/shell/windows/Twips.h"

#include <QWidget>

namespace testbench {

void placeInTwips(QWidget& widget, int left, int top, int width, int height)
{
    widget.setGeometry(shell::twipsToPixels(left), shell::twipsToPixels(top), shell::twipsToPixels(width),
        shell::twipsToPixels(height));
}

}  // namespace testbench
