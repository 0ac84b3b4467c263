#pragma once

#include "manager/alarms/alert/AlertRelay.h"
#include "manager/alarms/alert/AutomaticStop.h"
#include "manager/alarms/alert/MultipleAlarmWindow.h"
#include "manager/shell/ports/AlertPort.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace platform {
class SerialPorts;
class TimerHost;
}

namespace shell {
class ShellContext;
class Tool;
}

namespace alarms {

class AlertList;

// The alert window: brought to the front with a beep when an alarm asks for the alert, it
// lists the alarms, switches the relay box on and counts down to the automatic stop, until the
// operator stops it here or with the main window's "ID_Alert", or the box's red button does.
// Loaded hidden at start-up and kept for the run; its close box stops the alert.
class FormAlert final : public QWidget, public shell::AlertPort {
    Q_OBJECT

public:
    using ContextSource = std::function<shell::ShellContext&()>;

    static constexpr int kStopEntry = 54;

    // The context is asked for on use: it may be made after the window.
    FormAlert(ContextSource context, platform::TimerHost& timers, platform::SerialPorts& ports);
    ~FormAlert() override;

    // The alert port.
    void setAlert(bool alert) override;
    void load() override;
    void unload() override;
    bool switchRelayOffForEnd() override;
    bool relayBusy() const override { return relay_.exchanging(); }
    int countMultipleAlarmOnZelvark() const override { return multipleAlarm_.count(); }
    void setCountMultipleAlarmOnZelvark(int count) override { multipleAlarm_.setCount(count); }
    void setMultipleAlarmTimeTemp(std::int32_t seconds) override { multipleAlarm_.setSecondsLeft(seconds); }
    void startTimerMultipleAlarm() override { multipleAlarm_.timer().start(); }
    void setAlertName(const QString& name) override;

    // The parts of an alert, in the order setAlert runs them.
    void setMessage(bool visible);
    void setAlertBox(bool alert);
    bool setRelay(bool on) { return relay_.setRelay(on); }
    bool openUSBAlertBox() { return relay_.openUSBAlertBox(); }
    void closeUSBAlertBox() { relay_.closeUSBAlertBox(); }
    void startAutomaticStop() { automaticStop_.start(); }

    std::int32_t multipleAlarmTimeTemp() const { return multipleAlarm_.secondsLeft(); }
    shell::FormTimer& timerMultipleAlarm() { return multipleAlarm_.timer(); }
    AutomaticStop& automaticStop() { return automaticStop_; }
    AlertRelay& relay() { return relay_; }
    AlertList& list() { return *listAlarmActive_; }
    QPushButton& commandStop() { return *commandStop_; }
    QLabel& labelAlertMessage() { return *labelAlertMessage_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void watchKeys();
    void place();
    void keepPlace();
    bool alertAllowed();
    shell::Tool& alertTool();
    QString stopCaption();
    void commandStopClick();
    void releaseAlertTool();
    void takeRedButton();
    void stopAutomatically();

    ContextSource context_;
    QLabel* labelShadow_ = nullptr;
    QLabel* labelHighlight_ = nullptr;
    QLabel* labelAlertMessage_ = nullptr;
    AlertList* listAlarmActive_ = nullptr;
    QPushButton* commandStop_ = nullptr;
    AlertRelay relay_;
    AutomaticStop automaticStop_;
    MultipleAlarmWindow multipleAlarm_;
    bool unloading_ = false;
};

}  // namespace alarms
