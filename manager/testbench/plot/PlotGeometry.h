#pragma once

#include <array>

namespace testbench {

// The log-log plot's frame in twips of the picture: two decades across from 0.1 Hz, three
// decades up from 0.0001, and the x position of every test point.
class PlotGeometry {
public:
    static constexpr int kPoints = 19;
    static constexpr int kYTicks = 28;
    static constexpr int kLeft = 400;
    static constexpr int kTop = 200;

    static double xTick(int k);
    static double yTick(int k);

    // The picture's size in twips.
    void fit(int widthTwips, int heightTwips);

    int left() const { return kLeft; }
    int top() const { return kTop; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bottom() const { return kTop + height_; }
    int pointX(int k) const { return pointX_.at(static_cast<std::size_t>(k)); }
    // Height above the bottom edge of major or minor grid line k.
    int gridY(int k) const;
    // Height above the bottom edge; 0 or less (or not a number) lies two plot heights below it.
    int valueToY(float value) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::array<int, kPoints> pointX_{};
};

}  // namespace testbench
