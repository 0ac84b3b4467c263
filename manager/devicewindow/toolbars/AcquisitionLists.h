#pragma once

#include <QString>

#include <cstdint>

namespace shell {
class ToolSet;
}

namespace devicewindow {

class WindowEnginePort;
struct WindowState;

// The acquisition setting lists of the toolbar: sampling frequency, recording duration with
// its loop label, and site number; each entry's value is read back from its text.
class AcquisitionLists {
public:
    AcquisitionLists(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine)
        : state_(state), tools_(tools), engine_(engine)
    {
    }

    // The rates of the model; the first selected.
    void fillFrequencyList(std::int16_t model);
    // Selects the entry of that rate; false when there is none, the rate then shown with no
    // entry selected.
    bool setFrequenza(std::int32_t freq);
    // " Free", 2 to 60 minutes in steps of 2, " hours".
    void doListMinute();
    // " mins.", 60 to 1,200 minutes in steps of 30.
    void doListHour();
    // Loads the list that holds the duration (seconds) and selects its entry.
    void setDuration(std::int32_t duration);
    void setFreeTimeLoop(std::int32_t durationLoop);
    // Acts on the selected duration entry; the seconds it stands for (0 for " Free", which is
    // always sent), sent to the engine when toDoSetting.
    std::int32_t setIDDuration(bool toDoSetting);
    void initSiteNumber(std::int16_t total, std::int16_t current);

    bool isMinuteList() const { return isMinuteList_; }
    // The rate in Hz a frequency entry stands for: the number at its start.
    static std::int32_t rateOf(const QString& entry);

private:
    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    bool isMinuteList_ = true;
};

}  // namespace devicewindow
