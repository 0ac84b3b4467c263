/*
 * Owns the overlays, that is cursors, bands and labels, in one list in creation order, with a
 * counter per kind that gives the next number. Adding creates the object, sets it up, appends it
 * and only then advances the counter. Deleting works on whole kinds: the objects leave the list,
 * their numbering restarts and drags of them end before the picture is recomposed and painted.
 * Showing and hiding walk the same list and recompose each matching object in turn.
 */
#include "plotter/core/OverlaySet.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/cursors/Band.h"
#include "plotter/objects/cursors/CursorSimple.h"
#include "plotter/objects/cursors/CursorSymmetric.h"
#include "plotter/objects/labels/Label.h"

#include <algorithm>
#include <new>

namespace plotter {

namespace {

// The kinds that DeleteObjects and the show and hide calls for all objects work on. An overlay
// kind left out here would survive DeleteObjects and keep its numbering.
constexpr std::initializer_list<ObjectKind> kEveryOverlay = {
    ObjectKind::CursorSimple, ObjectKind::CursorSymmetric, ObjectKind::Band, ObjectKind::Label};

}  // namespace

OverlaySet::OverlaySet(PlotterCore& core) : core_(core) {}

int16_t OverlaySet::AddCursorSimple(int16_t Orientation) {
    return addOverlayNamed(ObjectKind::CursorSimple, Orientation,
                           QStringLiteral("AddCursorSimple"));
}
int16_t OverlaySet::AddCursorSymmetric(int16_t Orientation) {
    return addOverlayNamed(ObjectKind::CursorSymmetric, Orientation,
                           QStringLiteral("AddCursorSymmetric"));
}
int16_t OverlaySet::AddBand(int16_t Orientation) {
    return addOverlayNamed(ObjectKind::Band, Orientation, QStringLiteral("AddBand"));
}

int16_t OverlaySet::AddLabel(const QString& Text) {
    // Held by reference and advanced only in the return statement, so a failed allocation leaves
    // the numbering as it was.
    int32_t& counter = counterOf(ObjectKind::Label);
    std::shared_ptr<Label> label;
    try {
        label = std::make_shared<Label>(&core_, core_.picture().frontTarget(),
                                        static_cast<int32_t>(objects_.size()), counter);
    } catch (const std::bad_alloc&) {
        // This throws, so the label is never null below.
        core_.errors().methodMemoryError(QStringLiteral("AddLabel"));
    }
    label->setText(Text);
    appendObject(label);
    // The value before the increment is returned: the first label gets 0, and with two present the
    // next gets 2 while the counter becomes 3.
    return static_cast<int16_t>(counter++);
}

void OverlaySet::DeleteSimpleCursors() { deleteOverlaysOf(ObjectKind::CursorSimple); }
void OverlaySet::DeleteSymmetricCursors() { deleteOverlaysOf(ObjectKind::CursorSymmetric); }
void OverlaySet::DeleteBands() { deleteOverlaysOf(ObjectKind::Band); }
void OverlaySet::DeleteLabels() { deleteOverlaysOf(ObjectKind::Label); }

void OverlaySet::DeleteObjects() {
    // There is no early exit for an empty list, unlike in deleteOverlaysOf, so the picture is
    // recomposed and painted in any case.
    removeOverlays(kEveryOverlay);
    objects_.shrink_to_fit();
    core_.recompose(false);
    core_.paintDirty();
}

int16_t OverlaySet::NumSimpleCursors() const {
    return static_cast<int16_t>(overlayCount(ObjectKind::CursorSimple));
}
int16_t OverlaySet::NumSymmetricCursors() const {
    return static_cast<int16_t>(overlayCount(ObjectKind::CursorSymmetric));
}
int16_t OverlaySet::NumBands() const {
    return static_cast<int16_t>(overlayCount(ObjectKind::Band));
}
int16_t OverlaySet::NumLabels() const {
    return static_cast<int16_t>(overlayCount(ObjectKind::Label));
}

void OverlaySet::HideAllObjects() { showOrHideAll(kEveryOverlay, false); }
void OverlaySet::ShowAllObjects() { showOrHideAll(kEveryOverlay, true); }
void OverlaySet::HideAllCursorSimple() { showOrHideAll({ObjectKind::CursorSimple}, false); }
void OverlaySet::ShowAllCursorSimple() { showOrHideAll({ObjectKind::CursorSimple}, true); }
void OverlaySet::HideAllCursorSymmetric() { showOrHideAll({ObjectKind::CursorSymmetric}, false); }
void OverlaySet::ShowAllCursorSymmetric() { showOrHideAll({ObjectKind::CursorSymmetric}, true); }
void OverlaySet::ShowAllBand() { showOrHideAll({ObjectKind::Band}, true); }
void OverlaySet::HideAllBand() { showOrHideAll({ObjectKind::Band}, false); }

const ObjectList& OverlaySet::objects() const { return objects_; }

int16_t OverlaySet::addOverlay(ObjectKind kind, int32_t orientation) {
    int32_t& counter = counterOf(kind);
    const std::shared_ptr<GraphicObject> object = makeOverlay(kind, counter);
    if (!object) {
        // Reached for a kind that makeOverlay has no case for, such as Label, which is created by
        // AddLabel. Nothing has been appended or counted by then.
        return -1;
    }
    object->setOrientation(orientation);
    appendObject(object);
    if (kind == ObjectKind::Band) {
        // Only bands take this extra step, and only once they are in the list.
        object->blendAll();
        object->invalidate();
    }
    return static_cast<int16_t>(counter++);
}

std::shared_ptr<GraphicObject> OverlaySet::makeOverlay(ObjectKind kind, int32_t index) {
    // Position in the whole list at creation, whereas index counts within the kind. After two
    // labels, the first band gets number 2 and index 0.
    const auto number = static_cast<int32_t>(objects_.size());
    QImage* const target = core_.picture().frontTarget();
    switch (kind) {
        case ObjectKind::CursorSimple:
            return std::make_shared<CursorSimple>(&core_, target, number, index);
        case ObjectKind::CursorSymmetric:
            return std::make_shared<CursorSymmetric>(&core_, target, number, index);
        case ObjectKind::Band:
            return std::make_shared<Band>(&core_, target, number, index);
        default:
            return nullptr;
    }
}

int16_t OverlaySet::addOverlayNamed(ObjectKind kind, int16_t orientation, const QString& method) {
    try {
        return addOverlay(kind, orientation);
    } catch (const std::bad_alloc&) {
        // Covers an allocation failure anywhere in addOverlay, and reports it under the public
        // method's name. It does not return, so the function needs no value after the catch.
        core_.errors().methodMemoryError(method);
    }
}

int32_t OverlaySet::overlayCount(ObjectKind kind) const {
    // The numeric value of the kind is the position in the array, so each kind used here needs a
    // slot. The counter serves as the count too, because a kind is removed only as a whole.
    return counters_[static_cast<size_t>(kind)];
}

int32_t& OverlaySet::counterOf(ObjectKind kind) { return counters_[static_cast<size_t>(kind)]; }

void OverlaySet::appendObject(std::shared_ptr<GraphicObject> object) {
    objects_.push_back(std::move(object));
}

// Destroys every overlay of the given kinds, restarts their numbering and ends a drag of any
// of them without its End event.
void OverlaySet::removeOverlays(std::initializer_list<ObjectKind> kinds) {
    const auto ofKinds = [kinds](const std::shared_ptr<GraphicObject>& object) {
        return std::find(kinds.begin(), kinds.end(), object->kind()) != kinds.end();
    };
    // Detached first, destroyed after: a destructor never sees a half-edited list.
    ObjectList removed;
    // Both lists keep the creation order, which the hit test depends on.
    ObjectList kept;
    for (std::shared_ptr<GraphicObject>& object : objects_) {
        (ofKinds(object) ? removed : kept).push_back(std::move(object));
    }
    // Until this assignment the old list holds emptied pointers, so nothing that walks objects_
    // may run between the loop and here.
    objects_ = std::move(kept);
    for (const ObjectKind kind : kinds) {
        // Restarting at 0 cannot produce duplicates, since no object of this kind is left in the
        // list.
        counterOf(kind) = 0;
    }
    core_.mouse().dropDragsOf(kinds);
    noteRemoval();
    // Drops the references held here. An object that a caller still holds, as showOrHideAll does
    // during its walk, lives on until that one is released.
    removed.clear();
}

// The window shows the result at once: the removed objects do not linger on screen.
void OverlaySet::deleteOverlaysOf(ObjectKind kind) {
    // With none of this kind present, nothing is recomposed or painted.
    if (overlayCount(kind) <= 0) {
        return;
    }
    removeOverlays({kind});
    objects_.shrink_to_fit();
    core_.recompose(false);
    core_.paintDirty();
}

// Drawing a band can fire EndSizingBand, whose handler may remove objects: the walk goes by
// position and reads the length again at every step.
void OverlaySet::showOrHideAll(std::initializer_list<ObjectKind> kinds, bool show) {
    for (size_t i = 0; i < objects_.size(); ++i) {
        // A copy of the pointer, not a reference into the list, so the object outlives its own
        // removal by a handler.
        const std::shared_ptr<GraphicObject> object = objects_[i];
        if (std::find(kinds.begin(), kinds.end(), object->kind()) != kinds.end()) {
            showOrHideOverlay(object, show);
        }
    }
}

void OverlaySet::showOrHideOverlay(const std::shared_ptr<GraphicObject>& object, bool show) {
    if (show) {
        object->show();
    } else {
        object->hide();
    }
    core_.recomposeObject(object);
}

std::shared_ptr<GraphicObject> OverlaySet::findOverlay(ObjectKind kind, int16_t index) const {
    const auto found =
        std::find_if(objects_.begin(), objects_.end(), [kind, index](const auto& object) {
            // Kind and number must both match, as each kind counts from 0. A negative index finds
            // nothing and gives null.
            return object->kind() == kind && object->index() == int32_t{index};
        });
    return found == objects_.end() ? nullptr : *found;
}

uint64_t OverlaySet::removals() const { return removals_; }
// removeOverlays calls this once per run, however many objects go, so the value tells that a
// removal took place, not how many objects went.
void OverlaySet::noteRemoval() { ++removals_; }

}  // namespace plotter
