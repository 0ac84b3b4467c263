#pragma once

#include "plotter/objects/cursors/Cursor.h"

#include <cstdint>

namespace plotter {

// A filled stripe from Offset to Offset + Size, moved as a whole or resized by either edge.
class Band : public Cursor {
public:
    Band(PlotterCore* owner, QImage* target, int32_t number, int32_t index);

    ObjectKind kind() const override;
    // Raises Size to minimumSize first, and reports that as the end of a resize: the band may be
    // hidden and no drag need be running.
    void draw() override;
    void startMoving(int32_t x, int32_t y) override;
    void move(int32_t x, int32_t y) override;
    void endMoving() override;
    void startSizing(int32_t x, int32_t y) override;
    void resize(int32_t x, int32_t y) override;
    void endSizing() override;
    void mouseOver(int32_t x, int32_t y) override;
    // Two zones of 5 pixels, each holding 2 pixels inside one edge.
    bool hitTestEdge(int32_t x, int32_t y) const override;

    // Six pixels of the trace rectangle's width, as an offset; cut to what is left below
    // OffsetMax.
    double minimumSize() const;
    void setSize(float size);
    float getSize() const;

private:
    float size_ = 0.2f;
    double grabOffset_ = 0.0;
    double dragStartOffset_ = 0.0;
    bool sizingStartEdge_ = false;
    double dragStartSize_ = 0.0;
};

}  // namespace plotter
