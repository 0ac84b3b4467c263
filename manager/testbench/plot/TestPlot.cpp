/*
 * Draws the test results as curves and marks on a log-log plot. drawTestFrame() fits the geometry
 * to the picture, paints the grid into the layer and goes on to the curves; drawTestCurves() alone
 * moves and shows the items, and returns to drawTestFrame() when the results need other decades.
 * Items are placed with the geometry of the last frame, so a frame has to be drawn first and again
 * after a resize. Heights count upwards from the bottom edge while the picture's y grows
 * downwards, hence the subtractions from bottom.
 */
#include "manager/testbench/plot/TestPlot.h"

#include "manager/shell/windows/Twips.h"
#include "manager/testbench/TestPointTable.h"
#include "manager/testbench/VppDevStdBuffers.h"
#include "manager/testbench/plot/PictureTest.h"
#include "manager/testbench/plot/PlotOptionsFrame.h"
#include "platform/OleColor.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace testbench {

namespace {

// Colour value 2: practically black, and told apart from the black of the curves.
const QColor kGridColour(2, 0, 0);
constexpr std::uint32_t kGreyText = 0x80000011u;
constexpr double kAxisPointSize = 8.5;
constexpr int kBannerPointSize = 20;
// In twips, like the coordinates it is added to.
constexpr int kBannerShadow = 20;
// Of the seven slots, the first three are drawn and decide the decades; the others are placed too,
// but nothing here makes them visible.
constexpr int kShownTraces = 3;
constexpr int kMajorXEvery = 9;
// Marks of the shown channels beyond the same edge at the same point stand side by side, an
// arrow head's width and a pixel apart: the first on the point, the others right and left of it.
constexpr int kEdgeMarkStep = 12 * shell::kTwipsPerPixel;
constexpr std::array<int, kShownTraces> kEdgeMarkSide{0, 1, -1};

QPoint toPixels(int xTwips, int yTwips)
{
    return {shell::twipsToPixels(xTwips), shell::twipsToPixels(yTwips)};
}

// Text with its top-left corner at the point, as the picture prints.
void printAt(QPainter& painter, int xTwips, int yTwips, const QString& text)
{
    const QPoint corner = toPixels(xTwips, yTwips);
    // The size is in pixels, unlike the coordinates passed in. It is generous because drawText()
    // cuts text off at the rectangle's border.
    painter.drawText(QRect(corner, QSize(2000, 200)), Qt::AlignLeft | Qt::AlignTop, text);
}

QColor greyText()
{
    return QColor::fromRgb(platform::OleColor::toArgb(kGreyText));
}

}  // namespace

// The picture and the options are widgets, which cannot be copied: the plot refers to them, and
// they have to outlive it.
TestPlot::TestPlot(PictureTest& picture, PlotOptionsFrame& options, Sources sources)
    : picture_(picture), options_(options), sources_(std::move(sources)), font_(QApplication::font())
{
    font_.setFamily(QStringLiteral("Sans Serif"));
    font_.setPointSizeF(kAxisPointSize);
}

void TestPlot::drawTestFrame()
{
    geometry_.fit(shell::pixelsToTwips(picture_.width()), shell::pixelsToTwips(picture_.height()));
    // Setting the decades here is what ends the mutual call with drawTestCurves(), which compares
    // them with the same results and comes back here if they differ. They also have to be known
    // before the grid is drawn.
    geometry_.setDecades(decadesOfResults());
    picture_.setPlotFrame(QRect(QPoint(geometry_.left(), geometry_.top()),
        QPoint(geometry_.left() + geometry_.width(), geometry_.bottom())));
    // Erases the retained traces and any error banner, and gives the layer the picture's present
    // size before a painter opens on it.
    picture_.clearLayer(Qt::white);
    options_.setFixedWidth(picture_.width());
    font_.setPointSizeF(kAxisPointSize);
    {
        // The block ends this painter before drawTestCurves() opens its own for retained traces:
        // an image can have only one active painter.
        QPainter painter(&picture_.layer());
        painter.setFont(font_);
        drawVerticalGrid(painter);
        drawHorizontalGrid(painter);
    }
    drawTestCurves();
}

void TestPlot::drawVerticalGrid(QPainter& painter)
{
    for (int k = 0; k < PlotGeometry::kPoints; ++k) {
        const int x = geometry_.pointX(k);
        const bool major = k % kMajorXEvery == 0;
        painter.setPen(QPen(major ? kGridColour : greyText(), 1, Qt::DotLine));
        painter.drawLine(toPixels(x, geometry_.top()), toPixels(x, geometry_.bottom()));
        if (major) {
            painter.setPen(Qt::black);
            printAt(painter, x, geometry_.bottom(), QString::number(PlotGeometry::xTick(k)));
        }
    }
}

// With decades from -4 to -1 there are 9 x 3 + 1 = 28 lines, of which 0, 9, 18 and 27 are major.
// Minor lines are skipped unless showMinorY_ is set, but they still count in k.
void TestPlot::drawHorizontalGrid(QPainter& painter)
{
    const int left = geometry_.left();
    for (int k = 0; k < geometry_.yTicks(); ++k) {
        const bool major = k % PlotGeometry::kDecadeSteps == 0;
        if (!major && !showMinorY_)
            continue;
        const int y = geometry_.bottom() - geometry_.gridY(k);
        painter.setPen(QPen(major ? kGridColour : greyText(), 1, Qt::DotLine));
        painter.drawLine(toPixels(left, y), toPixels(left + geometry_.width(), y));
        if (major) {
            painter.setPen(Qt::black);
            printAt(painter, left / 7, y - left / 5, QStringLiteral("10"));
            // The exponent stands to the right of the "10" and higher. It is rounded because the
            // logarithm may come out as -3.9999999, which a plain cast would turn into -3.
            printAt(painter, static_cast<int>(left * 0.6), y - left / 2,
                QString::number(static_cast<int>(std::lround(std::log10(geometry_.yTick(k))))));
        }
    }
}

// The line from test point j to the next one, in twips of the picture. j has to stay below 18, as
// pointX() holds 19 positions and throws beyond them.
QLine TestPlot::segment(int j, float from, float to) const
{
    const int bottom = geometry_.bottom();
    return {geometry_.pointX(j), bottom - valueToY(from), geometry_.pointX(j + 1), bottom - valueToY(to)};
}

void TestPlot::placeVppLines()
{
    for (int c = 0; c < PictureTest::kSlots; ++c) {
        const auto& vpp = sources_.results.slot(c).vpp;
        // Segment j joins results j and j + 1. Slot 2 of segment 3 is element 2 + 7 x 3 = 23.
        for (int j = 0; j < PictureTest::kSegments; ++j)
            picture_.vpp(c + PictureTest::kSlots * j).twips =
                segment(j, vpp[static_cast<std::size_t>(j)], vpp[static_cast<std::size_t>(j + 1)]);
    }
}

void TestPlot::placeVppPoints()
{
    const int top = geometry_.top();
    const int bottom = geometry_.bottom();
    for (int c = 0; c < PictureTest::kSlots; ++c) {
        const auto& vpp = sources_.results.slot(c).vpp;
        for (int k = 0; k < PlotGeometry::kPoints; ++k) {
            PictureTest::PointItem& point = picture_.point(c + PictureTest::kSlots * k);
            const int y = bottom - valueToY(vpp[static_cast<std::size_t>(k)]);
            // A larger y is lower on the picture, so y > bottom means below the range. A result
            // exactly on an edge still counts as inside.
            point.range = y > bottom ? PictureTest::Range::Below
                : y < top            ? PictureTest::Range::Above
                                     : PictureTest::Range::Inside;
            // Slots 3 to 6 have no entry in kEdgeMarkSide, so testing c also keeps the index in
            // range.
            const int beside = point.range != PictureTest::Range::Inside && c < kShownTraces
                ? kEdgeMarkStep * kEdgeMarkSide[static_cast<std::size_t>(c)]
                : 0;
            // Clamping puts the tip of an arrow head on the edge that the result passed.
            point.twips = QPoint(geometry_.pointX(k) + beside, std::clamp(y, top, bottom));
        }
    }
}

// Places the lines one deviation above and below each result. On the logarithmic scale they are
// not equally far from it: 0.01 with a deviation of 0.005 gives 0.015, about 0.18 decade up, and
// 0.005, about 0.30 decade down.
void TestPlot::placeDevStdLines()
{
    for (int c = 0; c < PictureTest::kSlots; ++c) {
        const VppDevStdBuffers::Slot& slot = sources_.results.slot(c);
        for (int j = 0; j < PictureTest::kSegments; ++j) {
            const auto at = static_cast<std::size_t>(j);
            const auto next = at + 1;
            const int e = c + PictureTest::kSlots * j;
            picture_.devUp(e).twips =
                segment(j, slot.vpp[at] + slot.deviation[at], slot.vpp[next] + slot.deviation[next]);
            picture_.devDown(e).twips =
                segment(j, slot.vpp[at] - slot.deviation[at], slot.vpp[next] - slot.deviation[next]);
        }
    }
}

void TestPlot::placeReferenceLines()
{
    for (int j = 0; j < PictureTest::kSegments; ++j)
        picture_.reference(j).twips =
            segment(j, sources_.points.at(j).reference, sources_.points.at(j + 1).reference);
}

// The plot's decades follow the results of the channels it can show; a result beyond them
// redraws the frame with the decades that hold it.
PlotGeometry::Decades TestPlot::decadesOfResults() const
{
    std::vector<float> values;
    // The option boxes are not asked here, so hiding a channel leaves the scale as it is.
    for (int c = 0; c < kShownTraces; ++c) {
        const auto& vpp = sources_.results.slot(c).vpp;
        values.insert(values.end(), vpp.begin(), vpp.begin() + PlotGeometry::kPoints);
    }
    return PlotGeometry::decadesFor(values);
}

void TestPlot::drawTestCurves()
{
    if (geometry_.decades() != decadesOfResults()) {
        drawTestFrame();
        // Nothing is left to do: drawTestFrame() has already called this method again with the
        // matching decades.
        return;
    }
    placeVppLines();
    placeVppPoints();
    // With the option off, the deviation lines keep their old places, which does no harm because
    // showDev then stays false and hides them.
    if (showDevStd_)
        placeDevStdLines();
    placeReferenceLines();
    const bool retain = options_.retainTraces().isChecked();
    // Both live outside the loop because showPosition() leaves them alone for a kind without a
    // box: such a trace takes over the state of the one before it, and the first trace is then
    // hidden.
    bool showVpp = false;
    bool showDev = false;
    for (int i = 0; i < kShownTraces; ++i) {
        const int kind = sources_.kindAt(i);
        showPosition(kind, showVpp, showDev);
        const bool showRef = options_.reference().isChecked();
        for (int j = 0; j < PictureTest::kSegments; ++j) {
            const int e = i + PictureTest::kSlots * j;
            // The reference lines belong to no trace, so they are set once, on the first pass.
            if (i == 0)
                picture_.reference(j).visible = showRef;
            PictureTest::LineItem& line = picture_.vpp(e);
            line.visible = showVpp;
            // A retained segment is painted into the layer as well, where it remains after the
            // item moves on, until the layer is next cleared.
            if (showVpp && retain) {
                QPainter painter(&picture_.layer());
                // The clipping that composed() applies covers the items only, so drawing into the
                // layer needs its own to keep curves off the numbers.
                painter.setClipRect(picture_.plotFramePixels());
                painter.setPen(QPen(sources_.traceColour(kind), 1, Qt::SolidLine));
                painter.drawLine(toPixels(line.twips.x1(), line.twips.y1()), toPixels(line.twips.x2(), line.twips.y2()));
            }
            const bool dev = showVpp && showDev;
            picture_.devUp(e).visible = dev;
            picture_.devDown(e).visible = dev;
        }
        showPoints(i, showVpp);
    }
    picture_.update();
}

// A point without a result (0, or not a number) has no mark.
void TestPlot::showPoints(int trace, bool shown)
{
    const auto& vpp = sources_.results.slot(trace).vpp;
    for (int k = 0; k < PlotGeometry::kPoints; ++k)
        picture_.point(trace + PictureTest::kSlots * k).visible = shown && vpp[static_cast<std::size_t>(k)] > 0;
}

// A kind without a box leaves what the previous position decided.
void TestPlot::showPosition(int kind, bool& showVpp, bool& showDev)
{
    if (kind < 0 || kind >= PlotOptionsFrame::kKinds)
        return;
    showVpp = options_.kindBox(kind).isChecked();
    showDev = showVpp && showDevStd_;
}

// Moves the marker to a test point, 0 to 18. Its place is worked out only here, so after a frame
// of another size this has to be called again.
void TestPlot::showCurrentPoint(int point)
{
    PictureTest::LineItem& marker = picture_.marker();
    const int x = geometry_.pointX(point);
    marker.twips = QLine(x, geometry_.top(), x, geometry_.bottom());
    marker.visible = true;
    picture_.update();
}

// The banner's bold weight stays for the numbers of later frames, which reset only the size.
void TestPlot::printError(int error)
{
    font_.setBold(true);
    font_.setPointSize(kBannerPointSize);
    // The banner starts a tenth of the way across and a third of the way down the picture.
    const int x = static_cast<int>(std::lround(shell::pixelsToTwips(picture_.width()) / 10.0));
    const int y = static_cast<int>(std::lround(shell::pixelsToTwips(picture_.height()) / 3.0));
    const QString text =
        error == 0 ? QStringLiteral("Phase Test error on channel(s)") : QStringLiteral("Generic error");
    {
        // The banner goes into the layer, so it stays under later curves until a new frame clears
        // it. The red text is painted last and covers the black copy, which shows 20 twips up and
        // to the left.
        QPainter painter(&picture_.layer());
        painter.setFont(font_);
        painter.setPen(Qt::black);
        printAt(painter, x, y, text);
        painter.setPen(QColor(255, 0, 0));
        printAt(painter, x + kBannerShadow, y + kBannerShadow, text);
    }
    picture_.update();
    QApplication::beep();
}

// Gives each slot the colour of the kind it now holds and hides its items along with the reference
// lines. drawTestCurves() has to follow to show them again; the marker is left alone.
void TestPlot::colourLines()
{
    for (int c = 0; c < PictureTest::kSlots; ++c) {
        const QColor colour = sources_.traceColour(sources_.kindAt(c));
        for (int j = 0; j < PictureTest::kSegments; ++j) {
            const int e = c + PictureTest::kSlots * j;
            for (PictureTest::LineItem* line : {&picture_.vpp(e), &picture_.devUp(e), &picture_.devDown(e)}) {
                line->colour = colour;
                line->visible = false;
            }
        }
        for (int k = 0; k < PlotGeometry::kPoints; ++k) {
            PictureTest::PointItem& point = picture_.point(c + PictureTest::kSlots * k);
            point.colour = colour;
            point.visible = false;
        }
    }
    for (int j = 0; j < PictureTest::kSegments; ++j) {
        picture_.reference(j).colour = Qt::black;
        picture_.reference(j).visible = false;
    }
}

// Parks the traces and points of all seven slots outside the plot's frame. Their visible flags,
// the reference lines, the marker and the layer with its retained traces stay as they are, and the
// next drawTestCurves() puts the items back from the results.
void TestPlot::resetLines()
{
    const QLine parked(-10, -10, -10, -10);
    for (int e = 0; e < PictureTest::kTraceLines; ++e) {
        picture_.vpp(e).twips = parked;
        picture_.devUp(e).twips = parked;
        picture_.devDown(e).twips = parked;
    }
    for (int e = 0; e < PictureTest::kTracePoints; ++e)
        picture_.point(e).twips = QPoint(-10, -10);
    picture_.update();
}

}  // namespace testbench

