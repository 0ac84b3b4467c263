#pragma once

#include "manager/scheduler/ScheduleEntry.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace scheduler {

class FrameAddSchedule;

// Turns the add panel into one entry and checks it; a refused field turns red. An accepted
// entry is registered with the bridge and has its slot and timer; a refused one has index -1.
class EntryReader {
public:
    struct Parts {
        FrameAddSchedule& panel;
        // Registers the entry and appends its row; false when the bridge refused it.
        std::function<bool(ScheduleEntry&)> registerEntry;
        // Lets what is pending through before the fields are read.
        std::chrono::milliseconds pause;
        // Shows a text in the program's message box with one button.
        std::function<void(const QString&)> alert;
        // The registered entry for the same instrument that starts at the same second, if any.
        std::function<const ScheduleEntry*(const QString& serial, const shared::SystemTime& start)> entryMet;
    };

    explicit EntryReader(Parts parts);

    ScheduleEntry readEntryFromForm();

private:
    // The flags the options stand for.
    std::uint32_t flagsFromOptions() const;
    void clearMarks();
    void importTracesOfExport();
    // The start boxes rewritten with two digits (the year four); none for an impossible date.
    std::optional<shared::SystemTime> readStart();
    double readDuration() const;
    double readRepeat();
    bool repeatAccepted(double repeat, double duration);
    void paintStartBoxes(std::uint32_t oleColor);
    // Refused with the why shown; false when the serial can be an instrument's.
    bool refuseSerial(const QString& serial);
    // Refused with the entry met named; false when no entry starts with it.
    bool refuseMeeting(const QString& serial, const shared::SystemTime& start);
    void alertNotAdded(const QString& why);

    Parts parts_;
};

}  // namespace scheduler
