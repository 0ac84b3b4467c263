#pragma once

#include <QWidget>

#include <chrono>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTimer;

namespace shell {

class Log;
class LogLineDelegate;

// The window of the program log: the lines, Clear, Copy, Save, "Always on top:" and "Pause:".
// Its close box only hides it.
class LogWindow final : public QWidget {
    Q_OBJECT

public:
    LogWindow(Log& log, std::chrono::milliseconds saveLock);

    void appendLine(const QString& line);
    void clearLines();
    // Sets both check boxes without running their click handlers.
    void setCheckBoxes(bool pause, bool onTop);
    // Keeps the window shown or hidden as it was: changing a window flag hides it.
    void setStaysOnTop(bool onTop);
    // TimerLog: Save becomes available again.
    void timerLogTick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void connectControls();
    void layoutControls();
    // The narrowest window whose bottom row holds its buttons and boxes side by side.
    int bottomRowWidth() const;

    void listLogSelectionChanged();
    void commandClearClick();
    void commandCopyClick();
    void commandSaveClick();
    void checkPrimoPianoClick(bool checked);
    void checkPauseClick(bool checked);

    Log& log_;
    QListWidget* listLog_ = nullptr;
    LogLineDelegate* lineDelegate_ = nullptr;
    QPushButton* commandClear_ = nullptr;
    QPushButton* commandCopy_ = nullptr;
    QPushButton* commandSave_ = nullptr;
    QCheckBox* checkPrimoPiano_ = nullptr;
    QCheckBox* checkPause_ = nullptr;
    QTimer* timerLog_ = nullptr;
    // False while code sets the check boxes, so that their handlers stay still.
    bool enabledCheck_ = true;
};

}  // namespace shell
