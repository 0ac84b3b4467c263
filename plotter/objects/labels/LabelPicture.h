#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <optional>

namespace plotter {

// A label's text as it is rendered: its lines, the fills behind them, turned by the
// orientation. It is shaped and rendered once into a picture of its own; blending the label
// again draws that picture, until anything the rendering depends on changes. Text is drawn
// without antialiasing, so every pixel of the picture is either untouched or opaque: drawing it
// over what lies beneath gives the pixels that rendering the text there gives.
class LabelPicture {
public:
    struct Look {
        QStringList lines;
        QFont font;
        QColor pen;
        std::optional<QColor> back;
        int orientation = 0;
        // The text rectangle's size, and where its corner lies in the label's bitmap.
        QSize whole;
        QPoint offset;
        QSize bitmap;

        bool operator==(const Look& other) const = default;
    };

    // Draws the part of the picture within area (bitmap coordinates) over bitmap, rendering the
    // picture first when look differs from the one it holds.
    void draw(QImage& bitmap, const Look& look, const QRect& area);

private:
    void render(const Look& look);

    std::optional<Look> look_;
    QImage picture_;
};

}  // namespace plotter
