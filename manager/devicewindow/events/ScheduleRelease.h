#pragma once

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// The hand-back of a scheduler step the window served: the bridge goes on to the entry's next
// timer only while it still awaits this window's report.
class ScheduleRelease {
public:
    // The entry flag that closes the window while the instrument saves.
    static constexpr std::int32_t kCloseWhileSaving = 0x10000;

    explicit ScheduleRelease(FormPlotter& form) : form_(form) {}

    // The flags of the entry the window serves; 0 when it serves none.
    std::int32_t entryFlags() const;
    // The window serves no entry afterwards.
    void release();

private:
    FormPlotter& form_;
};

}  // namespace devicewindow
