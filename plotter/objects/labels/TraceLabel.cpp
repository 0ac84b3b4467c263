#include "plotter/objects/labels/TraceLabel.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/raster/RasterOps.h"

namespace plotter {

// A trace's name shows with its trace: it starts shown at the full alpha of its opacity.
TraceLabel::TraceLabel(PlotterCore* owner, QImage* target, int32_t number, int32_t index)
    : Label(owner, target, number, index) {
    setVisibility(Shown);
    setBlendAlpha(raster::opacityToAlpha(getOpacity()));
}

ObjectKind TraceLabel::kind() const { return ObjectKind::TraceLabel; }

void TraceLabel::mouseDown(int16_t shift, int32_t x, int32_t y) {
    if (owner() != nullptr) {
        owner()->fireMouseDownOnTraceLabel(static_cast<int16_t>(index()), shift, x, y);
    }
}

}  // namespace plotter
