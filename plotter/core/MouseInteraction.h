#pragma once

#include "plotter/objects/ObjectKind.h"

#include <Qt>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace plotter {

class GraphicObject;
class PlotterCore;

// Mouse input in client pixels: the hit test, hovering, the drags of movable and sizable
// objects, and the pointer shape.
class MouseInteraction {
public:
    explicit MouseInteraction(PlotterCore& core);

    void mouseMove(int32_t x, int32_t y);
    void leftButtonDown(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers);
    void leftButtonUp();
    const std::shared_ptr<GraphicObject>& movingObject() const;
    const std::shared_ptr<GraphicObject>& sizingObject() const;
    // A drag never outlives its object, and ends without its End event.
    void dropDragsOf(std::initializer_list<ObjectKind> kinds);

    std::shared_ptr<GraphicObject> hitTestAll(int32_t x, int32_t y) const;

    Qt::CursorShape cursorShape() const;
    void setCursorShape(Qt::CursorShape shape);

private:
    void hoverEmptyArea(int32_t x, int32_t y);
    bool isAlive(const GraphicObject* object) const;
    // Keeps the field only while the object it names still exists.
    void keepIfAlive(std::shared_ptr<GraphicObject>& field, std::shared_ptr<GraphicObject> object);

    PlotterCore& core_;
    std::shared_ptr<GraphicObject> movingObject_;
    std::shared_ptr<GraphicObject> sizingObject_;
    Qt::CursorShape cursorShape_ = Qt::ArrowCursor;
};

}  // namespace plotter
