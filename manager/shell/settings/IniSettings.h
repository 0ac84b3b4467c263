#pragma once
// The program-wide settings, layout 3 of "ZelvarkManager.ini". Fields stand in file order;
// folders use "/" and end with "/".

#include "manager/shell/settings/DisplaySettings.h"
#include "manager/shell/windows/FormGeometry.h"

#include <QString>
#include <QStringList>

#include <array>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace shell {

// A folder and a file name, stored as two texts.
struct PathEntry {
    QString folder;
    QString file;

    QString fullPath() const { return folder + file; }
    bool operator==(const PathEntry&) const = default;
};

// A verification code as digit pairs.
using MailCodeDigits = std::array<std::uint8_t, 16>;

struct IniSettings {
    static constexpr std::int16_t kLayout = 3;

    // Head.
    std::int16_t version = 0;
    std::int32_t fileNameFlags = 0;
    std::int32_t reservedLong = 0;
    std::int16_t reservedInteger = 0;
    std::int32_t logFlags = 0;
    std::int16_t applicationState = 0;

    // Folders.
    std::int16_t foldersVersion = 0;
    PathEntry settingsPath;
    PathEntry languagePath;
    PathEntry tracePath;
    PathEntry alarmPath;
    PathEntry allAlarmsPath;
    PathEntry snapshotPath;
    std::int16_t alarmSameAsTrace = 0;
    PathEntry configPath;
    PathEntry reservedPath;
    PathEntry logPath;
    PathEntry schedulesPath;
    std::int16_t foldersReserved = 0;

    // Windows.
    std::int16_t windowsVersion = 0;
    FormGeometry mainWindow{};
    FormGeometry linkWindow{};
    FormGeometry logWindow{};
    FormGeometry msgWindow{};
    FormGeometry optionsWindow{};
    FormGeometry scheduleWindow{};
    FormGeometry setAlarmWindow{};
    FormGeometry alertWindow{};
    FormGeometry reservedWindow{};

    // Recent files.
    std::int16_t recentVersion = 0;
    std::int16_t recentFileCount = 0;
    std::int32_t recentFilesLowerBound = 0;
    QStringList recentFiles;

    // E-mail.
    std::int16_t mailVersion = 0;
    std::int16_t mailEnabled = 0;
    MailCodeDigits mailCode{};
    MailCodeDigits mailCodeEntered{};
    QString smtpServer;
    QString mailFrom;
    QString mailTo;
    QString mailCc;
    QString mailBcc;
    QString mailSubject;
    std::int32_t mailFlags = 0;
    // Bits of mailFlags: a carbon copy; mail every mailInterval minutes or every eventsPerMail
    // events; only once every alarming device has alarmed; the all-alarms file in the body,
    // attached; pictures of the windows attached.
    static constexpr std::int32_t kMailCarbonCopy = 2;
    static constexpr std::int32_t kMailByInterval = 4;
    static constexpr std::int32_t kMailByEvents = 8;
    static constexpr std::int32_t kMailOnlyAllAlerted = 16;
    static constexpr std::int32_t kMailAlarmsInBody = 32;
    static constexpr std::int32_t kMailAlarmsAttached = 64;
    static constexpr std::int32_t kMailAlarmsAsPicture = 128;
    bool isMailCarbonCopy() const { return hasMailFlag(kMailCarbonCopy); }
    bool isMailByInterval() const { return hasMailFlag(kMailByInterval); }
    bool isMailByEvents() const { return hasMailFlag(kMailByEvents); }
    bool isMailOnlyAllAlerted() const { return hasMailFlag(kMailOnlyAllAlerted); }
    bool isMailAlarmsInBody() const { return hasMailFlag(kMailAlarmsInBody); }
    bool isMailAlarmsAttached() const { return hasMailFlag(kMailAlarmsAttached); }
    bool isMailAlarmsAsPicture() const { return hasMailFlag(kMailAlarmsAsPicture); }
    bool hasMailFlag(std::int32_t bit) const { return (mailFlags & bit) != 0; }
    std::int32_t mailReserved = 0;
    std::int32_t mailInterval = 0;
    std::int32_t eventsPerMail = 0;
    std::int32_t mailEventCount = 0;

    // Alerts.
    std::int16_t alertVersion = 0;
    std::int16_t alertEnabled = 0;
    std::int16_t alertReserved1 = 0;
    std::int16_t alertReserved2 = 0;
    std::int16_t alertBoxEnabled = 0;
    std::int16_t alertReserved3 = 0;
    std::int16_t alertWindowEnabled = 0;
    std::int16_t multipleAlarmsEnabled = 0;
    std::int32_t multipleAlarmsCount = 0;
    std::int16_t alertAutoStop = 0;
    std::int32_t alertStopSeconds = 0;
    std::int32_t alertBoxPort = 0;
    std::array<std::int32_t, 3> alertReserved{};

    // Tail.
    DisplaySettings display;
    std::int16_t versionCheck = 0;
};

// The nine window places of a record, in file order; const when the record is.
template <typename Settings>
    requires std::same_as<std::remove_const_t<Settings>, IniSettings>
auto windowPlaces(Settings& s)
{
    return std::array{&s.mainWindow, &s.linkWindow, &s.logWindow, &s.msgWindow, &s.optionsWindow, &s.scheduleWindow,
        &s.setAlarmWindow, &s.alertWindow, &s.reservedWindow};
}

}  // namespace shell
