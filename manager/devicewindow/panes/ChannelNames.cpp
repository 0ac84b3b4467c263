#include "manager/devicewindow/panes/ChannelNames.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/labels/Label.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace devicewindow {

namespace {

// Names drawn keep at least this many pixels between them.
constexpr int kNameGap = 1;

}  // namespace

// The step is the smallest that keeps every pair of names it draws apart; the names of the
// traces at the ends of the pane are the ones that may be cut, so the count starts from the
// first name that lies wholly on it.
std::vector<bool> ChannelNames::shownNames(const std::vector<int>& centres, int extent, int begin, int end)
{
    const std::size_t count = centres.size();
    std::vector<bool> shown(count, false);
    const auto start = [extent](int centre) { return centre - extent / 2; };
    const auto apart = [&](std::size_t step) {
        for (std::size_t k = 0; k + step < count; ++k) {
            if (std::abs(start(centres[k + step]) - start(centres[k])) < extent + kNameGap)
                return false;
        }
        return true;
    };
    const auto onPane = [&](std::size_t k) { return start(centres[k]) >= begin && start(centres[k]) + extent <= end; };
    std::size_t step = 1;
    while (step < count && !apart(step))
        ++step;
    std::optional<std::size_t> first;
    for (std::size_t k = 0; k < count && !first; ++k) {
        if (onPane(k))
            first = k;
    }
    for (std::size_t k = first.value_or(count); k < count; k += step)
        shown[k] = onPane(k);
    return shown;
}

// Only a change is passed on: every opacity set wakes the plotter's animation.
void ChannelNames::fitNames()
{
    const std::vector<std::int16_t> traces = visibleTraces();
    const int count = static_cast<int>(traces.size());
    std::vector<int> centres;
    for (int k = 0; k < count; ++k)
        centres.push_back(centreOf(k, count));
    const QRect pane = plotter_.controlRect();
    const bool vertical = plotter_.Vertical();
    const std::vector<bool> shown = shownNames(centres, nameExtent(traces), vertical ? pane.left() : pane.top(),
        vertical ? pane.right() + 1 : pane.bottom() + 1);
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const float opacity = shown[k] ? 1.0F : 0.0F;
        if (plotter_.TraceLabelOpacity(traces[k]) != opacity)
            plotter_.setTraceLabelOpacity(traces[k], opacity);
    }
}

std::int16_t ChannelNames::traceAt(QPoint pos) const
{
    const QRect traceArea = plotter_.traceRect();
    if (!plotter_.ShowTraceLabels() || traceArea.isEmpty() || !plotter_.controlRect().contains(pos))
        return -1;
    const bool vertical = plotter_.Vertical();
    const bool beside = vertical ? pos.y() > traceArea.bottom() : pos.x() < traceArea.left();
    const std::vector<std::int16_t> traces = visibleTraces();
    if (!beside || traces.empty())
        return -1;
    const int count = static_cast<int>(traces.size());
    const int along = vertical ? pos.x() : pos.y();
    int nearest = 0;
    for (int k = 1; k < count; ++k) {
        if (std::abs(centreOf(k, count) - along) < std::abs(centreOf(nearest, count) - along))
            nearest = k;
    }
    return traces[static_cast<std::size_t>(nearest)];
}

std::vector<std::int16_t> ChannelNames::visibleTraces() const
{
    std::vector<std::int16_t> traces;
    const auto count = static_cast<std::int16_t>(std::min<std::size_t>(plotter_.traceLabels().size(),
        static_cast<std::size_t>(std::max<std::int16_t>(plotter_.NumTraces(), 0))));
    for (std::int16_t i = 0; i < count; ++i) {
        if (plotter_.TraceVisible(i))
            traces.push_back(i);
    }
    return traces;
}

// The visible traces share the amplitude axis in equal bands, the first at its top (offset 1).
int ChannelNames::centreOf(int k, int count) const
{
    return static_cast<int>(std::lround(plotter_.offsetToPixelY(1.0 - (k + 0.5) / count)));
}

// Turned with the traces, a name's height runs along the amplitude axis either way.
int ChannelNames::nameExtent(const std::vector<std::int16_t>& traces) const
{
    const plotter::LabelList& names = plotter_.traceLabels();
    const bool vertical = plotter_.Vertical();
    int extent = 0;
    for (const std::int16_t i : traces) {
        const plotter::Label& name = *names[static_cast<std::size_t>(i)];
        extent = std::max(extent, vertical ? name.textWidth() : name.textHeight());
    }
    return extent;
}

}  // namespace devicewindow
