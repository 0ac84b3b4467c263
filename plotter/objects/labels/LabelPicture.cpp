#include "plotter/objects/labels/LabelPicture.h"

#include "plotter/core/PlotterEnums.h"
#include "plotter/raster/RasterOps.h"

#include <QFontMetrics>
#include <QPainter>

namespace plotter {

// No painter per blend: a strip drawn under a label blends it again at every page.
void LabelPicture::draw(QImage& bitmap, const Look& look, const QRect& area) {
    if (look_ != look) {
        render(look);
        look_ = look;
    }
    raster::drawOver(picture_, area, bitmap, area.topLeft());
}

// The text cell's top-left is the reference point; rotated text turns about the corner of its
// whole rectangle so that it stays inside it.
void LabelPicture::render(const Look& look) {
    picture_ = QImage(look.bitmap, QImage::Format_ARGB32_Premultiplied);
    picture_.fill(Qt::transparent);
    QPainter painter(&picture_);
    painter.translate(look.offset);
    if (look.orientation == PlotterEnums::TEXT_ROTATE_90CW) {
        painter.translate(look.whole.width(), 0);
        painter.rotate(90.0);
    } else if (look.orientation == PlotterEnums::TEXT_ROTATE_90CCW) {
        painter.translate(0, look.whole.height());
        painter.rotate(-90.0);
    }
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(look.font);
    painter.setPen(look.pen);
    const QFontMetrics metrics(look.font);
    int y = 0;
    for (const QString& line : look.lines) {
        if (look.back) {
            painter.fillRect(QRect(0, y, metrics.horizontalAdvance(line), metrics.height()), *look.back);
        }
        painter.drawText(QPoint(0, y + metrics.ascent()), line);
        y += metrics.height();
    }
}

}  // namespace plotter
