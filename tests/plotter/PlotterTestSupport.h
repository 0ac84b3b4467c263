#pragma once

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/GraphicObject.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

namespace plotter::test {

// The widgets and message boxes of the plotter need the suite's GUI application object.
void ensureApplication();

constexpr QRgb kWhite = 0xFFFFFFFF;

// An overlay that covers one rectangle filled with its colour; it moves by its top-left corner
// and reports its left column as its sizing edge.
class FilledRect : public GraphicObject {
public:
    FilledRect(PlotterCore& core, const QRect& area, ObjectKind kind = ObjectKind::Band,
               int32_t index = 0);

    ObjectKind kind() const override;
    void draw() override;
    void move(int32_t x, int32_t y) override;
    bool hitTestEdge(int32_t x, int32_t y) const override;
    bool tick() override;

    bool tickResult = false;

private:
    QRect area_;
    ObjectKind kind_;
};

// A core with buffers of the given size whose trace and front buffers hold the same pattern.
void prepareBuffers(PlotterCore& core, const QSize& size, QRgb pattern = kWhite);

// Records every rectangle the core invalidates.
std::shared_ptr<std::vector<QRect>> recordInvalidations(PlotterCore& core);

}  // namespace plotter::test
