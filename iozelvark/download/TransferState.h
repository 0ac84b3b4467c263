#pragma once

#include <atomic>
#include <cstdint>

namespace iozelvark {

// The control's one transfer state, shared by the download from instrument memory, the gap
// fetch and the ASCII export. Workers read it between blocks; the host's thread writes Stop
// into it to end whichever of them runs.
class TransferState {
public:
    enum Value : std::int32_t {
        Idle = 0,
        Failed = 1,
        FileOpened = 3,
        Transferring = 5,
        GapDone = 7,
        Stop = 8,
    };

    std::int32_t load() const { return value_.load(std::memory_order_acquire); }
    void store(std::int32_t value) { value_.store(value, std::memory_order_release); }
    bool is(Value value) const { return load() == value; }
    bool stopRequested() const { return is(Stop); }

private:
    std::atomic<std::int32_t> value_{Idle};
};

}  // namespace iozelvark
