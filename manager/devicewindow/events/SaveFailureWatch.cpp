#include "manager/devicewindow/events/SaveFailureWatch.h"

#include "iozelvark/CodeSets.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"

#include <utility>

namespace devicewindow {

namespace {

constexpr qint32 kSaveFailedMessage = iozelvark::numberOf(iozelvark::EngineMessageCode::SavingFailed);
// How the engine logs the reason of a Save that did not begin, before it reports the failure.
const QString kSaveFailureReasonPrefix = QStringLiteral("Save failed: ");

}  // namespace

SaveFailureWatch::SaveFailureWatch(WindowEnginePort& engine)
{
    QObject::connect(&engine, &WindowEnginePort::log, &context_, [this](const QString& msg, qint16) { noteLogLine(msg); });
    QObject::connect(&engine, &WindowEnginePort::message, &context_, [this](qint32 msg, qint32) { noteMessage(msg); });
}

void SaveFailureWatch::noteLogLine(const QString& line)
{
    if (line.startsWith(kSaveFailureReasonPrefix))
        reason_ = line.mid(kSaveFailureReasonPrefix.size());
}

void SaveFailureWatch::noteMessage(qint32 msg)
{
    if (msg != kSaveFailedMessage)
        return;
    seen_.count += 1;
    seen_.lastReason = std::exchange(reason_, QString());
}

}  // namespace devicewindow
