#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace devicewindow {

// Where the trace pane's controls go for a given client size, split line and window kind, in
// twips. A pure calculation: the window places its widgets from the result.
struct PaneGeometry {
    // The window may show the Down and Up tools beside its view combos from this outer width.
    static constexpr int kStepToolsWidth = 10500;
    // Channel-group bit of the acceleration channels.
    static constexpr std::int16_t kAccelerationGroup = 4;
    // The largest banner font, in points.
    static constexpr int kMaxBannerFont = 100;
    static constexpr int kStepToolCount = 12;
    // The Down and Up tools, in the order of stepToolVisible.
    static const std::array<const char*, kStepToolCount> kStepTools;

    struct Inputs {
        int scaleWidth = 0;
        int scaleHeight = 0;
        // The window's outer width.
        int width = 0;
        float lineHorizontalValue = 1.0F;
        bool alarmPaneOn = false;
        // The alarm pane's height never goes below this while it is on.
        int alarmPaneLeast = 0;
        bool isFile = false;
        int stripHeight = 0;
        bool normalSizeShown = false;
        int normalSizeWidth = 0;
        // Characters of the banner text; 0 when there is no banner.
        int bannerLength = 0;
        std::int16_t kindOfChannels = 0;
    };

    struct Rect {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    int splitY = 0;
    Rect traces;
    Rect plotter;
    // Left and width of the progress bar; its top and height stay as they are.
    Rect progress;
    // The left of the return button of full screen, in the plotter's top right corner, clear of
    // the channel names at its left and bottom; its top and size stay as they are.
    int normalSizeLeft = 0;
    // Top and width of the paging strip; its left and height stay as they are.
    Rect strip;
    int scrollWidth = 0;
    // -1 without a banner.
    int bannerFont = -1;
    // Shown, hidden, or kept as it is (no value).
    std::array<std::optional<bool>, kStepToolCount> stepToolVisible{};

    static PaneGeometry compute(const Inputs& in);
    // The banner's point size for a text of length characters on width x height twips: the
    // smallest of width / (15 x length), height / 20 and the cap, halves rounded to even.
    static int bannerFontSize(double width, double height, int length);
};

}  // namespace devicewindow
