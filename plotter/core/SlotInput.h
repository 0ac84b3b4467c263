#pragma once

#include "plotter/objects/cursors/CursorMarker.h"
#include "plotter/raster/EdgeRect.h"

#include <QRect>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>
#include <mutex>
#include <span>
#include <vector>

namespace platform {
class SafeArray;
}

namespace plotter {

class PlotterCore;
class SampleMatrix;
struct ControlTimings;

// Samples into the traces' rings and the drawing of what arrived since the last draw, with the
// cursor markers that the sweep passes.
class SlotInput {
public:
    SlotInput(PlotterCore& core, std::recursive_mutex& lock, ControlTimings& timings);

    bool AddSamples(int32_t traceIndex, std::span<const float> samples);
    bool AddSamples(int32_t traceIndex, const float* pSamples, int32_t numSamples);
    bool AddSamplesArray(int32_t traceIndex, const QVariant& dataArray);
    void AddPage(const QVariant& dataMatrix);
    void AddSlot(const QVariant& dataMatrix);
    void ClearSamples();
    void DrawSlot();

    int16_t AddCursorMarker(float offset);
    int16_t RemoveCursorMarkers();
    float lastMarkerOffset() const;
    const std::vector<CursorMarker>& cursorMarkers() const;
    // A position below the last one fired means the sweep wrapped: every marker is armed again.
    void checkCursorMarkers(int32_t pixel);

private:
    // The array's samples, once its data is known to hold every element it announces.
    SampleMatrix readableMatrix(const QString& method, const platform::SafeArray& array) const;
    void pushMatrix(const QString& method, const QVariant& dataMatrix);
    // The overlays and trace labels blended again where a strip replaced the picture.
    void reblendStrip(const QRect& strip);
    std::optional<raster::EdgeRect> shownBar() const;

    PlotterCore& core_;
    std::recursive_mutex& lock_;
    ControlTimings& timings_;
    std::vector<CursorMarker> cursorMarkers_;
    float lastMarkerOffset_ = 0.0f;
    // The dirty rectangles and the empty bar of the last slot drawn.
    std::array<QRect, 2> drawnStrips_{};
    raster::EdgeRect drawnBar_;
};

}  // namespace plotter
