/*
 * Keeps the state common to drawn objects and blends their bitmap onto the target image. Drawing,
 * moving and sizing are empty hooks here, and derived classes reach the bitmap and rectangles
 * through protected accessors. When an object is to leave its place, erase restores the pixels
 * there from a source image and records the rectangles as old ones, so that other objects can be
 * blended again over the vacated area with blendOverOld. The blending here ends in blendPart,
 * which does nothing without a target or a bitmap.
 */
#include "plotter/objects/GraphicObject.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/raster/RasterOps.h"
#include "platform/OleColor.h"

#include <algorithm>

namespace plotter {

// Neither pointer is owned, and both must outlive the object if set; the code here accepts null
// for either. The object starts hidden, so nothing is blended until its visibility changes.
GraphicObject::GraphicObject(PlotterCore* owner, QImage* target, int32_t number, int32_t index)
    : owner_(owner), target_(target), number_(number), index_(index) {}

GraphicObject::~GraphicObject() = default;

void GraphicObject::draw() {}

bool GraphicObject::tick() { return false; }

void GraphicObject::blendRect(const QRect& clip) {
    if (isHidden() || clip.isEmpty()) {
        return;
    }
    for (const QRect& rect : rects_) {
        const QRect part = rect.intersected(clip);
        if (!part.isEmpty()) {
            // The source offset is how far the clip cuts into the rectangle: left edge 100 with
            // clip left 130 starts at bitmap column 30, with clip left 80 at column 0. Each
            // rectangle is read from the bitmap's own top left corner.
            blendPart(part, std::max(0, clip.left() - rect.left()),
                      std::max(0, clip.top() - rect.top()));
        }
    }
}

void GraphicObject::blendAll() {
    if (isHidden()) {
        return;
    }
    for (const QRect& rect : rects_) {
        blendPart(rect, 0, 0);
    }
}

void GraphicObject::blendOver(const GraphicObject* other) {
    if (isHidden() || other == nullptr || other == this) {
        return;
    }
    for (const QRect& rect : other->rects_) {
        blendRect(rect);
    }
}

// Draws this object again where the other one stood before its last erase. If the other was never
// erased, its list is empty and nothing is drawn.
void GraphicObject::blendOverOld(const GraphicObject* other) {
    if (isHidden() || other == nullptr || other == this) {
        return;
    }
    for (const QRect& rect : other->oldRects_) {
        blendRect(rect);
    }
}

void GraphicObject::invalidate() const {
    if (owner_ == nullptr) {
        return;
    }
    for (const QRect& rect : rects_) {
        if (!rect.isEmpty()) {
            owner_->invalidateRect(rect);
        }
    }
}

// Call this while rects_ still describes the place to be vacated; the new rectangles are stored
// afterwards. Source and target share the same coordinates. rects_ and the bitmap are left as they
// are.
void GraphicObject::erase(const QImage& source) {
    clearOldRects();
    for (const QRect& rect : rects_) {
        if (rect.isEmpty()) {
            // Empty rectangles are not recorded, so an index into oldRects_ need not match the
            // same index in rects_.
            continue;
        }
        if (target_ != nullptr) {
            raster::copyRect(source, rect, *target_, rect.topLeft());
        }
        if (owner_ != nullptr) {
            owner_->invalidateRect(rect);
        }
        oldRects_.push_back(rect);
    }
}

void GraphicObject::startMoving(int32_t, int32_t) {}

void GraphicObject::endMoving() {}

void GraphicObject::move(int32_t, int32_t) {}

void GraphicObject::startSizing(int32_t, int32_t) {}

void GraphicObject::endSizing() {}

void GraphicObject::resize(int32_t, int32_t) {}

bool GraphicObject::hitTest(int32_t x, int32_t y) const {
    if (isHidden()) {
        return false;
    }
    return std::any_of(rects_.begin(), rects_.end(), [x, y](const QRect& rect) {
        return !rect.isEmpty() && rect.contains(x, y);
    });
}

void GraphicObject::mouseOver(int32_t, int32_t) {}

void GraphicObject::mouseDown(int16_t, int32_t, int32_t) {}

bool GraphicObject::hitTestEdge(int32_t, int32_t) const { return false; }

void GraphicObject::updateCursorShape(int32_t x, int32_t y) const {
    if (owner_ == nullptr) {
        return;
    }
    // The split cursors move one edge; the size cursors move the whole line. Both point across
    // the object's line.
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The edge is asked first, so an object both sizable and movable shows the split cursor on its
    // edge and the size cursor elsewhere. The base hitTestEdge always says no, so split cursors
    // need an override.
    if (sizable_ && hitTestEdge(x, y)) {
        shape = isHorizontal() ? Qt::SplitVCursor : Qt::SplitHCursor;
    } else if (movable_) {
        shape = isHorizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor;
    }
    owner_->setCursorShape(shape);
}

// Changes the state only; the caller still has to blend the object and invalidate its area.
void GraphicObject::show() { visibility_ = Shown; }

void GraphicObject::hide() { visibility_ = Hidden; }

void GraphicObject::setOrientation(int32_t orientation) { orientation_ = orientation; }

int32_t GraphicObject::getOrientation() const { return orientation_; }

// A label's alpha follows its opacity at the next tick.
void GraphicObject::setOpacity(float opacity) {
    opacity_ = opacity;
    if (owner_ != nullptr) {
        owner_->wakeAnimations();
    }
}

float GraphicObject::getOpacity() const { return opacity_; }

// A bitmap already filled keeps its old colour until it is painted again.
void GraphicObject::setColor(uint32_t colorRef) { color_ = colorRef; }

uint32_t GraphicObject::getColor() const { return color_; }

void GraphicObject::setThickness(int32_t thickness) {
    if (thickness >= 1 && thickness <= 3) {
        thickness_ = thickness;
    }
}

int32_t GraphicObject::getThickness() const { return thickness_; }

bool GraphicObject::isXAxis() const { return orientation_ == PlotterEnums::X_AXIS; }

bool GraphicObject::isHorizontal() const {
    const bool vertical = owner_ != nullptr && owner_->Vertical();
    // The X axis is horizontal unless the plotter is vertical, and any other orientation is the
    // reverse. Without an owner the plotter counts as not vertical.
    return isXAxis() != vertical;
}

int32_t GraphicObject::number() const { return number_; }

int32_t GraphicObject::index() const { return index_; }

int32_t GraphicObject::visibility() const { return visibility_; }

// Only Hidden counts: an object in state Hiding is still blended and hit, though isShownOrShowing
// is false for it. The two tests are therefore not opposites.
bool GraphicObject::isHidden() const { return visibility_ == Hidden; }
bool GraphicObject::isShownOrShowing() const {
    return visibility_ == Shown || visibility_ == Showing;
}

bool GraphicObject::isMovable() const { return movable_; }

void GraphicObject::setMovable(bool movable) { movable_ = movable; }

bool GraphicObject::isSizable() const { return sizable_; }

void GraphicObject::setSizable(bool sizable) { sizable_ = sizable; }

const std::vector<QRect>& GraphicObject::rects() const { return rects_; }

const std::vector<QRect>& GraphicObject::oldRects() const { return oldRects_; }

const QImage& GraphicObject::bitmap() const { return bitmap_; }

// Some colours are stored as the host passed them: only the low three bytes, as RGB, are drawn.
QRgb GraphicObject::brushColor() const {
    constexpr uint32_t kRgbBytes = 0x00FFFFFF;
    return platform::OleColor::toArgb(color_ & kRgbBytes);
}

int GraphicObject::blendAlpha() const { return raster::opacityToAlpha(opacity_); }

// Only the size of rect is used, and rects_ is not touched. An empty rect leaves a null bitmap,
// which blendPart skips.
void GraphicObject::createBitmap(const QRect& rect) {
    releaseBitmap();
    if (!rect.isEmpty()) {
        bitmap_ = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
        bitmap_.fill(brushColor());
    }
}

void GraphicObject::releaseBitmap() { bitmap_ = QImage(); }

void GraphicObject::blendPart(const QRect& target, int32_t sourceX, int32_t sourceY) {
    if (target.isEmpty() || target_ == nullptr || bitmap_.isNull()) {
        return;
    }
    raster::blendConst(*target_, target, bitmap_, QPoint(sourceX, sourceY), blendAlpha());
}

void GraphicObject::clearOldRects() { oldRects_.clear(); }

PlotterCore* GraphicObject::owner() const { return owner_; }

QImage* GraphicObject::target() const { return target_; }

// The list begins with one empty rectangle, so loops over it must expect empty entries. Editing it
// neither redraws nor invalidates anything.
std::vector<QRect>& GraphicObject::editableRects() { return rects_; }

QImage& GraphicObject::editableBitmap() { return bitmap_; }

// Lets derived classes enter Hiding and Showing, which the base show and hide never set.
void GraphicObject::setVisibility(int32_t visibility) { visibility_ = visibility; }

}  // namespace plotter
