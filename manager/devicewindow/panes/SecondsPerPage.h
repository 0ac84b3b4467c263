#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace plotter {
class PlotterCore;
}

namespace shell {
class ToolSet;
struct DeviceConfig;
}  // namespace shell

namespace devicewindow {

class WindowEnginePort;
class TraceGainsAndGrid;
class TraceSetup;
class ViewComboTools;
struct WindowState;

// The page lengths of "ID_Second": the list and its captions, the combo, the cap that keeps a
// page within the plotter's sample limit, and applying a length to the traces.
class SecondsPerPage {
public:
    // A page holds at most this many samples per trace.
    static constexpr double kMaxPageSamples = 131072;
    // The window's list: 1 s to 60 min.
    static constexpr std::int16_t kLongList = 1;

    // config is the bound configuration, which keeps the seconds per page chosen.
    SecondsPerPage(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine, plotter::PlotterCore& plotter,
        ViewComboTools& viewTools, TraceSetup& traces, const TraceGainsAndGrid& gains,
        std::function<shell::DeviceConfig&()> config)
        : state_(state), tools_(tools), engine_(engine), plotter_(plotter), viewTools_(viewTools), traces_(traces),
          gains_(gains), config_(std::move(config))
    {
    }

    // Mode 0: 1 s to 10 min. (9 entries); any other mode: 1 s to 60 min. (11 entries).
    std::int16_t buildSecondList(std::int16_t mode);
    // Fills the combo and selects the default, entry 0 when it is not in the list; quietly.
    void initSecond(std::int16_t setIndex, std::int16_t secondIndexDefault);
    // Selects quietly; entry 0 for an index outside the combo.
    void setSecond(std::int16_t index);
    // Selects the entry for sec as an operator would: the toolbar applies it. A length between
    // two entries selects the shorter; one below the first entry selects none.
    void setSecondValue(double sec);
    // 0 outside the list.
    float getSecondList(std::int32_t index) const;
    // The longest entry at or below indexOld that fits the cap; selects it quietly when it
    // differs. A negative indexOld becomes 0, also for the caller.
    std::int16_t maxSecondIndex(std::int16_t& indexOld);
    // The operator's choice: a page over the cap selects the longest that fits instead, which
    // comes back through the toolbar. An index outside the list is ignored.
    void setIDSecond(std::int32_t index);
    // Rebuilds the traces for secondi seconds per page and stores it in the configuration.
    void applySecondsPerPage(double secondi);

    const std::vector<double>& secondList() const { return secondList_; }
    const QStringList& secondCaptions() const { return secondCaptions_; }
    // The seconds of the selected entry; 0 when none is selected.
    double selectedSeconds() const;

private:
    bool overCap(double seconds) const;

    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    plotter::PlotterCore& plotter_;
    ViewComboTools& viewTools_;
    TraceSetup& traces_;
    const TraceGainsAndGrid& gains_;
    std::function<shell::DeviceConfig&()> config_;
    std::vector<double> secondList_;
    QStringList secondCaptions_;
};

}  // namespace devicewindow
