#pragma once

#include "manager/scheduler/ScheduleEntry.h"
#include "manager/scheduler/panel/EntryReader.h"
#include "manager/scheduler/panel/PanelAnimation.h"
#include "manager/scheduler/panel/PanelInterlocks.h"

#include <QStringList>

#include <chrono>
#include <functional>

class QWidget;

namespace shell {
class BridgeApi;
class MessageTable;
}

namespace platform {
class TimerHost;
}

namespace scheduler {

class FrameAddSchedule;
class ModuleSchedule;

// The scheduler window's add panel at work: its slide, its interlocks, the start "now" and the
// instruments to choose from, and "Add schedule", which registers, saves and stores the entry
// the panel describes.
class AddPanel {
public:
    struct Parts {
        QWidget& window;
        const shell::MessageTable& messages;
        platform::TimerHost& timers;
        shell::BridgeApi& bridge;
        // The store; there once the window's grid is.
        std::function<ModuleSchedule&()> module;
        // The data rows of the window's grid.
        std::function<int()> entries;
        // The keys of the instruments the device list shows, in its order.
        std::function<QStringList()> listedSerials;
        // Shows a text in the program's message box with one button.
        std::function<void(const QString&)> alert;
        // Lays the window out below the panel's height.
        std::function<void()> relayout;
        // After an entry was added.
        std::function<void()> enableDelete;
        // After "^".
        std::function<void()> focusClose;
        std::chrono::milliseconds tick;
        std::chrono::milliseconds readPause;
        std::chrono::milliseconds addPassPause;
    };

    explicit AddPanel(Parts parts);

    FrameAddSchedule& frame() const { return frame_; }
    PanelAnimation& animation() { return animation_; }
    EntryReader& reader() { return reader_; }

    void nowPrint();
    void updateSerialNumber();
    void CommandAddSchedule_Click();

private:
    void connectControls();
    void CommandUp_Click();
    void storeNewEntry();
    void settleAfterAdd();

    Parts parts_;
    FrameAddSchedule& frame_;
    PanelInterlocks interlocks_;
    PanelAnimation animation_;
    EntryReader reader_;
};

}  // namespace scheduler
