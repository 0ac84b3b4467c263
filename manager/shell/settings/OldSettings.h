#pragma once
// What the settings of layouts 1 and 2 carry into layout 3. Layout 1 is layout 2 without the
// per-device records, the alert block and the file-name flags. Neither is ever written.

#include "manager/shell/settings/IniSettings.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace shell {

struct OldSettings {
    std::int16_t version = 0;
    std::int16_t a = 0;
    std::int32_t b = 0;
    std::int16_t c = 0;
    // Folder and file of the trace, alarm, all-alarms and snapshot paths, in that order.
    std::array<PathEntry, 4> dataPaths;
    std::int16_t d = 0;
    QString logFolder;
    std::int16_t e = 0;
    std::int32_t mainTop = 0;
    std::int32_t mainLeft = 0;
    std::int32_t mainHeight = 0;
    std::int32_t mainWidth = 0;
    std::int16_t mainState = 0;

    std::int32_t mailInterval = 0;
    std::int32_t eventsPerMail = 0;
    std::int32_t mailEventCount = 0;
    std::int16_t mailEnabled = 0;
    std::int32_t mailFlags = 0;
    MailCodeDigits mailCode{};
    MailCodeDigits mailCodeEntered{};
    std::array<QString, 6> mailTexts;  // server, from, to, carbon copy, blind copy, subject

    // Layout 2 only.
    std::array<std::int16_t, 7> alertIntegers{};  // alert on to multiple alarms on
    std::int32_t multipleAlarmsCount = 0;
    std::int16_t alertAutoStop = 0;
    std::int32_t alertStopSeconds = 0;
    std::int32_t alertBoxPort = 0;
    std::array<std::int32_t, 3> alertReserved{};
    std::int32_t fileNameFlags = 0;

    std::int16_t versionCopy = 0;
};

// The record of that layout (1 or 2) from the first byte on; nothing when the bytes run out.
std::optional<OldSettings> decodeOldSettings(QByteArrayView bytes, int layout);

}  // namespace shell
