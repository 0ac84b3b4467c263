#pragma once

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace plotter {
class PlotterCore;
}

namespace shell {
struct DeviceConfig;
}

namespace devicewindow {

class WindowEnginePort;
struct WindowState;

// Five cursor markers at 0, 0.2 ... 0.8 of the page, each with a black time label standing one
// pixel left of and above its white shadow.
class TimeMarkers {
public:
    static constexpr int kMarkers = 5;

    // config is the bound configuration, whose view settings the labels follow.
    TimeMarkers(WindowState& state, plotter::PlotterCore& plotter, WindowEnginePort& engine,
        std::function<shell::DeviceConfig&()> config)
        : state_(state), plotter_(plotter), engine_(engine), config_(std::move(config))
    {
    }

    // Makes the markers and their labels again, with the texts they last had.
    void initTimeMarkers();
    // Shows or hides the five labels; the shadows keep their visibility.
    void timerLabelVisible(bool view);
    // The sweep passed marker index: its labels show the time there. A file window blanks the
    // later markers when a page begins.
    void cursorMarker(std::int16_t index, float offset);
    // After a slot was drawn: every marker the newest sample has reached in this sweep shows its
    // time. The plotter fires one marker per slot, so a slot that passes several (a replayed
    // piece spans up to 512 frames) leaves the others without an event.
    void slotDrawn();
    // The page starts again without samples: no marker has been reached, each fires anew and no
    // label keeps a time of the page before.
    void restartPage();
    // Empties the five texts and their labels.
    void clearTexts();
    // Gives marker m the text on both labels, shown unless it would run into an earlier one.
    void setMarkerText(int m, const QString& text);
    // Judges the trace area as it is now laid out, then shows a time only where it stands clear
    // of the earlier ones shown and of the lowest trace's line: in a narrow window a later time
    // gives way to an earlier one, and a pane too short for a line of times between its lowest
    // trace and its bottom shows none.
    void fitToLayout();
    // Whether the times may stand along the bottom of the trace area as it was last laid out.
    bool rowFits() const { return rowFits_; }

    std::array<QString, kMarkers> timeLabelText;
    std::array<QString, kMarkers> timeShadowText;
    std::array<std::int16_t, kMarkers> timeLabelIndex{-1, -1, -1, -1, -1};
    std::array<std::int16_t, kMarkers> timeShadowIndex{-1, -1, -1, -1, -1};

private:
    // Shows a time only where it stands clear of the earlier ones shown, by the judgement of the
    // last layout: it runs with every time the sweep gives a marker.
    void fitLabels();
    void addMarkers();
    bool reachedBySweep(int m) const;
    // Whether the sweep has drawn the page's last slot.
    bool pageFilled() const;
    void showTime(std::int16_t index);
    // Where marker m's label and its shadow draw, in pixels; empty without a text to show.
    QRect labelArea(int m) const;
    void showPair(int m, bool shown);
    void showLabel(std::int16_t index, bool shown);
    bool hasLabel(std::int16_t index) const;
    void setLabel(std::int16_t index, const QString& text, bool shown);
    std::int16_t addLabel(const QString& text, int m, std::uint32_t colour);
    QString markerTime(std::int16_t index);

    WindowState& state_;
    plotter::PlotterCore& plotter_;
    WindowEnginePort& engine_;
    std::function<shell::DeviceConfig&()> config_;
    // The markers that show a time of the present sweep.
    std::array<bool, kMarkers> reached_{};
    // The labels a fit took away, which only a fit gives back.
    std::array<bool, kMarkers> crowded_{};
    // The labels are shown at all (the shadows keep theirs).
    bool labelsShown_ = true;
    // A line of times at the bottom of the trace area stays clear of the lowest trace's line.
    bool rowFits_ = true;
};

}  // namespace devicewindow
