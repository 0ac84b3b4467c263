#pragma once

#include <cstdint>

namespace devicewindow {

// Gains, grid and amplitude labels of the trace pane; filled in with the pane's views.
class TraceGainsAndGrid {
public:
    void initGainViewVel(std::int16_t) {}
    void initGainViewAcc(std::int16_t) {}
    void setGainValue(float, float) {}
    void setAmplitudeLabels(std::int32_t, float, float) {}
    void gainMoving() {}
    void setGrid() {}
    void setGridShow(bool, bool) {}
    void initGrid() {}
};

}  // namespace devicewindow
