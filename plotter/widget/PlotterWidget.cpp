/*
 * Connects a Qt widget to the core it owns. Show, size, paint and mouse events go down as calls on
 * the core, while repaint requests and pointer shapes come back as signals. Both sizing and
 * painting go through onDraw, which gets a painter only when there is something to paint on.
 */
#include "plotter/widget/PlotterWidget.h"

#include "plotter/core/PlotterCore.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace plotter {

PlotterWidget::PlotterWidget(QWidget* parent)
    : QWidget(parent), core_(std::make_unique<PlotterCore>()) {
    // Qt then does not erase the background before a paint event, so the core's drawing has to
    // cover the exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    connect(core_.get(), &PlotterCore::invalidated, this,
            [this](const QRect& rect) { update(rect); });
    connect(core_.get(), &PlotterCore::cursorShapeChanged, this,
            [this](Qt::CursorShape shape) { setCursor(shape); });
}

// Runs before the core_ member is released, and also for a widget that was never shown.
PlotterWidget::~PlotterWidget() { core_->destroyWindow(); }

PlotterCore& PlotterWidget::core() const { return *core_; }

// A loaded extent is the size the control asks for at first.
QSize PlotterWidget::sizeHint() const {
    const QSize extent = core_->extent();
    return extent.isEmpty() ? QWidget::sizeHint() : extent;
}

void PlotterWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events recur after each hide, so the flag keeps createWindow to one call.
    if (!windowCreated_) {
        windowCreated_ = true;
        core_->createWindow();
    }
}

void PlotterWidget::takeSize() { core_->onDraw(rect()); }

void PlotterWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    takeSize();
}

void PlotterWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    core_->onDraw(rect(), &painter, event->rect());
}

void PlotterWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    core_->mouseMove(at.x(), at.y(), event->modifiers());
}

// Qt grabs the pointer while a button is held, so a release outside the widget still ends the
// drag.
void PlotterWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        core_->leftButtonDown(at.x(), at.y(), event->modifiers());
    }
}

void PlotterWidget::mouseReleaseEvent(QMouseEvent* event) {
    // button() is the one that changed, so releasing another button during a drag does not end it.
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        core_->leftButtonUp(at.x(), at.y());
    }
}

void PlotterWidget::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace plotter
