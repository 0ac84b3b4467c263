#pragma once
// Where a trace shows on a grab of its plotter: the rows of one column in the trace's colour.

#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"

#include <QImage>
#include <QRect>

#include <cmath>
#include <cstdint>
#include <vector>

namespace devicewindowtest {

// The rows of column x, inside the trace rectangle, painted in the trace's colour.
inline std::vector<int> traceRows(const QImage& grab, const plotter::PlotterCore& plotter, std::int16_t trace, int x)
{
    const QRgb colour = platform::OleColor::toArgb(plotter.TraceColor(trace));
    const QRect rect = plotter.traceRect();
    std::vector<int> rows;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        if ((grab.pixel(x, y) | 0xFF000000u) == colour)
            rows.push_back(y);
    }
    return rows;
}

inline double baselineRow(const plotter::PlotterCore& plotter, std::int16_t trace)
{
    return plotter.offsetToPixelY(plotter.TraceBaselinePosition(trace));
}

// The row a constant value of the trace is drawn on: value x gain pixels above its baseline.
inline double rowOfValue(const plotter::PlotterCore& plotter, std::int16_t trace, double value)
{
    return baselineRow(plotter, trace) - value * plotter.TraceGain(trace);
}

// The trace shows in column x, and only within a pixel of row.
inline bool traceStandsAt(const QImage& grab, const plotter::PlotterCore& plotter, std::int16_t trace, int x, double row)
{
    const std::vector<int> rows = traceRows(grab, plotter, trace, x);
    if (rows.empty())
        return false;
    for (const int y : rows) {
        if (std::abs(y - row) > 1.0)
            return false;
    }
    return true;
}

// A column inside the trace rectangle, at that share of its width.
inline int columnAt(const plotter::PlotterCore& plotter, double share)
{
    const QRect rect = plotter.traceRect();
    return rect.left() + static_cast<int>(share * (rect.width() - 1));
}

}  // namespace devicewindowtest
