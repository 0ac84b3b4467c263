#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plotter {
class GraphicObject;
class Label;
class PlotterCore;
}  // namespace plotter

namespace shell {
class ToolSet;
struct DeviceConfig;
}  // namespace shell

namespace devicewindow {

class WindowEnginePort;
class InfoBanner;
class TimeMarkers;
class TraceGainsAndGrid;
struct WindowState;

// The amplitude labels beside each visible trace (a sign, a value and a unit at each inner
// division line, each with a white shadow) and the amplitude grid that goes with them. A label
// that would print over another, over a trace's line, over the time labels or past the trace
// area is not shown; the outermost that fit stay.
class AmplitudeLabels {
public:
    static constexpr int kPlus = 0;
    static constexpr int kMinus = 1;

    // Pixels along the amplitude axis, end excluded.
    struct Span {
        double begin;
        double end;

        bool meets(const Span& other) const { return begin < other.end && other.begin < end; }
    };

    // config is the bound configuration, whose display settings the labels follow.
    AmplitudeLabels(WindowState& state, const shell::ToolSet& tools, WindowEnginePort& engine, plotter::PlotterCore& plotter,
        InfoBanner& banner, TraceGainsAndGrid& gains, TimeMarkers& markers, std::function<shell::DeviceConfig&()> config)
        : state_(state), tools_(tools), engine_(engine), plotter_(plotter), banner_(banner), gains_(gains),
          markers_(markers), config_(std::move(config))
    {
    }

    // Nothing without a visible trace. Deletes every plotter label, so the banner and the time
    // markers are made again; stores the three in the configuration.
    void setAmplitudeLabels(std::int32_t divisionY, float velPerDiv, float accPerDiv);
    // Shows the placed labels that fit the trace area as it is now laid out; the time labels
    // are judged first.
    void fitLabels();

    // The plotter label of a label or of its shadow; -1 for none.
    std::int32_t labelIndex(int trace, int division, int side) const { return at(labels_, trace, division, side); }
    std::int32_t shadowIndex(int trace, int division, int side) const { return at(shadows_, trace, division, side); }

private:
    std::int32_t at(const std::vector<std::int32_t>& table, int trace, int division, int side) const;
    std::size_t slot(int trace, int division, int side) const;
    void storeInConfig(std::int32_t divisionY, float velPerDiv, float accPerDiv);
    void addLabels(std::int32_t divisionY, float velPerDiv, float accPerDiv);
    std::int16_t addLabel(const QString& text, std::uint32_t colour, std::int16_t orientation);
    void placeLabels(std::int32_t divisionY);
    void showPair(std::size_t at, bool shown);
    std::shared_ptr<plotter::Label> firstPlaced() const;
    std::vector<Span> traceLines() const;
    std::int16_t firstIndex() const;

    WindowState& state_;
    const shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    plotter::PlotterCore& plotter_;
    InfoBanner& banner_;
    TraceGainsAndGrid& gains_;
    TimeMarkers& markers_;
    std::function<shell::DeviceConfig&()> config_;
    int traces_ = 0;
    int divisions_ = 0;
    // The first label placed; empty while the labels are not placed.
    std::weak_ptr<plotter::GraphicObject> placed_;
    std::vector<std::int32_t> labels_;
    std::vector<std::int32_t> shadows_;
};

}  // namespace devicewindow
