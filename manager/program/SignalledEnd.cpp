#include "manager/program/SignalledEnd.h"

#include "manager/program/ProgramWiring.h"
#include "manager/shell/log/Log.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "platform/sync/NestedWaits.h"

#include <QApplication>

#include <chrono>

namespace manager {

namespace {

constexpr std::chrono::milliseconds kPollInterval{50};

}  // namespace

SignalledEnd::SignalledEnd(ProgramWiring& wiring, std::function<bool()> startingUp)
    : wiring_(wiring), startingUp_(std::move(startingUp)), signals_([this](int signal) { begin(signal); })
{
    poll_.setInterval(kPollInterval);
    QObject::connect(&poll_, &QTimer::timeout, [this] { closeWhenFree(); });
}

// The work waits for the timer: the signal may come inside a start-up step or a close.
void SignalledEnd::begin(int signal)
{
    wiring_.answerNoBoxes();
    shell::Log& log = wiring_.context().log();
    log.echoToStandardError();
    log.addLogLine(shell::TerminationSignals::name(signal) + QStringLiteral(" received: the program ends as on Exit"));
    poll_.start();
}

// A close that is refused (an opening has begun meanwhile) is tried again on the next tick, as
// is a tick inside another's wait, such as an open waiting for its instrument: the end would
// free what that code still holds.
void SignalledEnd::closeWhenFree()
{
    shell::MDIFormMain* window = wiring_.context().loadedMainWindow();
    if (window && (window->shuttingDown() || window->shutDown())) {
        poll_.stop();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        return;
    }
    if (startingUp_() || !window || platform::NestedWaits::inside())
        return;
    if (window->close() || window->shuttingDown())
        poll_.stop();
}

}  // namespace manager
