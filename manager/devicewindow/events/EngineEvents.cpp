#include "manager/devicewindow/events/EngineEvents.h"

#include "iozelvark/CodeSets.h"

#include "manager/devicewindow/events/EngineMessageRows.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/alarms/AlarmPointer.h"
#include "manager/devicewindow/events/ErrorNames.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/window/WindowIdentity.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/devicewindow/window/WindowTimers.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/ports/OptionsPort.h"
#include "manager/shell/tools/ToolSet.h"
#include "platform/sync/NestedWaits.h"

#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace devicewindow {

namespace {

using iozelvark::LinkErrorDetail;
using iozelvark::LinkStatusCode;
using iozelvark::numberOf;

constexpr std::int32_t kStartFailed = numberOf(LinkErrorDetail::StartNotConfirmed);
constexpr std::int32_t kStoppedWithError = numberOf(LinkErrorDetail::StoppedWithError);
constexpr std::int32_t kLinkLost = numberOf(LinkErrorDetail::LinkLost);
// States that only an answering instrument reports.
constexpr std::int32_t kAnsweringStates[] = {numberOf(LinkStatusCode::AcquiringNotSaving),
    numberOf(LinkStatusCode::SavingOnDeviceAndFile), numberOf(LinkStatusCode::SavingOnDeviceOnly),
    numberOf(LinkStatusCode::SavingOnFileOnly), numberOf(LinkStatusCode::PagesToHost),
    numberOf(LinkStatusCode::ClockCommitted), numberOf(LinkStatusCode::Beep), numberOf(LinkStatusCode::Synchronising)};
constexpr int kReadyEntry = 186;
const QString kStreamStopped = QStringLiteral("Stream stopped");
const QString kLinkLostText = QStringLiteral("Link lost!");
// States that end a Save's wait for the instrument: recording, or catching up on the recording.
constexpr std::int32_t kRecordingStates[] = {numberOf(LinkStatusCode::SavingOnDeviceAndFile),
    numberOf(LinkStatusCode::SavingOnDeviceOnly), numberOf(LinkStatusCode::SavingOnFileOnly),
    numberOf(LinkStatusCode::Synchronising)};
constexpr std::int32_t kReadySeconds = 5;
constexpr std::int32_t kBeepSeconds = 1;
constexpr std::int32_t kSaveFailed = numberOf(iozelvark::EngineMessageCode::SavingFailed);
constexpr std::int32_t kDataError = numberOf(iozelvark::DeviceErrorCode::WrongReply);
// Starts of live traces waiting for their link threads on the GUI thread, any window's.
int liveStartsUnderWay = 0;

}  // namespace

EngineEvents::EngineEvents(FormPlotter& form, SavingTools& saving)
    : form_(form),
      saving_(saving),
      schedule_(form.state(), form.context().schedule, form.context().bridge,
          [&form](const QString& text) { form.addLogLine(text); }),
      streamLoss_(form.engine(), form.banner(), form.context().timing.bannerSecond,
          {[&form] { return form.pages().framesOffered(); },
              [this] { return static_cast<std::uint32_t>(errorColour()); },
              [&form](const QString& text) { form.addLogLine(text); }})
{
}

// By code; codes not listed change nothing beyond the device list.
const EngineEvents::StatusRow EngineEvents::kStatusRows[] = {
    {1, &EngineEvents::linkError},
    {2, &EngineEvents::idle},
    {5, &EngineEvents::acquiring},
    {6, &EngineEvents::savingOnBoth},
    {7, &EngineEvents::savingOnInstrument},
    {8, &EngineEvents::savingOnFile},
    {9, &EngineEvents::readingEnded},
    {10, &EngineEvents::downloadRunning},
    {12, &EngineEvents::transmissionDetail},
    {13, &EngineEvents::liveTransmission},
    {14, &EngineEvents::liveStopped},
    {15, &EngineEvents::transmissionResumed},
    {16, &EngineEvents::alarmCountsChanged},
    {21, &EngineEvents::recordingFiles},
    {22, &EngineEvents::alarmFileExists},
    {23, &EngineEvents::clockSet},
    {24, &EngineEvents::beepAnswered},
};

void EngineEvents::statusChange(std::int32_t statusLink_, std::int32_t status_)
{
    form_.context().deviceList.setStatus(form_.state().windowKey, statusLink_, QStringLiteral("-2"));
    if (std::ranges::find(kAnsweringStates, statusLink_) != std::end(kAnsweringStates)) {
        linkLost_ = false;
        form_.banner().releaseStanding(kLinkLostText);
    }
    if (std::ranges::find(kRecordingStates, statusLink_) != std::end(kRecordingStates))
        form_.banner().endWait();
    for (const StatusRow& row : kStatusRows) {
        if (row.code == statusLink_) {
            (this->*row.reaction)(status_);
            return;
        }
    }
}

void EngineEvents::linkError(std::int32_t status_)
{
    runEnded();
    if (status_ == kStartFailed) {
        form_.checkButton();
        form_.setPressedQuietly(QStringLiteral("ID_Acquire"), false);
    } else if (status_ == kStoppedWithError) {
        form_.checkButton();
    } else if (status_ == kLinkLost) {
        linkLost();
    }
}

// The engine has ended acquisition and live view; the tools follow its state, and the banner
// keeps saying why until the instrument answers again.
void EngineEvents::linkLost()
{
    linkLost_ = true;
    form_.alarms().pointer().dismiss();
    form_.banner().setStanding(kLinkLostText, static_cast<std::uint32_t>(errorColour()));
    form_.setPressedQuietly(QStringLiteral("ID_Save"), false);
    form_.checkButton();
    optionsCommandsAsFleet();
}

// A transfer's end or a lost link stays on the banner rather than give way to "Ready".
void EngineEvents::idle(std::int32_t)
{
    runEnded();
    streamStopped_ = false;
    // The run has ended: the alarm popup's times are no longer the present's.
    form_.alarms().pointer().dismiss();
    const InfoBanner& banner = form_.banner();
    if (!banner.holdsOverReady() && !banner.hasStanding())
        form_.setInfoLabel(form_.context().messages.message(kReadyEntry), infoColour(), kReadySeconds);
    form_.checkButton();
    optionsCommandsAsFleet();
}

void EngineEvents::acquiring(std::int32_t status_)
{
    if (status_ == 0) {
        startLiveTraces();
        offerSaving();
        // A start that undoes a failed Save can run ahead of the window, which then sees its
        // stop while the engine acquires again and keeps Save pressed.
        releaseSavingWhenNothingRecords();
        form_.checkButton();
    }
    form_.tools().tool(QStringLiteral("ID_FileName")).setCaption(QStringLiteral(" "));
    form_.tools().tool(QStringLiteral("ID_Explorer")).setToolTip(saving_.recordingFolder());
    optionsCommandsOff();
}

// Instruments that start acquiring together report it within a moment: a window's start that
// came inside another's wait for its link thread would hold that one until it returned, and the
// next would come inside it, a dozen deep. It waits instead until no start is under way, and then
// starts if the instrument still acquires with its live traces offered (a recording into its
// memory alone takes them away).
void EngineEvents::startLiveTraces()
{
    if (liveStartsUnderWay > 0) {
        platform::NestedWaits::whenWorkWaitsEnd(form_, [this] {
            if (form_.engine().acquiring() && form_.tools().tool(QStringLiteral("ID_ViewTraces")).isEnabled())
                startLiveTraces();
        });
        return;
    }
    const QScopedValueRollback<int> underWay(liveStartsUnderWay, liveStartsUnderWay + 1);
    form_.engine().setTransmittingToDisplay(true);
}

void EngineEvents::offerSaving()
{
    shell::ToolSet& tools = form_.tools();
    for (const char* key : {"ID_ViewTraces", "ID_Save", "ID_SaveOnZelvark", "ID_SaveOnFile", "ID_ExpFile"})
        tools.tool(QString::fromLatin1(key)).setEnabled(true);
}

void EngineEvents::savingOnBoth(std::int32_t status_)
{
    constexpr std::int32_t kResumed = 2;
    if (status_ == 0 || status_ == kResumed) {
        saving_.showSaving({"ID_Save", "ID_SaveOnFile", "ID_SaveOnZelvark"}, status_ == 0);
        saving_.showRecordingFile();
        if (status_ == 0 && form_.state().withAlarms)
            form_.alarms().startAlarms();
    }
    optionsCommandsOff();
}

void EngineEvents::savingOnInstrument(std::int32_t status_)
{
    if (status_ == 0) {
        saving_.showSaving({"ID_Save", "ID_SaveOnZelvark"}, false);
        if ((schedule_.entryFlags() & ScheduleRelease::kCloseWhileSaving) != 0)
            schedule_.release();
    }
    optionsCommandsOff();
}

void EngineEvents::savingOnFile(std::int32_t status_)
{
    if (status_ == 0) {
        saving_.showSaving({"ID_Save", "ID_SaveOnFile"}, false);
        saving_.showRecordingFile();
    }
    optionsCommandsOff();
}

void EngineEvents::readingEnded(std::int32_t)
{
    runEnded();
    form_.timers().TimerSeconds.stop();
    // An instrument that stopped answering has moved on to nothing.
    if (!linkLost_)
        advanceSiteNumber();
    form_.setPressedQuietly(QStringLiteral("ID_Save"), false);
    // Without the stream there is nothing to save until acquisition starts again.
    form_.tools().tool(QStringLiteral("ID_Save")).setEnabled(false);
    form_.checkButton();
    if (form_.engine().acquiring())
        streamStopped();
    optionsCommandsAsFleet();
}

// The instrument goes on acquiring without its stream: live traces or a new start take it up.
void EngineEvents::streamStopped()
{
    streamStopped_ = true;
    form_.banner().setUntilNext(kStreamStopped, static_cast<std::uint32_t>(errorColour()));
    form_.addLogLine(kStreamStopped + QStringLiteral(": the instrument goes on acquiring"));
}

// The same acquisition streams again: the window looks as after a start, its clock at the
// instrument's time, and saving follows what the instrument still does.
void EngineEvents::streamBack()
{
    streamStopped_ = false;
    form_.banner().withdraw(kStreamStopped);
    WindowEnginePort& engine = form_.engine();
    if (const std::int32_t frequency = engine.frequency(); frequency > 0)
        form_.state().alarmsCurrentTime = static_cast<double>(engine.currentSamples()) / frequency;
    form_.timers().TimerSeconds.start();
    if (engine.savingOnZelvark())
        saving_.showSaving({"ID_Save", "ID_SaveOnZelvark"}, false);
    else
        offerSaving();
    form_.checkButton();
    optionsCommandsOff();
}

// The list's own change handling applies the next site, as the operator's choice would.
void EngineEvents::advanceSiteNumber()
{
    const QString key = QStringLiteral("ID_SiteNumber");
    const shell::Tool& sites = form_.tools().tool(key);
    const int index = sites.index();
    form_.tools().setComboIndex(key, index + 1 == sites.entries().size() ? 0 : index + 1);
}

void EngineEvents::downloadRunning(std::int32_t)
{
    form_.state().downloading = true;
    form_.checkButton();
}

void EngineEvents::transmissionDetail(std::int32_t status_)
{
    form_.context().log.addDebugLine(QStringLiteral("LINK_TRANSMITTING: %1").arg(status_));
}

void EngineEvents::liveTransmission(std::int32_t status_)
{
    form_.reserveSampleBuffer(form_.engine().sizeSlot());
    // The stream also starts at the end of a catch-up whose live view was off: the tool
    // follows the pages, not the stream.
    if (status_ == 1 && form_.engine().transmittingToDisplay()) {
        form_.setPressedQuietly(QStringLiteral("ID_ViewTraces"), true);
        form_.state().startViewTraces = -1;
        form_.state().isCurrentTime = true;
        if (streamStopped_ && form_.engine().acquiring())
            streamBack();
    }
}

void EngineEvents::liveStopped(std::int32_t)
{
    form_.setPressedQuietly(QStringLiteral("ID_ViewTraces"), false);
}

void EngineEvents::transmissionResumed(std::int32_t status_)
{
    const std::int32_t frequency = form_.engine().frequency();
    if (frequency > 0)
        form_.state().alarmsCurrentTime = static_cast<double>(status_) / frequency + 1;
}

void EngineEvents::alarmCountsChanged(std::int32_t)
{
    form_.alarms().updateAlarmCounters();
}

void EngineEvents::recordingFiles(std::int32_t status_)
{
    if (status_ == 0)
        form_.tools().tool(QStringLiteral("ID_FileName")).setCaption(form_.engine().nameTRC());
    else if (status_ == 1)
        form_.alarms().clearPlotAlarm();
}

void EngineEvents::alarmFileExists(std::int32_t status_)
{
    form_.alarms().clearPlotAlarm();
    if (status_ == 1)
        form_.alarms().presentTime();
}

void EngineEvents::clockSet(std::int32_t)
{
    form_.tools().tool(QStringLiteral("ID_SetClock")).setEnabled(true);
    schedule_.release();
}

void EngineEvents::beepAnswered(std::int32_t status_)
{
    if (status_ != 1)
        return;
    form_.setInfoLabel(QStringLiteral("Beep!"), infoColour(), kBeepSeconds);
    // An instrument the link list does not hold has no row to show it.
    if (form_.state().indexInfoLink >= 0)
        form_.context().deviceList.toDoBeep(form_.state().indexInfoLink + 1);
}

void EngineEvents::infoError(std::int32_t error_, std::int32_t type_)
{
    WindowState& state = form_.state();
    state.errorNumber = error_;
    state.errorDescription = ErrorNames::describe(error_, type_);
    if (state.errorNumber != 0)
        form_.addLogLine(QStringLiteral("Error: %1 => %2").arg(state.errorNumber).arg(state.errorDescription));
    if (error_ == kDataError && form_.engine().acquiring())
        streamLoss_.framesDropped();
}

void EngineEvents::message(std::int32_t msg, std::int32_t value)
{
    if (form_.state().indexDeviceConfig == -1)
        return;
    const auto shown = EngineMessageRows::shown(msg, value, form_.context().messages);
    if (!shown)
        return;
    show(msg, *shown);
    if (!shown->log.isEmpty())
        form_.addLogLine(shown->log);
    if (msg == kSaveFailed)
        saveFailed();
}

// A failure ends what the window waited for. A failed Save stays in sight for its whole time:
// the restart that may follow it, ending the memory recording it began, says its states in
// the log alone.
void EngineEvents::show(std::int32_t msg, const EngineMessageRows::Shown& shown)
{
    InfoBanner& banner = form_.banner();
    if (shown.error)
        banner.endWait();
    if (msg == kSaveFailed)
        banner.setOverStates(shown.banner, static_cast<std::uint32_t>(errorColour()), shown.seconds);
    else if (shown.error || !banner.holdsOverStates())
        form_.setInfoLabel(shown.banner, shown.error ? errorColour() : infoColour(), shown.seconds);
}

// A Save that failed and left the instrument acquiring with nothing recorded: the window is
// back as acquiring, its Save offered again and the live view as the engine keeps it.
void EngineEvents::saveFailed()
{
    if (!releaseSavingWhenNothingRecords())
        return;
    offerSaving();
    form_.checkButton();
}

// The engine's state, not the event's, as the window may see an event after the engine moved on.
bool EngineEvents::releaseSavingWhenNothingRecords()
{
    const WindowEnginePort& engine = form_.engine();
    if (!engine.acquiring() || engine.saving() || engine.savingOnZelvark())
        return false;
    for (const char* key : {"ID_Save", "ID_SaveOnFile", "ID_SaveOnZelvark"})
        form_.setPressedQuietly(QString::fromLatin1(key), false);
    return true;
}

void EngineEvents::runEnded()
{
    streamLoss_.streamEnded();
    form_.banner().endWait();
}

void EngineEvents::log(const QString& msg, std::int16_t debugMode)
{
    const QString line = WindowIdentity::logLine(form_.state().windowKey, msg);
    if (debugMode == 0)
        form_.context().log.addLogLine(line);
    else
        form_.context().log.addDebugLine(line);
}

void EngineEvents::durationLoop(std::int32_t duration)
{
    form_.state().freeTimeLoop = duration;
    form_.updateDurationTool();
}

void EngineEvents::optionsCommandsAsFleet()
{
    form_.context().options.enabledCommand(form_.context().isNoWindowAcquiring());
}

void EngineEvents::optionsCommandsOff()
{
    form_.context().options.enabledCommand(false);
}

std::int32_t EngineEvents::infoColour() const
{
    return form_.deviceConfig().block2.display.infoColour;
}

std::int32_t EngineEvents::errorColour() const
{
    return form_.deviceConfig().block3.display.errorColour;
}

}  // namespace devicewindow
