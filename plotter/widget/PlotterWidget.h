#pragma once

#include <QWidget>

#include <memory>

namespace plotter {

class PlotterCore;

// Shows one PlotterCore: creates the control's window on the first show, paints from the
// front buffer, applies the pointer shape the core asks for and hands it the left button and
// every pointer move. Other buttons do nothing and the wheel goes on to the parent.
class PlotterWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlotterWidget(QWidget* parent = nullptr);
    ~PlotterWidget() override;

    PlotterCore& core() const;
    QSize sizeHint() const override;
    // The control lays itself out for the widget's present size at once, as its window does
    // when sized: also while hidden, when Qt holds the resize event back until the show.
    void takeSize();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::unique_ptr<PlotterCore> core_;
    bool windowCreated_ = false;
};

}  // namespace plotter
