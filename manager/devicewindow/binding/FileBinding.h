#pragma once

#include <QString>

#include <cstdint>

namespace shell {
struct DeviceConfig;
}

namespace devicewindow {

class FormPlotter;

// Binds a free window to a ".trc" recording: the engine opens the file, the window takes the
// configuration slot named after it, turns its tools into their file form (paging and time
// tools, device tools off), builds the recording's traces, lays the scroll strip under them
// and shows the first page.
class FileBinding {
public:
    static constexpr std::int32_t kFileNotFound = 30;
    static constexpr std::int32_t kFileError = 42;
    static constexpr std::int32_t kFolderError = 44;
    // The scroll strip and its bar, in twips; the layout places them under the plotter.
    static constexpr int kStripHeight = 300;
    static constexpr int kScrollHeight = 275;

    // Takes the whole window: a binding prepares every part of it from the recording.
    explicit FileBinding(FormPlotter& form) : form_(form) {}

    // 0, kFileNotFound, kFolderError, kFileError, the missing-slot result, or the engine's
    // failure of Open.
    std::int32_t openFile(std::int16_t indexPlot, const QString& nameFile);
    // The scroll strip under the traces where the pane layout puts it, then the paging.
    void layOutScrollStrip();

private:
    std::int32_t bind(std::int16_t indexPlot, const QString& nameFile);
    void showFileTools();
    void showLengthTool();
    void prepareView(const shell::DeviceConfig& config, const QString& nameFile);
    void switchAlarmPaneOff();
    void disableDeviceTools();
    void prepareScales();
    void showTraces(const shell::DeviceConfig& config);

    FormPlotter& form_;
};

}  // namespace devicewindow
