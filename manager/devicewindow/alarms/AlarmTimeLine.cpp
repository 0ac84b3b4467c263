/*
 * Draws one page of the alarm time line and finds the box under a point. Contents and geometry are
 * kept in twips and turned into pixels only for painting and placing. Setters store a value and
 * ask for a repaint or place the widget again; scrolling moves the whole widget inside its parent.
 */
#include "manager/devicewindow/alarms/AlarmTimeLine.h"

#include "manager/devicewindow/alarms/AlarmColours.h"
#include "manager/shell/windows/Twips.h"

#include <QPainter>

#include <cmath>

namespace devicewindow {

namespace {

constexpr double kTwipsPerPixel = shell::kTwipsPerPixel;
constexpr std::uint32_t kCurrentTimeColour = 0xFF00;

QPointF pixels(QPointF twips)
{
    return twips / kTwipsPerPixel;
}

QRectF pixels(const QRectF& twips)
{
    return {twips.topLeft() / kTwipsPerPixel, twips.size() / kTwipsPerPixel};
}

}  // namespace

AlarmTimeLine::AlarmTimeLine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureAlarm"));
    setMouseTracking(true);
}

// Boxes, selection and current-time line stay; only the drawn background items go.
void AlarmTimeLine::clearPicture()
{
    lines_.clear();
    texts_.clear();
    bars_.clear();
    update();
}

void AlarmTimeLine::addBar(const Bar& bar)
{
    bars_.push_back(bar);
    update();
}

std::int32_t AlarmTimeLine::boxAt(QPointF twips) const
{
    // Boxes are painted from first to last, so the search runs backwards and finds the topmost of
    // overlapping ones. Hidden boxes do not count, and 0 means none.
    for (auto box = boxes_.rbegin(); box != boxes_.rend(); ++box)
        if (box->visible && box->place.contains(twips))
            return box->index;
    return 0;
}

void AlarmTimeLine::setBackColour(std::uint32_t colour)
{
    backColour_ = colour;
    update();
}

void AlarmTimeLine::setSelection(const QRectF& twips, std::uint32_t colour)
{
    selection_ = twips;
    selectionColour_ = colour;
    update();
}

void AlarmTimeLine::setSelectionVisible(bool visible)
{
    selectionVisible_ = visible;
    update();
}

void AlarmTimeLine::setCurrentTimeLine(const QLineF& twips)
{
    currentTime_ = twips;
    update();
}

void AlarmTimeLine::setCurrentTimeVisible(bool visible)
{
    currentTimeVisible_ = visible;
    update();
}

void AlarmTimeLine::setLeftTwips(double left)
{
    left_ = left;
    placeWidget();
}

void AlarmTimeLine::setSizeTwips(double width, double height)
{
    width_ = width;
    height_ = height;
    placeWidget();
}

// The exact twips stay in the members and only the widget's geometry is rounded, so rounding
// errors do not add up over many moves.
void AlarmTimeLine::placeWidget()
{
    setGeometry(static_cast<int>(std::lround(left_ / kTwipsPerPixel)), 0,
        static_cast<int>(std::lround(width_ / kTwipsPerPixel)), static_cast<int>(std::lround(height_ / kTwipsPerPixel)));
}

void AlarmTimeLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), alarmColour(backColour_));
    for (const Line& line : lines_) {
        painter.setPen(QPen(alarmColour(line.colour), 1, line.style));
        painter.drawLine(QLineF(pixels(line.twips.p1()), pixels(line.twips.p2())));
    }
    for (const Text& text : texts_) {
        painter.setPen(alarmColour(text.colour));
        painter.drawText(QRectF(pixels(text.twips), QSizeF(400, 40)), Qt::AlignLeft | Qt::AlignTop, text.text);
    }
    // Later items cover earlier ones: boxes lie over bars, and the selection and current-time line
    // stay visible on top.
    for (const Bar& bar : bars_)
        painter.fillRect(pixels(bar.twips), alarmColour(bar.colour));
    for (const AlarmBox& box : boxes_)
        if (box.visible)
            painter.fillRect(pixels(box.place), alarmColour(box.colour));
    if (selectionVisible_) {
        painter.setPen(QPen(alarmColour(selectionColour_), 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so both
        // are reduced by one.
        painter.drawRect(pixels(selection_).adjusted(0, 0, -1, -1));
    }
    if (currentTimeVisible_) {
        painter.setPen(QPen(alarmColour(kCurrentTimeColour), 1));
        painter.drawLine(QLineF(pixels(currentTime_.p1()), pixels(currentTime_.p2())));
    }
}

}  // namespace devicewindow
