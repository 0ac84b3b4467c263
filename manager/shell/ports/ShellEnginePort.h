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
    // The live stream is recorded into a file on the PC.
    virtual bool savingOnFile() const = 0;
    // The recording into memory was running before the engine's recording joined it.
    virtual bool joinedRecording() const = 0;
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

    // The radio module linked (1 while none reported) and how many are active (at least 1).
    // The alarm thresholds by radio module (1 up; 0 or the radio off is the local table) and
    // channel. readThreshold and saveThreshold exchange them with the instrument before they
    // return; readThreshold is false when it could not.
    virtual std::int32_t moduleLinked() const = 0;
    virtual std::int32_t activeModules() const = 0;
    virtual bool radio() const = 0;
    virtual bool readThreshold(std::int16_t modulo) = 0;
    virtual void saveThreshold(std::int16_t modulo) = 0;
    virtual bool getAlarmActiveChannel(std::int16_t modulo, std::int16_t channel) const = 0;
    virtual void setAlarmActiveChannel(std::int16_t modulo, std::int16_t channel, bool active) = 0;
    // 1 counts continuously, 0 sums.
    virtual std::int16_t getAlarmMode(std::int16_t modulo, std::int16_t channel) const = 0;
    virtual void setAlarmMode(std::int16_t modulo, std::int16_t channel, std::int16_t mode) = 0;
    virtual std::int32_t getAlarmCount(std::int16_t modulo, std::int16_t channel) const = 0;
    virtual void setAlarmCount(std::int16_t modulo, std::int16_t channel, std::int32_t count) = 0;
    virtual std::int32_t getAlarmLevel(std::int16_t modulo, std::int16_t channel) const = 0;
    virtual void setAlarmLevel(std::int16_t modulo, std::int16_t channel, std::int32_t level) = 0;
    // The alarm levels the instrument has (0 none), and a fresh read of its alarm masks.
    virtual std::int32_t maxAlarms() const = 0;
    virtual void updateAlarmMask() = 0;
    // What the scheduler's steps use: the recording's folder parts and name, its length, the
    // instrument's clock and the text export.
    virtual QString pathFile() const = 0;
    virtual QString partPath() const = 0;
    virtual bool defaultName() const = 0;
    // The trace file being written.
    virtual QString nameTRC() const = 0;
    // Seconds, 0 for a free duration; loop 1 asks for the loop length (durationLoop).
    virtual void setDuration(std::int32_t duration, std::int32_t loop) = 0;
    // Sets the instrument's clock from the PC's.
    virtual void setLocalTime() = 0;
    // Exports the recording shown as text beside it; "", 0, -1 exports all of it.
    virtual std::int32_t exportTRC2DAT(const QString& fileName, double start, double length) = 0;
    // What the acquisition, recording and download commands use.
    virtual void setAcquiring(bool on) = 0;
    virtual void setSavingOnZelvark(bool on) = 0;
    virtual void setSavingOnFile(bool on) = 0;
    virtual void setTransmittingToDisplay(bool on) = 0;
    // Downloads that memory site (from 1) into a new trace file.
    virtual void startDownload(std::int16_t numFile) = 0;
    virtual void setKindOfChannels(std::int16_t mask) = 0;
    virtual void setRadio(bool on) = 0;
    virtual QString alias() const = 0;
    virtual void setAlias(const QString& alias) = 0;
};

}  // namespace shell
