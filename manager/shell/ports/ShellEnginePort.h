#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// The device control of a device window, as the shell and its neighbours call it; production
// forwards to the window's IOZelvark.
class ShellEnginePort {
public:
    virtual ~ShellEnginePort() = default;

    virtual QString serialNumber() const = 0;
    virtual bool acquiring() const = 0;
    virtual std::int32_t statusLink() const = 0;
    virtual bool savingOnZelvark() const = 0;
    virtual bool transmittingToDisplay() const = 0;
    virtual std::int32_t siteNumber() const = 0;
    virtual std::int32_t siteNumberTotal() const = 0;
    virtual std::int32_t frequency() = 0;
    virtual std::int32_t duration() const = 0;
    // The instrument's site text, blank-padded.
    virtual QString site() const = 0;
    // The sampling rate in Hz and the memory site, from 1, of the next recording.
    virtual void setFrequency(std::int32_t hz) = 0;
    virtual void setSiteNumber(std::int32_t site) = 0;
    virtual bool saving() const = 0;
    virtual void setSaving(bool on) = 0;
    virtual bool exportTrace() const = 0;
    virtual void setExportTrace(bool on) = 0;

    // 2 stops whatever transfer runs.
    virtual std::int32_t aborting(std::int32_t type) = 0;
    // Release a worker that waits for its page or alarm to be taken.
    virtual void endPlotTraces() = 0;
    virtual void endPlotAlarm() = 0;
    virtual bool Close() = 0;
    virtual bool readyToClose() const = 0;
    virtual void debug() = 0;
    // Has the instrument beep; the control reports the command sent.
    virtual void beep() = 0;
    // Empties the instrument's all-alarms file.
    virtual void clearAllAlarmsFile() = 0;

    // The alarm bookkeeping across windows: the radio module the instrument is linked as, the
    // alarm levels it has (0 none), whether it is in radio mode, the trace file being written
    // or replayed, and a fresh read of the alarm masks from the instrument.
    virtual std::int32_t moduleLinked() const = 0;
    virtual std::int32_t maxAlarms() const = 0;
    virtual bool radio() const = 0;
    virtual QString nameTRC() const = 0;
    virtual void updateAlarmMask() = 0;
};

}  // namespace shell
