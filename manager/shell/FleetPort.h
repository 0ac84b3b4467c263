#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// The device windows as a whole.
class FleetPort {
public:
    virtual ~FleetPort() = default;

    // Starts or stops acquisition on the window of that serial; the empty serial means every
    // bound instrument window.
    virtual void setAcquisition(const QString& serial, bool start) = 0;

    // Sends a channel-group mask to the engine of the window of that serial.
    virtual void setKindOfChannels(const QString& serial, std::int32_t mask) = 0;

    // Hands a new data folder (ending in "/") to every bound instrument window that is not
    // acquiring.
    virtual void applyDataFolder(const QString& folder) = 0;

    // True when every bound, acquiring window with alarm levels has alarms ready to mail.
    virtual bool isAllAlarmsReady() = 0;
    virtual void resetAlarmCountersAll() = 0;
    // Enters or leaves full screen in every bound device window.
    virtual void setFullScreenAll(bool full) = 0;

    // The recording commands of the device windows; the empty serial means every bound
    // instrument window the command applies to.
    virtual void startSavingAll() = 0;
    virtual void startSavingOnDevice(const QString& serial, bool start, bool noWarning) = 0;
    virtual void startSavingOnFile(const QString& serial, bool on) = 0;
    virtual void setExportFileAll(bool on) = 0;
    virtual void setTransmittingToDisplay(const QString& serial, bool on) = 0;
    // Downloads site numFile from the instrument's memory, or aborts the running download.
    virtual void startDownload(const QString& serial, bool start, std::int32_t numFile) = 0;
    virtual void setRadio(const QString& serial, bool on) = 0;
    virtual void setClockAll() = 0;
    virtual void beepAll() = 0;
};

}  // namespace shell
