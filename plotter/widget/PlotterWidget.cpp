#include "plotter/widget/PlotterWidget.h"

#include "plotter/core/PlotterCore.h"

#include <QPaintEvent>
#include <QPainter>

namespace plotter {

PlotterWidget::PlotterWidget(QWidget* parent)
    : QWidget(parent), core_(std::make_unique<PlotterCore>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(core_.get(), &PlotterCore::invalidated, this,
            [this](const QRect& rect) { update(rect); });
    connect(core_.get(), &PlotterCore::cursorShapeChanged, this,
            [this](Qt::CursorShape shape) { setCursor(shape); });
}

PlotterWidget::~PlotterWidget() { core_->destroyWindow(); }

PlotterCore& PlotterWidget::core() const { return *core_; }

void PlotterWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!windowCreated_) {
        windowCreated_ = true;
        core_->createWindow();
    }
}

void PlotterWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    core_->onDraw(rect(), &painter, event->rect());
}

}  // namespace plotter
