#pragma once

#include <QWidget>

#include <functional>

namespace devicewindow {

// The window's own surface between its toolbars: it draws the split line between the trace
// pane and the alarm pane and reports the mouse on the strip around it.
class SplitSurface final : public QWidget {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void()> leftDown;
        std::function<void(int y, bool leftHeld)> move;
        std::function<void()> leftUp;
        std::function<void()> resized;
    };

    explicit SplitSurface(QWidget* parent = nullptr);

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    // The line's height in pixels from the top; it runs from x 0 to the width.
    void setSplitLine(int y);
    int splitLine() const { return splitLine_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Handlers handlers_;
    int splitLine_ = 0;
};

}  // namespace devicewindow
