#pragma once

#include "plotter/core/PlotterEnums.h"
#include "plotter/objects/ObjectKind.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace plotter {

class PlotterCore;

// Base of everything the plotter draws above its background: it paints into its own bitmap,
// remembers the rectangles of the control it covers and is blended onto the front buffer with
// one constant alpha taken from its opacity.
class GraphicObject {
public:
    enum Visibility : int32_t { Shown = 0, Hidden = 1, Hiding = 2, Showing = 3 };

    // target is the image the object is blended onto (the owner's front buffer).
    GraphicObject(PlotterCore* owner, QImage* target, int32_t number, int32_t index);
    virtual ~GraphicObject();
    GraphicObject(const GraphicObject&) = delete;
    GraphicObject& operator=(const GraphicObject&) = delete;

    virtual ObjectKind kind() const = 0;

    virtual void draw();
    virtual bool tick();
    virtual void blendRect(const QRect& clip);
    virtual void blendAll();
    void blendOver(const GraphicObject* other);
    void blendOverOld(const GraphicObject* other);
    void invalidate() const;
    void erase(const QImage& source);

    virtual void startMoving(int32_t x, int32_t y);
    virtual void endMoving();
    virtual void move(int32_t x, int32_t y);
    virtual void startSizing(int32_t x, int32_t y);
    virtual void endSizing();
    virtual void resize(int32_t x, int32_t y);
    virtual bool hitTest(int32_t x, int32_t y) const;
    virtual void mouseOver(int32_t x, int32_t y);
    virtual void mouseDown(int16_t shift, int32_t x, int32_t y);
    virtual bool hitTestEdge(int32_t x, int32_t y) const;
    void updateCursorShape(int32_t x, int32_t y) const;

    virtual void show();
    virtual void hide();

    void setOrientation(int32_t orientation);
    int32_t getOrientation() const;
    // Stored as given; the blend clamps it to 0..1.
    void setOpacity(float opacity);
    float getOpacity() const;
    // colorRef is red in the low byte (an OLE colour already translated).
    void setColor(uint32_t colorRef);
    uint32_t getColor() const;
    // Accepts 1, 2 and 3 only.
    void setThickness(int32_t thickness);
    int32_t getThickness() const;

    bool isXAxis() const;
    bool isHorizontal() const;

    int32_t number() const;
    int32_t index() const;
    int32_t visibility() const;
    bool isHidden() const;
    bool isShownOrShowing() const;
    bool isMovable() const;
    void setMovable(bool movable);
    bool isSizable() const;
    void setSizable(bool sizable);
    const std::vector<QRect>& rects() const;
    const std::vector<QRect>& oldRects() const;
    const QImage& bitmap() const;
    // The pen and the brush are the object's colour; the pen is thickness pixels wide.
    QRgb brushColor() const;
    // The constant alpha of the next blend: from the opacity, clamped to 0..1.
    virtual int blendAlpha() const;

protected:
    void createBitmap(const QRect& rect);
    void releaseBitmap();
    void blendPart(const QRect& target, int32_t sourceX, int32_t sourceY);
    void clearOldRects();

    PlotterCore* owner() const;
    QImage* target() const;
    std::vector<QRect>& editableRects();
    QImage& editableBitmap();
    void setVisibility(int32_t visibility);

private:
    PlotterCore* owner_;
    QImage* target_;
    int32_t number_;
    int32_t index_;
    bool movable_ = false;
    bool sizable_ = false;
    int32_t visibility_ = Hidden;
    uint32_t color_ = 0;
    int32_t thickness_ = 1;
    float opacity_ = 0.5f;
    QImage bitmap_;
    std::vector<QRect> rects_{QRect()};
    std::vector<QRect> oldRects_;
    int32_t orientation_ = PlotterEnums::X_AXIS;
};

}  // namespace plotter
