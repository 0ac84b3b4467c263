#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace scheduler {

struct ScheduleEntry;

// The values an entry may be registered with: a start that is a real local date and time, a
// duration of more than nothing up to the longest period, and a repeat of none or of the
// duration up to the longest period. The panel refuses the rest in red; a stored file holding
// them is not registered.
class EntryRanges {
public:
    // 1,176 hours: the longest period the bridge's timers can wait for.
    static constexpr double kLongestPeriod = 1176.0 * 3600.0;

    static bool isStart(int year, int month, int day, int hour, int minute, int second);
    static bool isDuration(double seconds);
    // Not yet compared with the duration.
    static bool isRepeat(double seconds);
    static bool repeatCoversDuration(double repeat, double duration);
    // "<field> <value> out of range" for the first field of the entry that is; nothing when none is.
    static std::optional<QString> outOfRange(const ScheduleEntry& entry);
    // Why a run cannot carry out these recording options; nothing when it can. A window closed
    // while the instrument records leaves the recording in the instrument's memory: only an
    // import of it, recorded there alone, makes it a file.
    static std::optional<QString> unhonoured(std::uint32_t flags);
    // Why no instrument can answer to the serial, which the bridge would find unlisted at every
    // start and disable without a word; nothing when one can. The padding at its end is no part
    // of it; a "/" inside is, as in "QM3/1001".
    static std::optional<QString> unusableSerial(const QString& serial);
    // The serial in double quotes as a log line shows it, without its padding: what the eye
    // cannot tell from a blank, or cannot see, as \xNN.
    static QString quotedSerial(const QString& serial);
};

}  // namespace scheduler
