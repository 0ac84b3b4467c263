#pragma once

#include "plotter/core/ObjectLists.h"
#include "plotter/objects/ObjectKind.h"

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace plotter {

class PlotterCore;

// The overlays (cursors, bands and user labels) in creation order: their creation, numbering
// per kind, lookup, showing and hiding, and the one removal path.
class OverlaySet {
public:
    explicit OverlaySet(PlotterCore& core);

    int16_t AddCursorSimple(int16_t Orientation);
    int16_t AddCursorSymmetric(int16_t Orientation);
    int16_t AddBand(int16_t Orientation);
    int16_t AddLabel(const QString& Text);
    void DeleteSimpleCursors();
    void DeleteSymmetricCursors();
    void DeleteBands();
    void DeleteLabels();
    void DeleteObjects();
    int16_t NumSimpleCursors() const;
    int16_t NumSymmetricCursors() const;
    int16_t NumBands() const;
    int16_t NumLabels() const;
    void HideAllObjects();
    void ShowAllObjects();
    void HideAllCursorSimple();
    void ShowAllCursorSimple();
    void HideAllCursorSymmetric();
    void ShowAllCursorSymmetric();
    void ShowAllBand();
    void HideAllBand();

    const ObjectList& objects() const;
    int16_t addOverlay(ObjectKind kind, int32_t orientation);
    int32_t overlayCount(ObjectKind kind) const;
    void appendObject(std::shared_ptr<GraphicObject> object);
    void removeOverlays(std::initializer_list<ObjectKind> kinds);
    std::shared_ptr<GraphicObject> findOverlay(ObjectKind kind, int16_t index) const;
    // Shows or hides one overlay and redraws it.
    void showOrHideOverlay(const std::shared_ptr<GraphicObject>& object, bool show);

    // Counts the removals of objects, so that a pass over the overlays notices one made by an
    // event it fired.
    uint64_t removals() const;
    void noteRemoval();

private:
    int16_t addOverlayNamed(ObjectKind kind, int16_t orientation, const QString& method);
    std::shared_ptr<GraphicObject> makeOverlay(ObjectKind kind, int32_t index);
    int32_t& counterOf(ObjectKind kind);
    void deleteOverlaysOf(ObjectKind kind);
    void showOrHideAll(std::initializer_list<ObjectKind> kinds, bool show);

    PlotterCore& core_;
    ObjectList objects_;
    // One counter per kind of overlay, by ObjectKind.
    std::array<int32_t, 6> counters_{};
    uint64_t removals_ = 0;
};

}  // namespace plotter
