/*
 * Runs the box's tests as chained steps on the event loop: the method that comes next is held in
 * afterPause_ during a pause and in afterWait_ while a reply is awaited. A click opens the port
 * and starts a pause; the pause's end sends one character over the relay's link and begins a wait;
 * the wait's end reads the reply and shows the outcome. The relay's reply timer is shared, and
 * finding it inactive after a wait is how a time-out is told from an answer. A click during a test
 * steers that test and starts no new one.
 */
#include "manager/alarms/alert/AlertBoxTestPanel.h"

#include "manager/alarms/alert/AlertRelay.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>


namespace alarms {

namespace {

const QString kGetVersion = QStringLiteral("Get version");
const QString kWaiting = QStringLiteral("waiting..");
constexpr int kIdentityLength = 22;
constexpr int kVersionLength = 8;
constexpr int kReplyLength = 1;
// A reply this short is no text worth showing.
constexpr int kShortestShown = 3;

QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Without this, Enter in the surrounding dialog could press the button that has the focus.
    button->setAutoDefault(false);
    button->setEnabled(false);
    return button;
}

}  // namespace

AlertBoxTestPanel::AlertBoxTestPanel(
    AlertRelay& relay, platform::TimerHost& timers, const shell::ShellTiming& timing, QWidget* parent)
    : QWidget(parent), relay_(relay), timing_(timing), pause_(timers, timing.alertTestIdentifyPause, [this] { pauseOver(); })
{
    pause_.setSingleShot(true);
    createControls();
    connect(&relay_.link(), &SerialLink::received, this, &AlertBoxTestPanel::arrived);
    connect(&relay_, &AlertRelay::timedOut, this, [this] {
        // The relay's timer serves the alert's own commands too; with no wait running here, its
        // time-out is not this panel's.
        if (awaited_ > 0)
            endWait();
    });
    connect(&relay_, &AlertRelay::lineFailed, this, &AlertBoxTestPanel::lineFailed);
}

void AlertBoxTestPanel::createControls()
{
    commandTestUSBAlarm_ = makeButton(kGetVersion, QStringLiteral("CommandTestUSBAlarm"), this);
    commandOn_ = makeButton(QStringLiteral("Test ON"), QStringLiteral("CommandON"), this);
    commandOff_ = makeButton(QStringLiteral("Test OFF"), QStringLiteral("CommandOff"), this);
    labelTestUSBAlarm_ = new QLabel(QStringLiteral("Press to test COM"), this);
    labelTestUSBAlarm_->setObjectName(QStringLiteral("LabelTestUSBAlarm"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(commandTestUSBAlarm_, 0, 0);
    layout->addWidget(commandOn_, 0, 1);
    layout->addWidget(commandOff_, 0, 2);
    layout->addWidget(labelTestUSBAlarm_, 1, 0, 1, 3);
    connect(commandTestUSBAlarm_, &QPushButton::clicked, this, &AlertBoxTestPanel::getVersionClick);
    connect(commandOn_, &QPushButton::clicked, this, [this] { commandClick('1'); });
    connect(commandOff_, &QPushButton::clicked, this, [this] { commandClick('0'); });
}

void AlertBoxTestPanel::setTestsEnabled(bool enabled)
{
    commandTestUSBAlarm_->setEnabled(enabled);
    commandOn_->setEnabled(enabled);
    commandOff_->setEnabled(enabled);
}

void AlertBoxTestPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only the wait ends; its continuation still runs, so after the identity the version is still
    // asked.
    if (awaited_ > 0)
        endWait();
}

bool AlertBoxTestPanel::endRunningWait()
{
    // Tested before the tag, which still reads "Loop" in the pause between identity and version.
    // The click cannot act yet, so beginWait() takes it up.
    if (afterPause_) {
        clickPending_ = true;
        return true;
    }
    if (runningTag_.isEmpty())
        return false;
    runningTag_.clear();
    if (awaited_ > 0)
        endWait();
    return true;
}

void AlertBoxTestPanel::getVersionClick()
{
    if (endRunningWait())
        return;
    // A reply time left from an earlier exchange would otherwise run out during this test and
    // close the port.
    relay_.timerTimeOut().stop();
    showLabel(kWaiting);
    if (!relay_.openUSBAlertBox()) {
        showError();
        return;
    }
    pauseFor(timing_.alertTestIdentifyPause, &AlertBoxTestPanel::askIdentity);
}

// The port opens before the pause, which lets the opened line settle.
void AlertBoxTestPanel::commandClick(char command)
{
    if (endRunningWait())
        return;
    relay_.timerTimeOut().stop();
    showLabel(kWaiting);
    // Continuations take no arguments, so the character is kept for sendCommand(), and
    // commandOutcome() judges the reply by it.
    command_ = command;
    SerialLink& link = relay_.link();
    if (!link.portOpen()) {
        if (!relay_.openUSBAlertBox()) {
            showError();
            finish();
            return;
        }
        link.discardInput();
    }
    pauseFor(timing_.alertTestCommandPause, &AlertBoxTestPanel::sendCommand);
}

void AlertBoxTestPanel::showLabel(const QString& text)
{
    labelTestUSBAlarm_->setText(text);
    // setText() alone leaves the painting to the event loop, which runs only after the port has
    // been opened; repaint() shows "waiting.." before that.
    labelTestUSBAlarm_->repaint();
}

void AlertBoxTestPanel::showError()
{
    showLabel(QStringLiteral("Error: ") + relay_.failureText());
}

// The line went during a wait: the test ends with the reason.
void AlertBoxTestPanel::lineFailed()
{
    if (awaited_ == 0)
        return;
    // The continuation is dropped, not run: with the port closed there is no reply to read.
    awaited_ = 0;
    afterWait_ = nullptr;
    showError();
    finish();
}

void AlertBoxTestPanel::pauseFor(std::chrono::milliseconds pause, Continuation next)
{
    afterPause_ = next;
    pause_.setInterval(pause);
    pause_.start();
}

void AlertBoxTestPanel::pauseOver()
{
    // Emptied before the call: the next step may start a pause of its own, and clearing afterwards
    // would lose it.
    if (const Continuation next = std::exchange(afterPause_, nullptr))
        (this->*next)();
}

void AlertBoxTestPanel::askIdentity()
{
    runningTag_ = QString::fromLatin1(kRunning);
    commandTestUSBAlarm_->setText(QStringLiteral("STOP"));
    relay_.link().output("d");
    // Started before the wait, which may end at once: identityCame() would take a stopped timer
    // for a time-out.
    relay_.timerTimeOut().start();
    beginWait(kIdentityLength, &AlertBoxTestPanel::identityCame);
}

void AlertBoxTestPanel::askVersion()
{
    runningTag_ = QString::fromLatin1(kRunning);
    relay_.link().output("v");
    relay_.timerTimeOut().start();
    beginWait(kVersionLength, &AlertBoxTestPanel::versionCame);
}

void AlertBoxTestPanel::sendCommand()
{
    runningTag_ = QString::fromLatin1(kRunning);
    // Goes through the relay rather than the bare link, so that a "1" sent by a test is noted and
    // switched off at the program's end.
    relay_.output(QByteArray(1, command_));
    relay_.timerTimeOut().start();
    beginWait(kReplyLength, &AlertBoxTestPanel::commandAnswered);
}

void AlertBoxTestPanel::beginWait(int characters, Continuation next)
{
    afterWait_ = next;
    awaited_ = characters;
    // A click made during the pause ends the wait as it begins, though the character has gone. The
    // flag is cleared first because the continuation may begin a further wait, which that click
    // must not end.
    if (clickPending_) {
        clickPending_ = false;
        runningTag_.clear();
        endWait();
        return;
    }
    // Characters already in the buffer end the wait without another received signal.
    arrived();
}

void AlertBoxTestPanel::arrived()
{
    // More characters than awaited will do as well: for the identity 21 are too few, 22 or 30 end
    // the wait.
    if (awaited_ > 0 && relay_.link().inBufferCount() >= awaited_)
        endWait();
}

void AlertBoxTestPanel::endWait()
{
    // Cleared before the continuation, which may set a new count: identityCame() can lead straight
    // to askVersion() and its 8.
    awaited_ = 0;
    if (const Continuation next = std::exchange(afterWait_, nullptr))
        (this->*next)();
}

// After a time-out the port is closed already: the test ends there.
bool AlertBoxTestPanel::endedByTimeOut()
{
    // The relay stops the timer when the time runs out, so callers must ask this before they stop
    // it themselves.
    if (relay_.timerTimeOut().isActive())
        return false;
    showLabel(QStringLiteral("USB closed"));
    finish();
    return true;
}

void AlertBoxTestPanel::identityCame()
{
    if (endedByTimeOut())
        return;
    relay_.timerTimeOut().stop();
    commandTestUSBAlarm_->setText(QStringLiteral("Version"));
    const QByteArray identity = relay_.link().input();
    // A reply of 0 to 2 characters, as can follow a click on STOP, is not shown, and the version
    // is asked without a pause.
    if (identity.size() < kShortestShown) {
        askVersion();
        return;
    }
    showLabel(QString::fromLatin1(identity));
    pauseFor(timing_.alertTestVersionPause, &AlertBoxTestPanel::askVersion);
}

void AlertBoxTestPanel::versionCame()
{
    runningTag_.clear();
    relay_.timerTimeOut().stop();
    const QByteArray version = relay_.link().input();
    // A shorter reply, or none, leaves the label as it was.
    if (version.size() >= kShortestShown)
        showLabel(QString::fromLatin1(version));
    relay_.closeUSBAlertBox();
    finish();
}

void AlertBoxTestPanel::commandAnswered()
{
    runningTag_.clear();
    if (endedByTimeOut())
        return;
    relay_.timerTimeOut().stop();
    showLabel(commandOutcome(relay_.link().input()));
    relay_.closeUSBAlertBox();
    finish();
}

// The whole reply is compared: after "Test ON" a "3" means un-plugged, while "10" gives "Unknown
// response (10)".
QString AlertBoxTestPanel::commandOutcome(const QByteArray& reply) const
{
    if (command_ == '0')
        return reply == "0" ? QStringLiteral("Acustic alert OFF") : QStringLiteral("Unknown response");
    if (reply == "1")
        return QStringLiteral("Acustic alert ON");
    if (reply == "3")
        return QStringLiteral("Acustic alert ON (Alert Box un-plugged)");
    return QStringLiteral("Unknown response (") + QString::fromLatin1(reply) + u')';
}

void AlertBoxTestPanel::finish()
{
    // With the tag empty and no pause running, the next click starts a new test.
    runningTag_.clear();
    commandTestUSBAlarm_->setText(kGetVersion);
}

}  // namespace alarms
