#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>

namespace shell {
class BridgeApi;
class SchedulePort;
}  // namespace shell

namespace devicewindow {

struct WindowState;

// The hand-back of a scheduler step the window served: the bridge goes on to the entry's next
// timer only while it still awaits this window's report.
class ScheduleRelease {
public:
    // The entry flag that closes the window while the instrument saves.
    static constexpr std::int32_t kCloseWhileSaving = 0x10000;

    // log writes one line of the window's log.
    ScheduleRelease(WindowState& state, shell::SchedulePort& schedule, shell::BridgeApi& bridge,
        std::function<void(const QString&)> log)
        : state_(state), schedule_(schedule), bridge_(bridge), log_(std::move(log))
    {
    }

    // The flags of the entry the window serves; 0 when it serves none.
    std::int32_t entryFlags() const;
    // The window serves no entry afterwards.
    void release();

private:
    WindowState& state_;
    shell::SchedulePort& schedule_;
    shell::BridgeApi& bridge_;
    std::function<void(const QString&)> log_;
};

}  // namespace devicewindow
