#pragma once

#include "manager/shell/ports/ShellEnginePort.h"
#include "shared/AlarmSettingsBlock.h"
#include "shared/DevicesInfoLink.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace devicewindow {

// The device window's engine control: the members it calls and the events it handles, besides
// those the shell calls. In production one IOZelvark per window stands behind it; tests script
// a fake.
class WindowEnginePort : public QObject, public shell::ShellEnginePort {
    Q_OBJECT

public:
    using QObject::QObject;
    ~WindowEnginePort() override = default;

    virtual void getDevicesInfoLink(shared::DevicesInfoLink& infoLink) = 0;
    virtual std::int32_t Open(const QString& serial, std::int32_t handle) = 0;
    // Selects an existing recording for the next Open; false when it is missing.
    virtual bool setFileNameTRC(const QString& pathTRC, const QString& nameTRC) = 0;
    virtual void setProgram(std::int32_t prog, std::int32_t second) = 0;
    virtual void setVersion(std::int16_t major, std::int16_t minor, std::int16_t revision, std::int16_t last) = 0;

    virtual void setSite(const QString& site) = 0;
    virtual QString code() const = 0;
    virtual QString group() const = 0;
    virtual void setInfoAlarmToSend(const shared::AlarmSettingsBlock& block) = 0;
    virtual void setPathFile(const QString& path) = 0;
    virtual void setDefaultName(bool on) = 0;
    virtual std::int16_t device() const = 0;
    virtual std::int32_t channels() const = 0;
    // The bit mask of the channel groups recorded.
    virtual std::int16_t kindOfChannels() const = 0;
    virtual std::int32_t currentSamples() const = 0;
    virtual double totalLengthTime() const = 0;
    // Seconds of samples the recording lost.
    virtual double lostTime() const = 0;
    // The clock time of a position in seconds from the recording's start, with tenths.
    virtual QString getTimeFromStart(double seconds) const = 0;
    // The engine's absolute time of a position in seconds from the recording's start.
    virtual double getAbsoluteTime(double relativeTime) const = 0;
    // Replays a window of the recording as pages; start counts from the recording's start in
    // a file, else it is an absolute time.
    virtual void plotTraceFrame(double start, double len) = 0;
    // The inverse of getAbsoluteTime; the date and the weekday (0 Sunday) of a position.
    virtual double getRelativeTime(double absoluteTime) const = 0;
    virtual QString getDateFromStart(double seconds) const = 0;
    virtual std::int16_t getDayOfWeekFromStart(double seconds) const = 0;

    // The alarm mask of a module and the alarms counted per channel.
    virtual std::int32_t getAlarmMask(std::int16_t modulo) const = 0;
    virtual std::int16_t getCurrentAlarms(std::int16_t channel) const = 0;
    // Replays the stored alarms of a page as alarmReady events with index -1, one by one, each
    // waiting for endPlotAlarm.
    virtual void plotAlarmFrame(double start, double len, double step) = 0;

    virtual std::int32_t samplesForPage() const = 0;
    virtual void setSamplesForPage(std::int32_t samples) = 0;
    virtual std::int32_t read2Plot(std::int32_t trace) const = 0;
    virtual std::int32_t plot2Read(std::int32_t kind) const = 0;
    virtual std::int32_t sizeSlot() const = 0;
    // Copies at most capacity floats of the page that point names.
    virtual bool getSamples(std::int32_t channel, std::int32_t point, float* array, std::int32_t capacity) = 0;

    virtual bool readyToExit() const = 0;

    // Its four remote keys.
    virtual void ButtonDown() = 0;
    virtual void ButtonUp() = 0;
    virtual void ButtonLeft() = 0;
    virtual void ButtonRight() = 0;

signals:
    void durationLoop(qint32 duration);
    void infoError(qint32 error_, qint32 type_);
    void traceReady(qint32 channel, qint32 point);
    void statusChange(qint32 statusLink_, qint32 status_);
    void debugEvent(qint32 wParam, qint32 lParam);
    void importFileStatus(qint32 status, qint32 data);
    void sendMailReady(qint32 evento, double alarms);
    void alarmReady(qint32 index, qint16 modulo, qint16 channel, double start, double leng, double total, double peak);
    void exportFileStatus(qint32 status, qint32 data);
    void plotFileStatus(qint32 status, qint32 data);
    void synchronizeFileStatus(qint32 status, qint32 data);
    void message(qint32 msg, qint32 value);
    void log(const QString& msg, qint16 debugMode);
};

}  // namespace devicewindow
