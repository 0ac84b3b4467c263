#pragma once

#include "manager/testbench/plot/PlotGeometry.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QPainter;

namespace testbench {

class PictureTest;
class PlotOptionsFrame;
class TestPointTable;
class VppDevStdBuffers;

// The frequency-response plot: the grid and its numbers painted into the picture, the curve
// segments placed and shown by the options, the marker of the selected point, the error banner.
class TestPlot {
public:
    struct Sources {
        const TestPointTable& points;
        const VppDevStdBuffers& results;
        // The channel kind at a trace position of device window 0.
        std::function<int(int trace)> kindAt;
        std::function<QColor(int kind)> traceColour;
    };

    TestPlot(PictureTest& picture, PlotOptionsFrame& options, Sources sources);

    const PlotGeometry& geometry() const { return geometry_; }
    void setShowDevStd(bool show) { showDevStd_ = show; }
    void setShowMinorY(bool show) { showMinorY_ = show; }

    // The picture's background, grid and numbers, then the curves.
    void drawTestFrame();
    void drawTestCurves();
    void placeVppLines();
    // A mark on every result; one outside the range sits on the edge it passed, beside those of
    // the other shown channels there.
    void placeVppPoints();
    void placeDevStdLines();
    void placeReferenceLines();
    int valueToY(float value) const { return geometry_.valueToY(value); }
    void showCurrentPoint(int point);
    // 0 is the phase test's error.
    void printError(int error);

    // Every segment hidden and black, the trace segments in their slot's colour, all of them
    // parked outside the picture.
    void colourLines();
    void resetLines();

private:
    PlotGeometry::Decades decadesOfResults() const;
    void drawVerticalGrid(QPainter& painter);
    void drawHorizontalGrid(QPainter& painter);
    void showPosition(int trace, bool& showVpp, bool& showDev);
    QLine segment(int j, float from, float to) const;
    void showPoints(int trace, bool shown);

    PictureTest& picture_;
    PlotOptionsFrame& options_;
    Sources sources_;
    PlotGeometry geometry_;
    QFont font_;
    bool showDevStd_ = false;
    bool showMinorY_ = false;
};

}  // namespace testbench
