#include "plotter/core/MouseInteraction.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/GraphicObject.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/objects/traces/Trace.h"

#include <algorithm>
#include <utility>

namespace plotter {

namespace {

// 1 Shift, 2 Ctrl, 3 both, 0 neither.
int16_t shiftState(Qt::KeyboardModifiers modifiers) {
    int16_t state = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        state |= 1;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        state |= 2;
    }
    return state;
}

// Where a pixel lies between the first and the last pixel of a span; 0 for a span of one.
float fractionOf(int32_t pixel, int32_t first, int32_t extent) {
    return extent > 1 ? static_cast<float>(static_cast<double>(pixel - first) / (extent - 1))
                      : 0.0f;
}

}  // namespace

MouseInteraction::MouseInteraction(PlotterCore& core) : core_(core) {}

// The keys play no part in hovering or dragging. A drag follows the pointer wherever it goes
// and leaves the pointer shape alone; the object's mouse-over is skipped when an event of the
// drag removed it.
void MouseInteraction::mouseMove(int32_t x, int32_t y) {
    if (sizingObject_) {
        const std::shared_ptr<GraphicObject> object = sizingObject_;
        core_.resizeObject(object, x, y);
        if (sizingObject_ == object) {
            object->mouseOver(x, y);
        }
        return;
    }
    if (movingObject_) {
        const std::shared_ptr<GraphicObject> object = movingObject_;
        core_.moveObject(object, x, y);
        if (movingObject_ == object) {
            object->mouseOver(x, y);
        }
        return;
    }
    const std::shared_ptr<GraphicObject> object = hitTestAll(x, y);
    if (object) {
        object->updateCursorShape(x, y);
        object->mouseOver(x, y);
        return;
    }
    hoverEmptyArea(x, y);
}

// Plain fractions of the trace rectangle from its top-left pixel, swapped when time runs up.
void MouseInteraction::hoverEmptyArea(int32_t x, int32_t y) {
    setCursorShape(Qt::ArrowCursor);
    const QRect r = core_.traceRect().normalized();
    if (!r.contains(x, y)) {
        return;
    }
    const float across = fractionOf(x, r.left(), r.width());
    const float down = fractionOf(y, r.top(), r.height());
    if (core_.Vertical()) {
        core_.fireMouseOverTraceArea(down, across);
    } else {
        core_.fireMouseOverTraceArea(across, down);
    }
}

// A press on a sizing edge starts a resize and nothing else; a start event whose handler
// removed the object leaves the control idle.
void MouseInteraction::leftButtonDown(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers) {
    const std::shared_ptr<GraphicObject> object = hitTestAll(x, y);
    if (!object) {
        setCursorShape(Qt::ArrowCursor);
        return;
    }
    object->updateCursorShape(x, y);
    if (object->isSizable() && object->hitTestEdge(x, y)) {
        object->startSizing(x, y);
        keepIfAlive(sizingObject_, object);
    } else if (object->isMovable()) {
        object->startMoving(x, y);
        keepIfAlive(movingObject_, object);
    } else {
        object->mouseDown(shiftState(modifiers), x, y);
    }
}

// The control is idle before the End event, whatever its handler does.
void MouseInteraction::leftButtonUp() {
    if (sizingObject_) {
        const std::shared_ptr<GraphicObject> object = std::exchange(sizingObject_, nullptr);
        object->endSizing();
    } else if (movingObject_) {
        const std::shared_ptr<GraphicObject> object = std::exchange(movingObject_, nullptr);
        object->endMoving();
    }
}

const std::shared_ptr<GraphicObject>& MouseInteraction::movingObject() const {
    return movingObject_;
}

const std::shared_ptr<GraphicObject>& MouseInteraction::sizingObject() const {
    return sizingObject_;
}

void MouseInteraction::dropDragsOf(std::initializer_list<ObjectKind> kinds) {
    for (std::shared_ptr<GraphicObject>* field : {&movingObject_, &sizingObject_}) {
        if (*field && std::find(kinds.begin(), kinds.end(), (*field)->kind()) != kinds.end()) {
            field->reset();
        }
    }
}

std::shared_ptr<GraphicObject> MouseInteraction::hitTestAll(int32_t x, int32_t y) const {
    const TraceList& traces = core_.traces();
    const LabelList& labels = core_.traceLabels();
    for (size_t i = 0; i < traces.size(); ++i) {
        if (traces[i]->hitTest(x, y)) {
            return traces[i];
        }
        if (labels[i]->hitTest(x, y)) {
            return labels[i];
        }
    }
    // Creation order: where overlays overlap, the first created wins although it lies below.
    for (const std::shared_ptr<GraphicObject>& object : core_.objects()) {
        if (object->hitTest(x, y)) {
            return object;
        }
    }
    return nullptr;
}

void MouseInteraction::keepIfAlive(std::shared_ptr<GraphicObject>& field,
                                   std::shared_ptr<GraphicObject> object) {
    if (isAlive(object.get())) {
        field = std::move(object);
    }
}

bool MouseInteraction::isAlive(const GraphicObject* object) const {
    const auto holds = [object](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [object](const auto& entry) { return entry.get() == object; });
    };
    return holds(core_.objects()) || holds(core_.traces()) || holds(core_.traceLabels());
}

Qt::CursorShape MouseInteraction::cursorShape() const { return cursorShape_; }

void MouseInteraction::setCursorShape(Qt::CursorShape shape) {
    cursorShape_ = shape;
    emit core_.cursorShapeChanged(shape);
}

}  // namespace plotter
