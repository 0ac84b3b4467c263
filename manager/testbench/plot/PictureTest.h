#pragma once

#include <QColor>
#include <QImage>
#include <QLine>
#include <QWidget>

#include <vector>

namespace testbench {

// The plot's picture: a persistent layer that keeps what is painted into it (background, grid,
// numbers, retained segments, the error banner) and line and point items drawn over it, which
// move and show or hide without touching the layer. Item coordinates are twips of the picture.
// The points come last, over the marker, so that a result at the selected point shows; the curves
// are clipped to the plot's frame.
class PictureTest final : public QWidget {
public:
    struct LineItem {
        QLine twips{-10, -10, -10, -10};
        QColor colour = Qt::black;
        int widthPixels = 1;
        bool visible = false;
    };

    // Where a result lies against the plot's range; one outside it is marked on the edge it passed.
    enum class Range { Inside, Below, Above };

    struct PointItem {
        QPoint twips{-10, -10};
        QColor colour = Qt::black;
        Range range = Range::Inside;
        bool visible = false;
    };

    static constexpr int kSlots = 7;
    static constexpr int kSegments = 18;
    static constexpr int kTraceLines = kSlots * kSegments;
    static constexpr int kTracePoints = kSlots * (kSegments + 1);

    explicit PictureTest(QWidget* parent);

    QImage& layer() { return layer_; }
    // Segment element e = slot + 7 x segment.
    LineItem& vpp(int e) { return vpp_.at(static_cast<std::size_t>(e)); }
    LineItem& devUp(int e) { return devUp_.at(static_cast<std::size_t>(e)); }
    LineItem& devDown(int e) { return devDown_.at(static_cast<std::size_t>(e)); }
    LineItem& reference(int j) { return reference_.at(static_cast<std::size_t>(j)); }
    // Point element e = slot + 7 x test point.
    PointItem& point(int e) { return points_.at(static_cast<std::size_t>(e)); }
    // Drawn with the inverse of pen XOR picture.
    LineItem& marker() { return marker_; }

    // The plot's frame, twips of the picture: the curves show inside it only, never over the
    // axes' numbers. The whole picture until a frame is set.
    void setPlotFrame(const QRect& twips) { plotFrame_ = twips; }
    // The frame in pixels, its edges included.
    QRect plotFramePixels() const;

    // The layer with the visible items over it, as the picture shows.
    QImage composed() const;
    // The layer filled with colour, at the picture's present size.
    void clearLayer(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<LineItem> vpp_;
    std::vector<LineItem> devUp_;
    std::vector<LineItem> devDown_;
    std::vector<LineItem> reference_;
    std::vector<PointItem> points_;
    LineItem marker_;
    QImage layer_;
    QRect plotFrame_;
};

}  // namespace testbench
