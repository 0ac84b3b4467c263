#pragma once

#include <QWidget>

#include <memory>

namespace plotter {

class PlotterCore;

// Shows one PlotterCore: creates the control's window on the first show, paints from the
// front buffer and applies the pointer shape the core asks for.
class PlotterWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlotterWidget(QWidget* parent = nullptr);
    ~PlotterWidget() override;

    PlotterCore& core() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<PlotterCore> core_;
    bool windowCreated_ = false;
};

}  // namespace plotter
