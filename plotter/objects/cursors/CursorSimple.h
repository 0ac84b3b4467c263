#pragma once

#include "plotter/objects/cursors/Cursor.h"

#include <cstdint>

namespace plotter {

// One line across the trace rectangle, dragged as a whole.
class CursorSimple : public Cursor {
public:
    CursorSimple(PlotterCore* owner, QImage* target, int32_t number, int32_t index);

    ObjectKind kind() const override;
    void draw() override;
    // Only a shown cursor is caught, from 2 pixels before its line to 2 pixels after it.
    bool hitTest(int32_t x, int32_t y) const override;
    void startMoving(int32_t x, int32_t y) override;
    void move(int32_t x, int32_t y) override;
    void endMoving() override;
    void mouseOver(int32_t x, int32_t y) override;

private:
    int32_t dragStartPixel_ = 0;
    double dragStartOffset_ = 0.0;
};

}  // namespace plotter
