#pragma once

#include "manager/devicewindow/commands/SavingTools.h"
#include "manager/devicewindow/events/EngineMessageRows.h"
#include "manager/devicewindow/events/ScheduleRelease.h"
#include "manager/devicewindow/events/StreamLoss.h"

#include <QString>

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// The window's answer to the engine's state changes, errors, notices, log lines and loop
// length: the tools it sets, the banners, the log, the device list's state column and the
// scheduler's hand-back.
class EngineEvents {
public:
    // Takes the whole window: an engine event may change its tools, banner, panes, alarm pane and timers.
    EngineEvents(FormPlotter& form, SavingTools& saving);

    void statusChange(std::int32_t statusLink_, std::int32_t status_);
    void infoError(std::int32_t error_, std::int32_t type_);
    void message(std::int32_t msg, std::int32_t value);
    void log(const QString& msg, std::int16_t debugMode);
    void debug(std::int32_t, std::int32_t) {}
    void durationLoop(std::int32_t duration);

    ScheduleRelease& scheduleRelease() { return schedule_; }
    const StreamLoss& streamLoss() const { return streamLoss_; }

private:
    using Reaction = void (EngineEvents::*)(std::int32_t);
    struct StatusRow {
        std::int32_t code;
        Reaction reaction;
    };
    static const StatusRow kStatusRows[];

    void linkError(std::int32_t status_);
    void linkLost();
    void idle(std::int32_t status_);
    void acquiring(std::int32_t status_);
    void savingOnBoth(std::int32_t status_);
    void savingOnInstrument(std::int32_t status_);
    void savingOnFile(std::int32_t status_);
    void readingEnded(std::int32_t status_);
    void downloadRunning(std::int32_t status_);
    void transmissionDetail(std::int32_t status_);
    void liveTransmission(std::int32_t status_);
    void liveStopped(std::int32_t status_);
    void transmissionResumed(std::int32_t status_);
    void alarmCountsChanged(std::int32_t status_);
    void recordingFiles(std::int32_t status_);
    void alarmFileExists(std::int32_t status_);
    void clockSet(std::int32_t status_);
    void beepAnswered(std::int32_t status_);

    void optionsCommandsAsFleet();
    void optionsCommandsOff();
    void advanceSiteNumber();
    void streamStopped();
    void streamBack();
    // Never inside another window's start of its live traces.
    void startLiveTraces();
    // The saving tools as a start offers them.
    void offerSaving();
    // Releases the saving tools when the engine acquires and records nothing; whether it did.
    bool releaseSavingWhenNothingRecords();
    // A notice's banner.
    void show(std::int32_t msg, const EngineMessageRows::Shown& shown);
    void saveFailed();
    // The stream has ended or the run is over: what the banner stood for ends with it.
    void runEnded();
    std::int32_t infoColour() const;
    std::int32_t errorColour() const;

    FormPlotter& form_;
    SavingTools& saving_;
    ScheduleRelease schedule_;
    StreamLoss streamLoss_;
    // From a lost link until the instrument reports a state again.
    bool linkLost_ = false;
    // From a stream that fell silent during an acquisition until it runs again or the acquisition ends.
    bool streamStopped_ = false;
};

}  // namespace devicewindow
