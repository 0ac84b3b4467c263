#pragma once

#include "shared/ScheduleEntry.h"
#include "shared/SystemTime.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace scheduler {

// One planned recording as the program holds it: texts as 16-bit characters, converted to the
// bridge's packed form (8-bit Windows-1252 texts) on every hand-over and file access.
struct ScheduleEntry {
    static constexpr int kNameTexts = 4;
    static constexpr int kIdText = 3;
    static constexpr qsizetype kIdLength = 19;  // "yyyy-mm-dd hh.mm.ss"

    std::int32_t index = shared::ScheduleEntry::kUnregistered;
    std::int32_t timerId = -1;
    std::uint32_t flags = 0;
    // The instrument's key, all 16 characters as stored.
    QString serial;
    // Texts 1-3 as built (NUL characters), text 4 the entry's id.
    std::array<QString, kNameTexts> names;
    shared::SystemTime start{};
    double duration = 0.0;
    double repeat = 0.0;
    // The file the entry was listed from or last saved to; empty while it has none.
    QString fileName;

    static ScheduleEntry fromPacked(const shared::ScheduleEntry& packed);
    shared::ScheduleEntry toPacked() const;
    // The fields the bridge writes into the packed record it was handed.
    void takeWrittenBack(const shared::ScheduleEntry& packed);

    // The start of the run nearest to the moment: the entry's first, or a repetition of it. A
    // run's steps come some seconds around its start, while its repetitions lie a period apart.
    QDateTime startNearest(const QDateTime& moment) const;

    QString id() const;
    // The serial without the blanks or NULs that pad it to its field.
    static QString withoutPadding(QString serial);
    void setId(const QString& id);
    bool has(std::uint32_t flag) const { return (flags & flag) != 0; }
};

// The program's table: slot n is the bridge's slot n and grid row n + 1.
inline constexpr int kScheduleSlots = 64;
using ScheduleTable = std::array<ScheduleEntry, kScheduleSlots>;

}  // namespace scheduler
