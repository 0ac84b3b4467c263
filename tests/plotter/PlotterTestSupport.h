#pragma once

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/GraphicObject.h"

#include <QImage>
#include <QRect>

#include "platform/dispatch/DispatchError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plotter::test {

// The widgets and message boxes of the plotter need the suite's GUI application object.
void ensureApplication();

constexpr QRgb kWhite = 0xFFFFFFFF;
// The default colours: BackColor 0xD0FFFF, GridColor 0x808080, SubGridColor 0xA0A0A0.
constexpr QRgb kBack = 0xFFFFFFD0;
constexpr QRgb kGrid = 0xFF808080;
constexpr QRgb kSubGrid = 0xFFA0A0A0;
constexpr QRgb kBlack = 0xFF000000;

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
    int ticks = 0;

private:
    QRect area_;
    ObjectKind kind_;
};

// A core with buffers of the given size whose trace and front buffers hold the same pattern.
void prepareBuffers(PlotterCore& core, const QSize& size, QRgb pattern = kWhite);

// A core whose buffers have been composed at the given size.
std::unique_ptr<PlotterCore> composedCore(const QSize& size);

// Pushes samples into trace `index` of the core.
void push(PlotterCore& core, size_t index, const std::vector<float>& samples);

// The error a call raises, if any.
std::optional<platform::dispatch::DispatchError> raisedBy(const std::function<void()>& call);

// Records every rectangle the core invalidates.
std::shared_ptr<std::vector<QRect>> recordInvalidations(PlotterCore& core);

// Records every event the core fires as "Name(arg,arg,...)", in order.
std::shared_ptr<std::vector<std::string>> recordEvents(PlotterCore& core);

}  // namespace plotter::test
