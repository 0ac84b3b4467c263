#pragma once

#include "manager/shell/common/FormTimer.h"
#include "manager/shell/common/ShellTiming.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace alarms {

class AlertRelay;

// The relay box's tests of the options dialog: "Get version" asks the box's name and version,
// "Test ON" and "Test OFF" switch its acoustic alert, over the alert window's port. Each test
// is a run of steps on the event loop: a pause, a command, a wait for the reply's characters.
// A wait ends when they all came, when the reply time ran out, when the panel was hidden, or on
// the operator's click on any test button while "Get version" carries its running mark.
class AlertBoxTestPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kRunning = "Loop";

    AlertBoxTestPanel(AlertRelay& relay, platform::TimerHost& timers, const shell::ShellTiming& timing,
        QWidget* parent = nullptr);

    // The options dialog enables the tests.
    void setTestsEnabled(bool enabled);
    // "Loop" while a wait runs.
    const QString& runningTag() const { return runningTag_; }

    QPushButton& commandTestUSBAlarm() { return *commandTestUSBAlarm_; }
    QPushButton& commandOn() { return *commandOn_; }
    QPushButton& commandOff() { return *commandOff_; }
    QLabel& labelTestUSBAlarm() { return *labelTestUSBAlarm_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // What runs when a pause or a wait is over.
    using Continuation = void (AlertBoxTestPanel::*)();

    void createControls();
    void getVersionClick();
    void commandClick(char command);
    // A click while a wait runs ends it; true when it did.
    bool endRunningWait();
    void showLabel(const QString& text);
    void showError();
    void lineFailed();
    void pauseFor(std::chrono::milliseconds pause, Continuation next);
    void pauseOver();
    void askIdentity();
    void askVersion();
    void sendCommand();
    void beginWait(int characters, Continuation next);
    void arrived();
    void endWait();
    bool endedByTimeOut();
    void identityCame();
    void versionCame();
    void commandAnswered();
    void finish();
    QString commandOutcome(const QByteArray& reply) const;

    AlertRelay& relay_;
    const shell::ShellTiming timing_;
    shell::FormTimer pause_;
    QPushButton* commandTestUSBAlarm_ = nullptr;
    QPushButton* commandOn_ = nullptr;
    QPushButton* commandOff_ = nullptr;
    QLabel* labelTestUSBAlarm_ = nullptr;
    Continuation afterPause_ = nullptr;
    Continuation afterWait_ = nullptr;
    QString runningTag_;
    int awaited_ = 0;
    char command_ = '1';
    // A click during a pause acts once the wait after it begins.
    bool clickPending_ = false;
};

}  // namespace alarms
