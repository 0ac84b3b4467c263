#include "manager/devicewindow/alarms/AlarmPopup.h"

#include "manager/devicewindow/alarms/AlarmColours.h"
#include "manager/shell/windows/Twips.h"

#include <QFontMetrics>
#include <QPainter>

namespace devicewindow {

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

void AlarmPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), alarmColour(backColour_));
    for (const Line& line : lines_) {
        QFont font = painter.font();
        font.setBold(line.bold);
        painter.setFont(font);
        painter.setPen(alarmColour(line.colour));
        const QPointF place = line.twips / shell::kTwipsPerPixel;
        painter.drawText(QRectF(place, QSizeF(width(), height())), Qt::AlignLeft | Qt::AlignTop, line.text);
    }
}

}  // namespace devicewindow
