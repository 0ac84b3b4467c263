#pragma once

#include "manager/alarms/thresholds/DialogWindows.h"
#include "manager/alarms/thresholds/RowEditing.h"
#include "manager/alarms/thresholds/RowHighlight.h"
#include "manager/alarms/thresholds/ThresholdRows.h"
#include "manager/alarms/thresholds/ThresholdState.h"
#include "manager/alarms/thresholds/ThresholdTransfer.h"

#include <QEvent>
#include <QWidget>

#include <cstdint>

class QMdiSubWindow;

namespace shell {
class ShellContext;
}

namespace thresholds {

// The threshold dialog: the alarm thresholds of one instrument, or of one radio module of it,
// per velocity channel: on or off, level, count and counting mode. It works on the current
// device window through that window's engine. It lives in the main window's MDI area for the
// whole run, loaded hidden; its close box hides it. Its MDI sub-window owns it.
class FormSetAlarm final : public QWidget {
    Q_OBJECT

    // First: the parts below work on them.
    shell::ShellContext& context_;
    QMdiSubWindow* subWindow_;
    ThresholdState state_;
    ThresholdRows rows_;

public:
    static constexpr float kLowGain = 39.0625F;

    explicit FormSetAlarm(shell::ShellContext& context);
    ~FormSetAlarm() override;

    QMdiSubWindow& subWindow() const { return *subWindow_; }
    ThresholdRows& rows() { return rows_; }
    const ThresholdState& state() const { return state_; }

    // The device window worked on, -1 for none; the one before lets go of its tool.
    void setIndex(std::int16_t indexPlot);
    void setTitle(const QString& title);
    // The module list and "Save all mod." from the current window's instrument.
    void updateForm();
    void readSoglie(std::int16_t indexPlot, std::int32_t module);
    void readSoglieFromCombo();
    void saveSoglie(std::int16_t indexPlot, std::int32_t module);
    void saveSoglieALL();
    float getKLowGain() const { return kLowGain; }
    void setCommandSaveAllVisible(bool visible);

    void CommandRead_Click();
    void CommandSave_Click();
    void CommandSaveAll_Click();
    // Hidden, not unloaded: every window lets go of its tool.
    void CommandClose_Click();

    void showDialog();
    void focusDialog();
    void hideDialog();
    // The placement goes to the settings; the window goes.
    void unload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void useSmallType();
    void load();
    void buildChannelRows(int n);
    void connectRow(int row);
    void connectButtons();
    void fixSize(int heightTwips);
    bool rowControlEvent(QObject* watched, QEvent::Type type);
    void releaseTool(shell::DeviceWindowPort& window);

    DialogWindows windows_;
    RowHighlight highlight_;
    RowEditing editing_;
    ThresholdTransfer transfer_;
    // Twips; the buttons are spread over it.
    int formWidth_ = 0;
    bool unloading_ = false;
};

}  // namespace thresholds
