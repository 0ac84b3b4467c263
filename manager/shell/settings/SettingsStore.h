#pragma once

#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/settings/OldSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace shell {

class FleetPort;
class LogSink;
class MainFramePort;
class MessageTable;
class OptionsPort;
class ScreenInfo;

// The program-wide settings: read once at start-up from the file the per-user registry value
// names (or the program folder), converted from the two earlier layouts, defaulted when no
// valid file exists, and saved once at shutdown. A file is parsed into a scratch record and
// adopted only when it is valid, so a rejected file leaves nothing behind.
class SettingsStore {
public:
    struct Ports {
        MainFramePort& mainFrame;
        FleetPort& fleet;
        OptionsPort& options;
        const ScreenInfo& screen;
    };

    static inline const QString kFileName = QStringLiteral("ZelvarkManager.ini");

    // baseFolder is the program folder; busy is the owner's flag of start-up and openings in
    // progress, while which the options dialog and the toolbar are left alone.
    SettingsStore(const QString& baseFolder, const MessageTable& messages, LogSink& log, const bool& busy, Ports ports);

    IniSettings& settings() { return settings_; }
    const IniSettings& settings() const { return settings_; }

    void loadSettings();
    void readSettingsFile(const QString& path);
    // The file's first Integer; -1 when the path is empty or the file is missing or unreadable.
    static qint16 readSettingsVersion(const QString& path);
    // True when the whole record of that layout is in the file's bytes and its first and last
    // Integers equal the layout. Layout 3 is then adopted; layouts 1 and 2 wait for
    // convertOldSettings.
    bool readSettingsRecord(int layout, const QByteArray& bytes);
    // Writes the record to the file its settingsPath names (path when that is empty). The
    // registry value follows only a file that moved, and only once the file is in place.
    bool saveSettings(const QString& path);
    // The last save failed; saveError() then says why, as the log line does.
    bool saveFailed() const { return !saveError_.isEmpty(); }
    const QString& saveError() const { return saveError_; }
    // The file the next save would write.
    QString saveTarget(const QString& path) const;
    // One line for each place the program keeps its files in that cannot be written: the
    // settings file, the configuration folder and the data folder. Empty when all can.
    QStringList unusableStorage() const;
    // Saves write the window places as they were read, whatever the windows did meanwhile
    // (a run that nobody sees must not move the next one). Set before loading.
    void setKeepWindowPlaces(bool keep) { keepWindowPlaces_ = keep; }
    bool keepsWindowPlaces() const { return keepWindowPlaces_; }
    void resetSettings();
    void setSettingsDefaults();
    // True when the folder exists afterwards; otherwise the settings keep their folders.
    bool setConfigFolder(const QString& base);
    // Defaults, then what the layout-1 or layout-2 record last read carries.
    void convertOldSettings(int layout);
    void refreshAfterLoad();
    // The settings half of choosing a data folder; the fleet's setDataFolder hands it to the
    // windows. A folder that cannot be made leaves the settings as they were and writes one log
    // line; the result is then the system's error number, else 0.
    int setDataFolder(const QString& folder);

    std::int32_t getEventsPerMail() const { return settings_.eventsPerMail; }

    const QString& settingsFilePath() const { return settingsFilePath_; }
    bool firstRun() const { return firstRun_; }
    bool settingsLoaded() const { return settingsLoaded_; }
    const QString& logFolder() const { return logFolder_; }
    const QString& allAlarmsFile() const { return allAlarmsFile_; }

private:
    QString programFolder() const;
    QString defaultSettingsFilePath() const;
    QString filesFolder() const;
    // The folder below base, made when missing; empty when it still does not exist.
    static QString subfolder(const QString& base, const QString& name);
    void setWindowDefaults();
    void windowDefaults(IniSettings& s) const;
    // A place an unattended first run left unset takes this screen's default.
    void placeUnsetWindows();
    void setMailAndAlertDefaults();
    void deriveFolders();
    void convertFolders(const OldSettings& old);
    void convertMailAndAlert(const OldSettings& old);

    const QString baseFolder_;
    const MessageTable& messages_;
    LogSink& log_;
    const bool& busy_;
    Ports ports_;
    IniSettings settings_;
    std::optional<OldSettings> oldRecord_;
    QString settingsFilePath_;
    bool firstRun_ = false;
    bool settingsLoaded_ = false;
    QString logFolder_;
    QString allAlarmsFile_;
    QString saveError_;
    bool keepWindowPlaces_ = false;
    std::optional<std::array<FormGeometry, 9>> keptPlaces_;
};

}  // namespace shell
