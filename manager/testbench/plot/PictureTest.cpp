#include "manager/testbench/plot/PictureTest.h"

#include "manager/shell/windows/Twips.h"

#include <QPainter>

namespace testbench {

namespace {

constexpr int kDeviationWidth = 2;
constexpr int kMarkerWidth = 10;

QLine pictureToPixels(const QLine& twips)
{
    return {shell::twipsToPixels(twips.x1()), shell::twipsToPixels(twips.y1()), shell::twipsToPixels(twips.x2()),
        shell::twipsToPixels(twips.y2())};
}

void drawItem(QPainter& painter, const PictureTest::LineItem& item)
{
    if (!item.visible)
        return;
    painter.setPen(QPen(item.colour, item.widthPixels, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(pictureToPixels(item.twips));
}

}  // namespace

PictureTest::PictureTest(QWidget* parent)
    : QWidget(parent),
      vpp_(kTraceLines),
      devUp_(kTraceLines, LineItem{{-10, -10, -10, -10}, Qt::black, kDeviationWidth, false}),
      devDown_(kTraceLines, LineItem{{-10, -10, -10, -10}, Qt::black, kDeviationWidth, false}),
      reference_(kSegments),
      marker_{{-10, -10, -10, -10}, QColor(0, 255, 0), kMarkerWidth, false},
      layer_(1, 1, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("PictureTest"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    layer_.fill(Qt::white);
}

QImage PictureTest::composed() const
{
    QImage image = layer_.copy();
    QPainter painter(&image);
    for (const auto* items : {&vpp_, &devUp_, &devDown_, &reference_}) {
        for (const LineItem& item : *items)
            drawItem(painter, item);
    }
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    drawItem(painter, marker_);
    return image;
}

void PictureTest::clearLayer(const QColor& colour)
{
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
    QPainter(&grown).drawImage(0, 0, layer_);
    layer_ = grown;
}

}  // namespace testbench
