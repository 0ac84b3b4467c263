#pragma once

#include "manager/scheduler/ScheduleGrid.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QGroupBox;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

namespace platform {
class Clock;
class TimerHost;
}

namespace shell {
class BridgeApi;
class LogSink;
class MessageTable;
struct FormGeometry;
}

namespace fleet {
class Grid;
}

namespace scheduler {

class AddPanel;
class FrameAddSchedule;
class ModuleSchedule;
class TimeToStartBox;

// The scheduler window "Schedule": the add panel, the grid of planned recordings and the row
// commands. It lives in the main window's MDI area for the whole run, loaded hidden; its close
// box only hides it. Its MDI sub-window owns it: deleting that unloads the window.
class FormSchedule final : public QWidget {
    Q_OBJECT

public:
    struct Timing {
        std::chrono::milliseconds labelHold;
        std::chrono::milliseconds timeToStartTick;
        std::chrono::milliseconds panelTick;
        std::chrono::milliseconds readPause;
        std::chrono::milliseconds addPassPause;
    };

    struct Parts {
        QMdiArea& area;
        // The window's place in the settings, read at load and written at unload.
        shell::FormGeometry& place;
        const shell::MessageTable& messages;
        platform::TimerHost& timers;
        shell::BridgeApi& bridge;
        // Local time, for the count to a start and the moment a recording starts.
        const platform::Clock& clock;
        shell::LogSink& log;
        ScheduleTable& schedules;
        // The store, made after the window whose grid it fills.
        std::function<ModuleSchedule&()> module;
        // The keys of the instruments the device list shows.
        std::function<QStringList()> listedSerials;
        // Shows a text in the program's message box with one button.
        std::function<void(const QString&)> alert;
        Timing timing;
    };

    static constexpr int kMargin = 200;
    static constexpr int kWindowWidth = 12450;
    static constexpr int kLeastHeight = 5000;
    static constexpr std::uint32_t kFollowColor = 0xC0C0C0;
    static constexpr std::uint32_t kLockColor = 0x00FF00;

    explicit FormSchedule(Parts parts);
    ~FormSchedule() override;

    QMdiSubWindow& subWindow() const { return *subWindow_; }
    ScheduleGrid& grid() { return grid_; }
    AddPanel& panel() { return *panel_; }
    TimeToStartBox& timeToStart() { return *timeToStart_; }

    fleet::Grid& MSFlexGridSchedule;
    QGroupBox& FrameButton;
    QPushButton& CommandClone;
    QPushButton& CommandModify;
    QPushButton& CommandDelete;
    QPushButton& CommandUnLock;
    QPushButton& CommandClose;

    // The column under a position of the grid, by the columns' fixed edges in twips; -1 right of
    // the last.
    static int getColFromX(int x);
    // The grid row under a position, in twips from the grid's top; -1 for the header row and
    // below the last row.
    int getRowFromY(int y) const;

    void showAndFocus();
    void hideWindow();
    // At program end: the place is stored and the window goes.
    void unload();
    void nowPrint();
    void updateSerialNumber();

    // The grid's events and the row commands.
    void MSFlexGridSchedule_MouseMove(int x, int y);
    void MSFlexGridSchedule_Click();
    void CommandDelete_Click();
    void CommandUnLock_Click();
    void CommandClose_Click();
    void CommandClone_Click();

    bool followsPointer() const { return followPointer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void connectControls();
    void load();
    void placeWindow();
    int innerWidth() const;
    void placeButtons(int innerWidth);
    void resize();
    QSize heldSize() const;
    void placeInArea();
    void followWidth();
    void followHeight();
    void disableRowCommands();
    void setUnlockFace(bool locked);
    void lockRow(int row);
    void returnToFollowing();
    void toggleDisabled(int row);
    void pointStatusCell(int row);
    void showTimeToStart(int row);

    Parts parts_;
    QMdiSubWindow* subWindow_;
    ScheduleGrid grid_;
    std::unique_ptr<AddPanel> panel_;
    TimeToStartBox* timeToStart_;
    bool resizable_ = false;
    bool unloading_ = false;
    bool placedInArea_ = false;
    int hoverRow_ = -1;
    int hoverCol_ = 0;
    bool followPointer_ = true;
    int tipRow_ = 0;
};

}  // namespace scheduler
