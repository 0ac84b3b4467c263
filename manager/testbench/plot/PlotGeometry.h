#pragma once

#include <array>
#include <span>

namespace testbench {

// The log-log plot's frame in twips of the picture: two decades across from 0.1 Hz, and up the
// decades that hold the results: three from 0.0001 at least, more where results lie beyond
// them, within the decades any channel's result can reach. Also the x position of every test
// point.
class PlotGeometry {
public:
    static constexpr int kPoints = 19;
    static constexpr int kLeft = 400;
    static constexpr int kTop = 200;
    static constexpr int kDecadeSteps = 9;

    // Powers of ten at the bottom and top edges.
    struct Decades {
        int bottom = -4;
        int top = -1;
        bool operator==(const Decades&) const = default;
    };
    // A result this small or this large lies beyond the plot, marked on its edge.
    static constexpr int kLowestBottom = -12;
    static constexpr int kHighestTop = 3;

    static double xTick(int k);
    // The first three decades, widened to hold every value above 0.
    static Decades decadesFor(std::span<const float> values);

    // The picture's size in twips.
    void fit(int widthTwips, int heightTwips);
    void setDecades(const Decades& decades) { decades_ = decades; }
    const Decades& decades() const { return decades_; }

    int left() const { return kLeft; }
    int top() const { return kTop; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bottom() const { return kTop + height_; }
    int pointX(int k) const { return pointX_.at(static_cast<std::size_t>(k)); }
    // The horizontal grid: 1 to 9 of each decade, and the top edge's power of ten.
    int yTicks() const { return kDecadeSteps * (decades_.top - decades_.bottom) + 1; }
    double yTick(int k) const;
    // Height above the bottom edge of major or minor grid line k.
    int gridY(int k) const;
    // Height above the bottom edge; 0 or less (or not a number) lies two plot heights below it.
    int valueToY(float value) const;

private:
    double decadeHeight() const { return static_cast<double>(height_) / (decades_.top - decades_.bottom); }

    int width_ = 0;
    int height_ = 0;
    Decades decades_;
    std::array<int, kPoints> pointX_{};
};

}  // namespace testbench
