#pragma once

#include "manager/devicewindow/alarms/AlarmBox.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace devicewindow {

// The alarm time line: one page wide and moved inside its visible window by its left edge.
// It paints, in this order, its background, the lines, texts and bars painted on it (grid,
// hour labels, module separators, channel lines, bars), the alarm boxes, the selection and the
// current-time line. Places are in twips; colours are OLE colours.
class AlarmTimeLine final : public QWidget {
    Q_OBJECT

public:
    struct Line {
        QLineF twips;
        std::uint32_t colour = 0;
        Qt::PenStyle style = Qt::SolidLine;
    };
    struct Text {
        QPointF twips;
        QString text;
        std::uint32_t colour = 0;
    };
    // A filled rectangle painted straight on the picture, not a box.
    struct Bar {
        QRectF twips;
        std::uint32_t colour = 0;
    };

    explicit AlarmTimeLine(QWidget* parent);

    // The painted picture: cleared by the grid, appended to by the grid and the background.
    void clearPicture();
    void addLine(const Line& line) { lines_.push_back(line); }
    void addText(const Text& text) { texts_.push_back(text); }
    void addBar(const Bar& bar);
    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<Text>& texts() const { return texts_; }
    const std::vector<Bar>& bars() const { return bars_; }

    // Boxes 1 .. count in creation order; boxes().front() is box 1.
    std::vector<AlarmBox>& boxes() { return boxes_; }
    const std::vector<AlarmBox>& boxes() const { return boxes_; }
    // The box under a point in twips, or 0.
    std::int32_t boxAt(QPointF twips) const;

    void setBackColour(std::uint32_t colour);
    // The selection shape: a frame of that colour.
    void setSelection(const QRectF& twips, std::uint32_t colour);
    void setSelectionVisible(bool visible);
    bool selectionVisible() const { return selectionVisible_; }
    const QRectF& selection() const { return selection_; }
    void setCurrentTimeLine(const QLineF& twips);
    void setCurrentTimeVisible(bool visible);
    bool currentTimeVisible() const { return currentTimeVisible_; }
    const QLineF& currentTimeLine() const { return currentTime_; }

    // Left edge, width and height in twips.
    double leftTwips() const { return left_; }
    void setLeftTwips(double left);
    double widthTwips() const { return width_; }
    double heightTwips() const { return height_; }
    void setSizeTwips(double width, double height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeWidget();

    std::vector<Line> lines_;
    std::vector<Text> texts_;
    std::vector<Bar> bars_;
    std::vector<AlarmBox> boxes_;
    std::uint32_t backColour_ = 0xFFFFFF;
    QRectF selection_;
    std::uint32_t selectionColour_ = 0;
    bool selectionVisible_ = false;
    QLineF currentTime_;
    bool currentTimeVisible_ = false;
    double left_ = 0;
    double width_ = 0;
    double height_ = 0;
};

}  // namespace devicewindow
