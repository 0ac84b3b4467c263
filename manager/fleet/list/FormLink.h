#pragma once

#include "manager/fleet/list/LinkCommands.h"
#include "manager/fleet/list/LinkLayout.h"
#include "manager/fleet/list/LinkRows.h"
#include "manager/fleet/list/LinkStatusTable.h"
#include "manager/fleet/grid/RowMarkers.h"
#include "manager/shell/common/FormTimer.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QGroupBox;
class QMdiSubWindow;
class QPushButton;

namespace platform {
class TimerHost;
}

namespace shell {
struct IniSettings;
class MDIFormMain;
class MessageTable;
}  // namespace shell

namespace fleet {

class Grid;

// The device list window "Link": one grid row per instrument the bridge lists, with its
// status; it opens and closes device windows, beeps instruments, opens or closes them all and
// asks the bridge to list them again. It lives in the main window's MDI area for the whole run,
// loaded hidden; closing or minimising it only hides it. Its behaviour lives in its parts. Its
// MDI sub-window owns it: deleting that unloads the window.
class FormLink final : public QWidget {
    Q_OBJECT

    // First: the controls below are made inside the window.
    shell::MDIFormMain& main_;
    shell::IniSettings& settings_;
    // The window's owner.
    QMdiSubWindow* subWindow_;
    LinkStatusTable statuses_;

public:
    // Grid columns.
    enum Column : int {
        kNumberColumn = 0,
        kSerialColumn = 1,
        kSiteColumn = 2,
        kAliasColumn = 3,
        kStatusColumn = 4,
        kRadioColumn = 5,
        kTraceViewColumn = 6,
        kCallColumn = 7,
        kSelColumn = 8,
        kColumns = 9,
    };

    // The window lives in main's MDI area and releases its tool there; its place is kept in
    // settings; services serve its commands.
    FormLink(shell::MDIFormMain& main, shell::IniSettings& settings, shell::MessageTable& messages,
        LinkServices services, platform::TimerHost& timers);
    ~FormLink() override;

    // False while the rows are rebuilt or a click is handled: grid clicks are then ignored.
    bool enabledLink = false;
    // False until the load has finished: resize does nothing meanwhile.
    bool resizable = false;

    // The window's variables.
    int fixedWidth = 0;
    QString pendingSerial;
    std::int32_t pendingStatus = 0;
    std::int32_t beepRow = -1;
    bool hoverReady = false;

    QGroupBox& FrameLink;
    Grid& MSHFlexGridLink;
    QPushButton& CommandUpdate;
    QPushButton& CommandSelectAll;
    QPushButton& CommandSelectInvert;
    QPushButton& CommandSelectNone;
    shell::FormTimer TimerBeep;
    shell::FormTimer TimerClosed;

    QMdiSubWindow& subWindow() const { return *subWindow_; }
    LinkLayout& layout() { return layout_; }
    LinkRows& rows() { return rows_; }
    RowMarkers& markers() { return markers_; }

    void setStatus(const QString& serial, std::int32_t status, const QString& text);
    using QWidget::resize;
    void resize();
    std::int16_t getIndexFromLink(const QString& serial) const;
    void selectSingleRow(std::int32_t row, bool open);
    void selectSingleRowFromSerial(const QString& serial, std::int32_t status);
    void clearNames();
    // "Open ALL", "Switch State" and "Close ALL".
    void setRowCommandsEnabled(bool enabled);
    void toDoBeep(std::int32_t row);
    void setAlias(const QString& serial, const QString& alias);
    void setSite(const QString& serial, const QString& site);
    void setStatusDelay(const QString& serial, std::int32_t status, std::int32_t delay);
    std::int16_t findRowBySerial(const QString& serial) const;

    void MSHFlexGridLink_Click();
    void MSHFlexGridLink_MouseMove(int button, int shift, int x, int y);
    void CommandUpdate_Click();
    void CommandSelectAll_Click();
    void CommandSelectInvert_Click();
    void CommandSelectNone_Click();
    void TimerBeep_Timer();
    void TimerClosed_Timer();

    // Shown in front with the focus; hidden; unloaded at program end (the place is stored).
    void showAndFocus();
    void hideWindow();
    void unload();
    // Hides the window and releases the main tool that shows it.
    void hideAndRelease();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void connectControls();
    void writeHeader();
    void placeInsideScreen();

    LinkLayout layout_;
    LinkRows rows_;
    RowMarkers markers_;
    LinkCommands commands_;
    bool unloading_ = false;
};

}  // namespace fleet
