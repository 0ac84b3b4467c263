#pragma once

#include "plotter/objects/cursors/Cursor.h"

#include <cstdint>
#include <limits>

namespace plotter {

// Two lines at Offset - Delta and Offset + Delta. A drag opens or closes the pair around its
// centre and never moves the centre.
class CursorSymmetric : public Cursor {
public:
    CursorSymmetric(PlotterCore* owner, QImage* target, int32_t number, int32_t index);

    ObjectKind kind() const override;
    // With Delta 0 or less only the first line is shown.
    void draw() override;
    // A line that is not hidden is caught from 2 pixels before it to 2 pixels after it.
    bool hitTest(int32_t x, int32_t y) const override;
    void startMoving(int32_t x, int32_t y) override;
    void move(int32_t x, int32_t y) override;
    void endMoving() override;
    void mouseOver(int32_t x, int32_t y) override;

    void setDelta(float delta);
    float getDelta() const;
    void setDeltaMin(float deltaMin);
    float getDeltaMin() const;
    void setDeltaMax(float deltaMax);
    float getDeltaMax() const;

private:
    float delta_ = 0.0f;
    float deltaMin_ = 0.0f;
    float deltaMax_ = std::numeric_limits<float>::max();
    double grabOffset_ = 0.0;
};

}  // namespace plotter
