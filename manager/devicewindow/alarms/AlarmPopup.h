#pragma once

#include <QFont>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace devicewindow {

// The alarm popup (PictureInfoAlarm): lines of text printed at places in twips, each bold or
// not and in its own colour, on the popup's background colour.
class AlarmPopup final : public QWidget {
    Q_OBJECT

public:
    struct Line {
        QString text;
        QPointF twips;
        bool bold = false;
        std::uint32_t colour = 0;
    };

    explicit AlarmPopup(QWidget* parent);

    const std::vector<Line>& lines() const { return lines_; }
    void clear();
    void print(const Line& line);
    void setBackColour(std::uint32_t colour);
    // The height of one line of text, in twips.
    static int lineHeight();
    // The font the lines are drawn in: the places are made for a narrow font, so a wider one
    // is drawn smaller until every line ends inside the popup and before the next text on its row.
    QFont lineFont(bool bold) const;
    // The pixels from a line's place to the next text on its row or to the popup's right edge.
    double roomOf(const Line& line) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool linesFit(int pixelSize) const;
    int fittedPixelSize() const;
    QFont sizedFont(int pixelSize, bool bold) const;

    std::vector<Line> lines_;
    std::uint32_t backColour_ = 0xE0E0E0;
};

}  // namespace devicewindow
