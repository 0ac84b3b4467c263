/*
 * Paints a small panel of text lines at fixed places and shrinks the font until they fit. Printing
 * only stores a line and asks for a repaint; the size is worked out while painting, from the lines
 * and the width of that moment.
 */
#include "manager/devicewindow/alarms/AlarmPopup.h"

#include "manager/devicewindow/alarms/AlarmColours.h"
#include "manager/shell/windows/Twips.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace devicewindow {

namespace {

// Smaller than this the text is no longer read.
constexpr int kSmallestPixelSize = 7;

}  // namespace

AlarmPopup::AlarmPopup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureInfoAlarm"));
    setMouseTracking(true);
    hide();
}

void AlarmPopup::clear()
{
    lines_.clear();
    update();
}

void AlarmPopup::print(const Line& line)
{
    lines_.push_back(line);
    update();
}

void AlarmPopup::setBackColour(std::uint32_t colour)
{
    backColour_ = colour;
    update();
}

int AlarmPopup::lineHeight()
{
    return shell::pixelsToTwips(QFontMetrics(QFont()).height());
}

// Only texts with exactly the same y count as one row. A line at 100 with a neighbour at 800 has
// 700 twips, returned in pixels.
double AlarmPopup::roomOf(const Line& line) const
{
    double right = width();
    for (const Line& other : lines_) {
        if (other.twips.y() == line.twips.y() && other.twips.x() > line.twips.x())
            right = std::min(right, other.twips.x() / shell::kTwipsPerPixel);
    }
    return right - line.twips.x() / shell::kTwipsPerPixel;
}

QFont AlarmPopup::sizedFont(int pixelSize, bool bold) const
{
    QFont sized = font();
    sized.setPixelSize(pixelSize);
    sized.setBold(bold);
    return sized;
}

bool AlarmPopup::linesFit(int pixelSize) const
{
    return std::all_of(lines_.begin(), lines_.end(), [this, pixelSize](const Line& line) {
        return QFontMetricsF(sizedFont(pixelSize, line.bold)).horizontalAdvance(line.text) <= roomOf(line);
    });
}

int AlarmPopup::fittedPixelSize() const
{
    // QFontInfo gives a pixel size even when the font was set in points. The loop stops at the
    // smallest size although a line may still be too long.
    int pixelSize = QFontInfo(font()).pixelSize();
    while (pixelSize > kSmallestPixelSize && !linesFit(pixelSize))
        --pixelSize;
    return pixelSize;
}

QFont AlarmPopup::lineFont(bool bold) const
{
    return sizedFont(fittedPixelSize(), bold);
}

void AlarmPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), alarmColour(backColour_));
    // One size serves all lines, so a single long line makes the whole popup smaller.
    const int pixelSize = fittedPixelSize();
    for (const Line& line : lines_) {
        painter.setFont(sizedFont(pixelSize, line.bold));
        painter.setPen(alarmColour(line.colour));
        const QPointF place = line.twips / shell::kTwipsPerPixel;
        // The rectangle is as large as the popup, so only the popup's edge cuts the text.
        painter.drawText(QRectF(place, QSizeF(width(), height())), Qt::AlignLeft | Qt::AlignTop, line.text);
    }
}

}  // namespace devicewindow
