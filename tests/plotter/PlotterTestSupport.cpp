/*
 * Gives the plotter tests ready-made cores, a simple overlay object and recorders for signals and
 * errors. The cores are composed through onDraw with no widget involved. The recorders connect to
 * the core and hand back a shared list that fills as signals arrive, so they must be set up before
 * the action under test.
 */
#include "PlotterTestSupport.h"

#include "plotter/dispatch/PlotterDispatch.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/raster/RasterOps.h"

#include "tests/support/TestApplication.h"

namespace plotter::test {

void ensureApplication() { zvtest::TestApplication::instance(); }

// The overlay draws into the core's front buffer and takes the current object count as its third
// base argument. show() runs in the body, when area_ and kind_ are already set for the overrides.
FilledRect::FilledRect(PlotterCore& core, const QRect& area, ObjectKind kind, int32_t index)
    : GraphicObject(&core, &core.frontBuffer(), static_cast<int32_t>(core.objects().size()), index),
      area_(area),
      kind_(kind) {
    show();
}

ObjectKind FilledRect::kind() const { return kind_; }

void FilledRect::draw() {
    editableRects()[0] = area_;
    createBitmap(area_);
}

void FilledRect::move(int32_t x, int32_t y) {
    area_.moveTopLeft(QPoint(x, y));
    draw();
}

bool FilledRect::hitTestEdge(int32_t x, int32_t y) const {
    return x == area_.left() && y >= area_.top() && y <= area_.bottom();
}

bool FilledRect::tick() {
    ++ticks;
    return tickResult;
}

// onDraw must come first, since it sizes the buffers; the fill then replaces what it composed.
void prepareBuffers(PlotterCore& core, const QSize& size, QRgb pattern) {
    core.onDraw(QRect(QPoint(0, 0), size));
    core.traceBuffer().fill(pattern);
    raster::copyRect(core.traceBuffer(), core.traceBuffer().rect(), core.frontBuffer(), QPoint(0, 0));
}

std::unique_ptr<PlotterCore> composedCore(const QSize& size) {
    auto core = std::make_unique<PlotterCore>();
    core->onDraw(QRect(QPoint(0, 0), size));
    return core;
}

// at() throws for an index without a trace.
void push(PlotterCore& core, size_t index, const std::vector<float>& samples) {
    core.traces().at(index)->queue().push(samples.data(), static_cast<int32_t>(samples.size()));
}

// Only DispatchError is caught; other exceptions pass on to the test.
std::optional<platform::dispatch::DispatchError> raisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::dispatch::DispatchError& error) {
        return error;
    }
    return std::nullopt;
}

// The lambda shares ownership of the list, so it stays valid for the connection even if the caller
// lets go of it.
std::shared_ptr<std::vector<QRect>> recordInvalidations(PlotterCore& core) {
    auto recorded = std::make_shared<std::vector<QRect>>();
    QObject::connect(&core, &PlotterCore::invalidated,
                     [recorded](const QRect& rect) { recorded->push_back(rect); });
    return recorded;
}

std::shared_ptr<std::vector<std::string>> recordEvents(PlotterCore& core) {
    auto recorded = std::make_shared<std::vector<std::string>>();
    QObject::connect(&core, &PlotterCore::eventFired, [recorded](int32_t dispid, const QVariantList& args) {
        QString name;
        // Turns the id into its event name; an id not in the table leaves the name empty, giving
        // "(args)".
        for (const PlotterDispatch::EventInfo& event : PlotterDispatch::events()) {
            if (event.id == dispid) {
                name = event.name;
            }
        }
        QStringList values;
        for (const QVariant& arg : args) {
            // Six significant digits, so that a float reads as it was written.
            values << (arg.metaType() == QMetaType::fromType<float>() ? QString::number(arg.toFloat())
                                                                       : arg.toString());
        }
        recorded->push_back((name + "(" + values.join(",") + ")").toStdString());
    });
    return recorded;
}

}  // namespace plotter::test
