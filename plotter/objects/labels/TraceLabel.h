#pragma once

#include "plotter/objects/labels/Label.h"

#include <cstdint>

namespace plotter {

// The name of one trace, drawn beside or over it; its index is the trace's index.
class TraceLabel : public Label {
public:
    TraceLabel(PlotterCore* owner, QImage* target, int32_t number, int32_t index);

    ObjectKind kind() const override;
    // Reports the press with the trace's index.
    void mouseDown(int16_t shift, int32_t x, int32_t y) override;
};

}  // namespace plotter
