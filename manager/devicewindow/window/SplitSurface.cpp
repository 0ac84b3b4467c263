/*
 * Draws one horizontal line across the widget and turns mouse and resize events into calls of the
 * stored handlers, skipping a handler that is not set. A drag does not move the line here: move
 * reports y, and the line follows once setSplitLine is called.
 */
#include "manager/devicewindow/window/SplitSurface.h"

#include <QMouseEvent>
#include <QPainter>

namespace devicewindow {

SplitSurface::SplitSurface(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormSurface"));
    // Without tracking, Qt sends moves only while a button is held, and the handler would miss
    // plain hovering.
    setMouseTracking(true);
}

void SplitSurface::setSplitLine(int y)
{
    if (y == splitLine_)
        return;
    splitLine_ = y;
    update();
}

void SplitSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(0, splitLine_, width(), splitLine_);
}

void SplitSurface::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && handlers_.leftDown)
        handlers_.leftDown();
}

void SplitSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (handlers_.move)
        handlers_.move(qRound(event->position().y()), (event->buttons() & Qt::LeftButton) != 0);
}

void SplitSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && handlers_.leftUp)
        handlers_.leftUp();
}

void SplitSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (handlers_.resized)
        handlers_.resized();
}

}  // namespace devicewindow
