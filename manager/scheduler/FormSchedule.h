#pragma once

#include "manager/scheduler/ScheduleGrid.h"

#include <QWidget>

#include <chrono>

class QGroupBox;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

namespace platform {
class TimerHost;
}

namespace shell {
class MessageTable;
struct FormGeometry;
}

namespace fleet {
class Grid;
}

namespace scheduler {

// The scheduler window "Schedule": the grid of planned recordings and the row commands. It lives
// in the main window's MDI area for the whole run, loaded hidden; its close box only hides it.
// Its MDI sub-window owns it: deleting that unloads the window.
class FormSchedule final : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        QMdiArea& area;
        // The window's place in the settings, read at load and written at unload.
        shell::FormGeometry& place;
        const shell::MessageTable& messages;
        platform::TimerHost& timers;
        std::chrono::milliseconds labelHold;
        ScheduleTable& schedules;
    };

    // Grid top below the add panel, which the entry panel will fill.
    static constexpr int kPanelHeight = 0;
    static constexpr int kMargin = 200;

    explicit FormSchedule(Parts parts);
    ~FormSchedule() override;

    QMdiSubWindow& subWindow() const { return *subWindow_; }
    ScheduleGrid& grid() { return grid_; }

    fleet::Grid& MSFlexGridSchedule;
    QGroupBox& FrameButton;
    QPushButton& CommandClone;
    QPushButton& CommandModify;
    QPushButton& CommandDelete;

    void showAndFocus();
    void hideWindow();
    // At program end: the place is stored and the window goes.
    void unload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void placeWindow();
    int innerWidth() const;
    void placeButtons(int innerWidth);
    void followHeight();
    void disableRowCommands();

    shell::FormGeometry& place_;
    QMdiSubWindow* subWindow_;
    ScheduleGrid grid_;
    bool unloading_ = false;
};

}  // namespace scheduler
