/*
 * Paints a box in one flat colour and turns a left press and release into a click.
 */
#include "manager/alarms/colours/PreviewPicture.h"

#include "platform/OleColor.h"

#include <QMouseEvent>
#include <QPainter>

namespace alarms {

PreviewPicture::PreviewPicture(const char* name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    // Qt no longer clears the area before painting, so paintEvent must fill the whole exposed
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPicture::setBackColor(std::int32_t oleColor)
{
    backColor_ = oleColor;
    update();
}

void PreviewPicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(),
        QColor::fromRgb(platform::OleColor::toArgb(static_cast<std::uint32_t>(backColor_))));
}

// Taken, so that the release comes here too.
void PreviewPicture::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void PreviewPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // The box keeps the mouse after the press, so a release dragged outside arrives here too and
    // is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

}  // namespace alarms
