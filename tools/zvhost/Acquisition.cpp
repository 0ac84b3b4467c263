/*
 * Turns the instrument's asynchronous messages into a yes or no answer. Each method connects a
 * handler that writes a local variable, sends the request through setAcquiring, and pumps the
 * event loop until the variable is set or the time limit passes. The handlers are disconnected
 * before the method returns, because they refer to its locals.
 */
#include "tools/zvhost/Acquisition.h"

#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"

#include <chrono>
#include <optional>
#include <ostream>

namespace zvhost {

namespace {

// Bound for the instrument's answers; a working one answers far sooner.
constexpr std::chrono::milliseconds kAcquisitionAnswerTimeout{30000};
constexpr int kMessageAcquiring = 5;
constexpr int kMessageRecordingIntoMemory = 7;
constexpr int kMessageStartFailed = 3;
constexpr int kMessageStopped = 9;
constexpr int kStatusStartFailed = 1;

}  // namespace

bool Acquisition::start(iozelvark::IOZelvark& control, std::ostream& err)
{
    // Three states: empty while no answer has come, then true or false. Empty is what keeps the
    // wait going.
    std::optional<bool> started;
    const auto onMessage = QObject::connect(&control, &iozelvark::IOZelvark::message, &control, [&started](qint32 msg, qint32) {
        if (msg == kMessageAcquiring || msg == kMessageRecordingIntoMemory)
            started = true;
        else if (msg == kMessageStartFailed)
            started = false;
    });
    // A failed start can arrive as a status instead of a message, so both signals feed the same
    // variable.
    const auto onStatus = QObject::connect(&control, &iozelvark::IOZelvark::statusChange, &control, [&started](qint32 code, qint32) {
        if (code == kStatusStartFailed)
            started = false;
    });
    // Sent only after both handlers are connected, so an answer emitted during the call itself is
    // not lost.
    control.setAcquiring(true);
    platform::pumpUntil([&started] { return started.has_value(); }, kAcquisitionAnswerTimeout);
    QObject::disconnect(onMessage);
    QObject::disconnect(onStatus);
    // No answer within the limit leaves started empty, which counts as a failure.
    if (!started.value_or(false))
        err << "zvhost: acquisition did not start\n";
    return started.value_or(false);
}

bool Acquisition::stop(iozelvark::IOZelvark& control)
{
    bool stopped = false;
    const auto onMessage = QObject::connect(&control, &iozelvark::IOZelvark::message, &control, [&stopped](qint32 msg, qint32) {
        stopped = stopped || msg == kMessageStopped;
    });
    control.setAcquiring(false);
    platform::pumpUntil([&stopped] { return stopped; }, kAcquisitionAnswerTimeout);
    QObject::disconnect(onMessage);
    return stopped;
}

}  // namespace zvhost
