/*
 * Takes a window's picture in one of two ways: a window that is not minimised is grabbed as it
 * stands, a minimised one is composed on an image of its own. The layers then go from back to
 * front: background, frame, title bar, content.
 */
#include "manager/devicewindow/pictures/WindowGrab.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionTitleBar>

namespace devicewindow {

QImage WindowGrab::picture(QMdiSubWindow& window)
{
    if (window.isMinimized())
        return renderedAtNormalSize(window);
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The frame and the title bar drawn by the style as the sub-window draws them, the content
// rendered off screen at the size it keeps while minimised.
QImage WindowGrab::renderedAtNormalSize(QMdiSubWindow& window)
{
    QWidget& content = *window.widget();
    const QMargins margins = window.contentsMargins();
    // The content's size plus the margins: 400 x 300 with 4 at the sides and bottom and 24 on top
    // gives 408 x 328.
    const QSize size = content.size().grownBy(margins);
    QImage image(size, QImage::Format_RGB32);
    image.fill(window.palette().color(QPalette::Window));
    QPainter painter(&image);
    QStyle& style = *window.style();

    QStyleOptionFrame frame;
    frame.initFrom(&window);
    frame.rect = image.rect();
    frame.lineWidth = style.pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    frame.state |= QStyle::State_Active;
    style.drawPrimitive(QStyle::PE_FrameWindow, &frame, &painter, &window);

    QStyleOptionTitleBar bar;
    bar.initFrom(&window);
    bar.rect = QRect(0, 0, size.width(), margins.top());
    bar.text = window.windowTitle();
    bar.icon = window.windowIcon();
    bar.titleBarFlags = window.windowFlags();
    // Given as normal whatever the window's real state, so that the style does not draw a
    // minimised bar.
    bar.titleBarState = Qt::WindowNoState;
    bar.state |= QStyle::State_Active;
    bar.subControls = QStyle::SC_All;
    bar.activeSubControls = QStyle::SC_None;
    style.drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, &window);

    // Shifted by the left and top margins, so that the content lands inside the frame and below
    // the bar.
    content.render(&painter, QPoint(margins.left(), margins.top()));
    return image;
}

}  // namespace devicewindow
