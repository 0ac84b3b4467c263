/*
 * Paints a plot from a persistent image and from line and point items, which are drawn afresh over
 * a copy of that image at every paint. Items stay in twips until they are drawn, so moving or
 * hiding one needs no repair of the image. Changing an item, or painting into the image directly,
 * does not repaint the widget: the caller has to call update() afterwards.
 */
#include "manager/testbench/plot/PictureTest.h"

#include "manager/shell/windows/Twips.h"

#include <QPainter>

namespace testbench {

namespace {

constexpr int kDeviationWidth = 2;
constexpr int kMarkerWidth = 10;
// Half the size of a point's mark, in pixels.
constexpr int kPointRadius = 3;
constexpr int kArrowHalfWidth = 5;
constexpr int kArrowLength = 8;

QLine pictureToPixels(const QLine& twips)
{
    return {shell::twipsToPixels(twips.x1()), shell::twipsToPixels(twips.y1()), shell::twipsToPixels(twips.x2()),
        shell::twipsToPixels(twips.y2())};
}

void drawItem(QPainter& painter, const PictureTest::LineItem& item)
{
    if (!item.visible)
        return;
    // Flat caps end a line at its end points, so the wide marker does not reach past the top and
    // bottom of the plot.
    painter.setPen(QPen(item.colour, item.widthPixels, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(pictureToPixels(item.twips));
}

// A dot on the result, or an arrow head with its tip on the edge the result lies beyond.
void drawPoint(QPainter& painter, const PictureTest::PointItem& item)
{
    if (!item.visible)
        return;
    const QPoint at(shell::twipsToPixels(item.twips.x()), shell::twipsToPixels(item.twips.y()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(item.colour);
    if (item.range == PictureTest::Range::Inside) {
        painter.drawEllipse(at, kPointRadius, kPointRadius);
        return;
    }
    // The head points out of the plot, its body inside.
    const int inward = item.range == PictureTest::Range::Below ? -kArrowLength : kArrowLength;
    // Pixel y grows downwards: a result below the plot has its tip on the bottom edge and its base
    // 8 pixels higher, at y - 8; one above it has its base at y + 8.
    const QPoint head[] = {at, at + QPoint(-kArrowHalfWidth, inward), at + QPoint(kArrowHalfWidth, inward)};
    painter.drawPolygon(head, 3);
}

}  // namespace

PictureTest::PictureTest(QWidget* parent)
    : QWidget(parent),
      vpp_(kTraceLines),
      devUp_(kTraceLines, LineItem{{-10, -10, -10, -10}, Qt::black, kDeviationWidth, false}),
      devDown_(kTraceLines, LineItem{{-10, -10, -10, -10}, Qt::black, kDeviationWidth, false}),
      reference_(kSegments),
      points_(kTracePoints),
      marker_{{-10, -10, -10, -10}, QColor(0, 255, 0), kMarkerWidth, false},
      layer_(1, 1, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("PictureTest"));
    // paintEvent() covers the whole widget with the composed image, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    layer_.fill(Qt::white);
}

QRect PictureTest::plotFramePixels() const
{
    if (plotFrame_.isNull())
        return QRect(QPoint(0, 0), layer_.size());
    return QRect(QPoint(shell::twipsToPixels(plotFrame_.left()), shell::twipsToPixels(plotFrame_.top())),
        QPoint(shell::twipsToPixels(plotFrame_.right()), shell::twipsToPixels(plotFrame_.bottom())));
}

QImage PictureTest::composed() const
{
    QImage image = layer_.copy();
    QPainter painter(&image);
    painter.setClipRect(plotFramePixels());
    for (const auto* items : {&vpp_, &devUp_, &devDown_, &reference_}) {
        for (const LineItem& item : *items)
            drawItem(painter, item);
    }
    // The marker and the points are drawn unclipped: on the first or last test point, half of
    // their width lies outside the frame.
    painter.setClipping(false);
    // The green pen gives green over white and magenta over black, so a black line under the
    // marker stays visible.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    drawItem(painter, marker_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const PointItem& item : points_)
        drawPoint(painter, item);
    return image;
}

void PictureTest::clearLayer(const QColor& colour)
{
    // At least one pixel each way, as an image of size zero is null and cannot be painted on.
    layer_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    layer_.fill(colour);
    update();
}

void PictureTest::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, composed());
}

// What was painted stays where it was; new room is white until the next frame is drawn.
void PictureTest::resizeEvent(QResizeEvent*)
{
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(Qt::white);
    // The temporary painter ends with this statement, before the layer takes over the image. When
    // the widget shrinks, what lies outside the new size is lost.
    QPainter(&grown).drawImage(0, 0, layer_);
    layer_ = grown;
}

}  // namespace testbench
