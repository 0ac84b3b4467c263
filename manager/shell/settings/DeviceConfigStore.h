#pragma once

#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/settings/DeviceControlValues.h"

#include <QString>

#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace shell {

class LogSink;
class MainFramePort;
class MessageTable;
struct IniSettings;

// One configuration slot per device window, each stored in "Config <key>.config" in the
// settings' configuration folder. A window binds to a slot by its instrument's serial or its
// recording's file name, stamps it from its control, and saves it when it closes.
class DeviceConfigStore {
public:
    // settings gives the configuration folder and the options' display colours.
    DeviceConfigStore(const IniSettings& settings, const MessageTable& messages, LogSink& log, const platform::Clock& clock,
        const MainFramePort& mainFrame);

    // count slots, all with defaults.
    void allocDeviceConfigs(qint16 count);
    void setDeviceConfigDefaults(DeviceConfig& config) const;
    // The slot for an instrument, -1 when every slot is open. A slot bound to an open window
    // is returned as it stands; otherwise it gets a valid stored file or defaults, which take
    // the options' alarm mail while the options have e-mail on.
    qint16 findDeviceConfig(const QString& serial);
    // Whether the last findDeviceConfig gave that slot defaults, no record being stored for its
    // key: the names then come from what the slot is bound to, not from the defaults.
    bool hasDefaultsOnly(qint16 slot) const;
    // findDeviceConfig with the file-name part of the recording's path.
    qint16 findFileConfig(const QString& path);
    void fillDeviceConfig(qint16 slot, const DeviceControlValues& values, bool isFile);
    // The alarm-mail block of a record as the options have it: e-mail on, the minutes between
    // e-mails, the events per e-mail and the event count.
    static void copyMailOptions(DeviceConfigBlock3& block, const IniSettings& settings);
    // The alarm-pane bit and the split line of a binding: 0.7 with alarm levels, else 1.0.
    static void stampAlarmPane(DeviceConfig& config, bool hasAlarms);
    // A file that cannot be read leaves a record that is not valid.
    void readDeviceConfig(DeviceConfig& config, const QString& path);
    // False, after logging why, when the file could not be written; the old file then stays.
    bool saveDeviceConfig(const DeviceConfig& config);
    // Clears the in-use and open flags of every in-use slot with exactly that serial.
    void releaseDeviceConfig(const QString& serial);

    int slotCount() const { return static_cast<int>(slots_.size()); }
    DeviceConfig& slot(int index) { return slots_.at(static_cast<std::size_t>(index)); }
    const DeviceConfig& slot(int index) const { return slots_.at(static_cast<std::size_t>(index)); }

    // Trimmed, every "/" as "-".
    static QString deviceKey(const QString& serial);
    // The text after the last "/" or "\", trimmed.
    static QString fileKey(const QString& path);
    // "Config <key>.config" in the configuration folder. A key that is not safe as a file name
    // is cleaned and its name gets a short hash of the key, so that keys cleaning alike do not
    // share a file. Empty when it would not lie under that folder.
    QString configFilePath(const QString& key) const;

private:
    // The valid record stored for that key, or nothing.
    std::optional<DeviceConfig> storedConfig(const QString& key);
    int slotWithKey(const QString& key) const;
    int firstClosedSlot() const;
    std::int64_t lastUseNow() const;

    const IniSettings& settings_;
    const MessageTable& messages_;
    LogSink& log_;
    const platform::Clock& clock_;
    const MainFramePort& mainFrame_;
    std::vector<DeviceConfig> slots_;
    std::vector<bool> defaultsOnly_;
};

}  // namespace shell
