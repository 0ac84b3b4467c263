#pragma once
// Settings files of every layout, built from the layouts' tables independently of the program.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace shelltest {

struct Layout3File {
    QString folder;  // the file's own folder, ending in "/"
    std::int32_t firstVersion = 3;
    std::int32_t lastVersion = 3;
    std::int32_t recentDimensions = 1;
    std::int64_t recentCount = 2;
    // Texts as the original program wrote them, in its code page (Latin-1 and "€"), not UTF-8.
    bool ansiTexts = false;
};

// Odd values in every reserved field and unnamed colour; e-mail interval 77, events per mail
// 88, event count 99, server "leak.test".
QByteArray layout3File(const Layout3File& file);

struct OldLayoutFile {
    int layout = 2;
    bool emptyTexts = false;
    QString traceFolder{};
    QString alarmFolder{};
    QString logFolder{};
};

// Markers: A 0x1111, B 0x22222222, C 0x3333, D 0, E 0x5555, main window 1, 2, 3, 4 in state
// 2, code "Ab3xYz90" sent and entered, file-name flags 0x66666666; e-mail and alert markers
// as oldMail*/oldAlert* below.
QByteArray oldLayoutFile(const OldLayoutFile& file);

inline constexpr std::int32_t kOldMailInterval = 0x71;
inline constexpr std::int32_t kOldEventsPerMail = 0x72;
inline constexpr std::int32_t kOldMailEventCount = 0x73;
inline constexpr std::int32_t kOldMailFlags = 0x74;
inline constexpr std::int32_t kOldMultipleAlarmsCount = 0x0D;
inline constexpr std::int32_t kOldAlertStopSeconds = 0x0E;
inline constexpr std::int32_t kOldAlertBoxPort = 0x0F;

}  // namespace shelltest
