#pragma once

#include "manager/shell/windows/Twips.h"

#include <QWidget>

namespace testbench {

// Places a control by its left, top, width and height in twips of its parent.
void placeInTwips(QWidget& widget, int left, int top, int width, int height);

// Places controls left to right from left, each as wide as its caption needs, gap twips apart.
template <typename Controls>
void placeSideBySide(const Controls& controls, int left, int top, int height, int gap)
{
    int x = shell::twipsToPixels(left);
    for (QWidget* control : controls) {
        const int width = control->sizeHint().width();
        control->setGeometry(x, shell::twipsToPixels(top), width, shell::twipsToPixels(height));
        x += width + shell::twipsToPixels(gap);
    }
}

}  // namespace testbench
