#pragma once

class QWidget;

namespace testbench {

// Places a control by its left, top, width and height in twips of its parent.
void placeInTwips(QWidget& widget, int left, int top, int width, int height);

}  // namespace testbench
