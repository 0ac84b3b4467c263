/*
 * Turns the measures of a window into positions, sizes and tool visibility without touching a
 * widget, so equal inputs give equal results. The split line is settled first, because the trace
 * pane hangs on it; the plotter follows, and the banner font, the return button and the paging
 * strip are then derived from the plotter.
 */
#include "manager/devicewindow/panes/PaneGeometry.h"

#include "manager/shell/common/HalfEven.h"
#include "manager/shell/windows/Twips.h"

#include <algorithm>
#include <cmath>

namespace devicewindow {

namespace {

// The trace pane ends this far above the split line.
constexpr int kTracePaneGap = 100;
// A file window's plotter ends this far above its paging strip.
constexpr int kStripGap = 130;
constexpr int kStripTopGap = 10;
constexpr int kScrollInset = 60;
constexpr int kProgressInset = 45;
constexpr int kProgressBesideButton = 55;
constexpr int kProgressLeft = 5;
// Below this width per character the banner is narrowed to fit the text.
constexpr double kWideCharacter = 1500;
constexpr double kHeightsPerFont = 20;

// The values index stepToolVisible and kStepTools alike, so the three must keep one order.
enum StepTool : std::size_t {
    kSecondDown, kSecondUp, kVelDown, kVelUp, kAccDown, kAccUp,
    kGridDown, kGridUp, kChannelsDown, kChannelsUp, kFirstDown, kFirstUp
};

void decideStepTools(const PaneGeometry::Inputs& in, PaneGeometry& out)
{
    auto& visible = out.stepToolVisible;
    if (in.width < PaneGeometry::kStepToolsWidth) {
        visible.fill(false);
        return;
    }
    for (const StepTool tool : {kSecondDown, kSecondUp, kGridDown, kGridUp, kChannelsDown, kChannelsUp, kFirstDown, kFirstUp})
        visible[tool] = true;
    // A group of 4 alone sets just the acceleration tools, 5 sets both pairs, and 1 just the
    // velocity tools. A pair not set here has no value and stays as it is.
    const bool accelerationOnly = in.kindOfChannels == PaneGeometry::kAccelerationGroup;
    const bool withAcceleration = (in.kindOfChannels & PaneGeometry::kAccelerationGroup) != 0;
    if (accelerationOnly || withAcceleration)
        visible[kAccDown] = visible[kAccUp] = true;
    if (!accelerationOnly)
        visible[kVelDown] = visible[kVelUp] = true;
}

}  // namespace

const std::array<const char*, PaneGeometry::kStepToolCount> PaneGeometry::kStepTools = {"ID_SecondDown",
    "ID_SecondUp", "ID_GainViewVelDown", "ID_GainViewVelUp", "ID_GainViewAccDown", "ID_GainViewAccUp",
    "ID_GridDown", "ID_GridUp", "ID_ChannelsDown", "ID_ChannelsUp", "ID_FirstChannelDown", "ID_FirstChannelUp"};

int PaneGeometry::bannerFontSize(double width, double height, int length)
{
    // An empty text counts as one character, which avoids a division by zero.
    const double perCharacter = width / std::max(length, 1);
    const double byHeight = shell::roundHalfEven(height / kHeightsPerFont);
    double size = perCharacter >= kWideCharacter ? byHeight
                                                 : shell::roundHalfEven(perCharacter / shell::kTwipsPerPixel);
    // For 10 characters on 12000 x 1000 twips the width gives 80 points, but the height allows
    // only 50, so 50 wins.
    if (height / kHeightsPerFont < size)
        size = byHeight;
    return static_cast<int>(std::min<double>(size, kMaxBannerFont));
}

PaneGeometry PaneGeometry::compute(const Inputs& in)
{
    PaneGeometry out;
    decideStepTools(in, out);
    out.splitY = in.scaleHeight;
    if (in.alarmPaneOn) {
        const auto asked = static_cast<int>(std::lround(in.scaleHeight * in.lineHorizontalValue));
        // With a height of 8000, a value of 0.75 and an alarm pane of at least 3000, 6000 is asked
        // for but the split stops at 5000.
        out.splitY = std::min(asked, std::max(in.scaleHeight - in.alarmPaneLeast, 0));
    }
    // The absolute value keeps the height from going negative when the split is less than the gap
    // from the top: a split of 0 gives 100.
    const int paneHeight = std::abs(out.splitY - kTracePaneGap);
    out.traces = {0, 0, in.scaleWidth, paneHeight};
    // A file window's plotter ignores the split line: 8000 high with a strip of 300 leaves 7570,
    // and the strip starts at 7580.
    out.plotter = {0, 0, in.scaleWidth, in.isFile ? in.scaleHeight - in.stripHeight - kStripGap : paneHeight};
    if (in.bannerLength > 0)
        out.bannerFont = bannerFontSize(out.plotter.width, out.plotter.height, in.bannerLength);
    out.normalSizeLeft = out.plotter.left + out.plotter.width - in.normalSizeWidth;
    out.progress = Rect{kProgressLeft, 0,
        in.scaleWidth - (in.normalSizeShown ? in.normalSizeWidth + kProgressBesideButton : kProgressInset), 0};
    out.strip = {0, out.plotter.height + out.plotter.top + kStripTopGap, in.scaleWidth, in.stripHeight};
    out.scrollWidth = out.strip.width - kScrollInset;
    return out;
}

}  // namespace devicewindow
