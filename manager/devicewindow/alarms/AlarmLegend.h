#pragma once

#include "manager/devicewindow/alarms/AlarmRows.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QRect;
class QWidget;

namespace shell {
class SetAlarmPort;
struct DeviceConfig;
}  // namespace shell

namespace devicewindow {

class WindowEnginePort;

// The legend beside the alarm time line (FrameZoom): per alarm channel one row of five labels
// (names, threshold, part and total counters with a slash between) and a caption per module.
// Rows are addressed by channel number; all modules share them.
class AlarmLegend {
public:
    struct Row {
        QLabel* trace = nullptr;
        QLabel* threshold = nullptr;
        QLabel* part = nullptr;
        QLabel* slash = nullptr;
        QLabel* total = nullptr;
    };

    AlarmLegend(QWidget& frameAlarm, WindowEnginePort& engine, const shell::SetAlarmPort& setAlarm,
        std::function<shell::DeviceConfig&()> config, const AlarmRows& rows);

    QGroupBox& FrameZoom() const { return *frame_; }
    const Row& row(int channel) const { return rows_[static_cast<std::size_t>(channel)]; }
    // The module captions made so far.
    const std::vector<QLabel*>& moduleLabels() const { return moduleLabels_; }

    // Form load: the template places and captions of row 0, then rows 1 to 5.
    void loadRows();
    void setCaption(const QString& caption);
    void zeroCounters();
    void addToTotal(int channel, double total);
    void setPart(int channel, double count);
    // The caption of module row i; made when missing.
    void placeModuleCaption(int module, int modules, float top);

    // Rows stand at their module lines, yet never over the title or the row above them, and the
    // first never below the frame's contents.
    void resizeZoom();
    // The height in twips the legend needs for its title and one row, from the fonts they are
    // drawn in.
    int leastHeight() const;
    void updateAlarmCounters();
    void updateSingleAlarm(std::int16_t module, std::int16_t channel, std::int32_t newEvent, std::int32_t oldEvent);
    void updateThresholdLabels();
    std::int16_t mask2Order(std::int16_t module, std::int16_t channel) const;

private:
    QLabel& makeLabel(const QString& name, int index);
    void placeRow(const Row& row, float top) const;
    // Where the legend's rows may stand in a legend of that height in pixels: below a title.
    QRect titledContents(int height) const;
    int rowHeightTwips() const;
    void colourRow(const Row& row, int channel) const;
    // Keeps a blank between the row's level and its counters: the counters stand in their
    // columns, further right where the level reaches them, and the name gives up its end when the
    // legend's width cannot hold the whole row.
    void fitRow(int channel);
    // The threshold in m/s of a level in counts, unrounded, so that a layout and a refresh
    // write the same caption.
    double thresholdOf(std::int32_t level, int channel) const;
    static QString thresholdCaption(double metresPerSecond);
    // Runs step for every module and alarm channel of its mask.
    void forEachAlarmChannel(const std::function<void(int module, int channel)>& step) const;

    WindowEnginePort& engine_;
    const shell::SetAlarmPort& setAlarm_;
    std::function<shell::DeviceConfig&()> config_;
    const AlarmRows& rowsGeometry_;
    QGroupBox* frame_;
    std::array<Row, AlarmRows::kAlarmChannels> rows_{};
    std::array<QString, AlarmRows::kAlarmChannels> names_{};
    // The counters' columns in pixels: the right edge of the part counter, the slash's and the
    // total's left edges.
    int partRight_ = 0;
    int slashLeft_ = 0;
    int totalLeft_ = 0;
    std::vector<QLabel*> moduleLabels_;
};

}  // namespace devicewindow
