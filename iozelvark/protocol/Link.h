#pragma once

#include "iozelvark/protocol/CommandTable.h"
#include "iozelvark/protocol/EngineTiming.h"
#include "platform/d2xx/D2xxLibrary.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace iozelvark::protocol {

class ErrorReporter;
class StreamPause;

// One transfer on the wire: its D2XX status and the bytes it moved.
struct Transfer {
    FT_STATUS status = 0;
    DWORD bytes = 0;
    bool failed() const { return status != 0; }
    // The status as the engine's result codes carry it.
    int code() const { return static_cast<int>(status); }
};

// A control's side of the wire: its D2XX handle and what every exchange needs. Used only
// by the control's link thread, one exchange at a time, so it holds no lock; only the drain
// budget is lowered from other threads too.
class Link {
public:
    Link(const platform::d2xx::D2xxLibrary& library, ErrorReporter& reporter, StreamPause& streamPause,
         EngineTiming timing = {});
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    FT_HANDLE handle() const { return handle_; }
    bool hasHandle() const { return handle_ != nullptr; }
    // A new handle gets the whole drain budget.
    void setHandle(FT_HANDLE handle);
    std::uint16_t model() const { return model_; }
    void setModel(std::uint16_t model) { model_ = model; }
    bool linked() const { return linked_; }
    void setLinked(bool linked) { linked_ = linked; }

    const platform::d2xx::D2xxLibrary& library() const { return library_; }
    ErrorReporter& reporter() { return reporter_; }
    StreamPause& streamPause() { return streamPause_; }
    const EngineTiming& timing() const { return timing_; }

    Transfer write(const void* data, DWORD size) const;
    Transfer read(void* data, DWORD size) const;

    // Sends the frame for (command, argument) from the control's table; a frame the table
    // does not hold sends nothing and reports FT_INVALID_ARGS.
    Transfer sendCommand(int command, int argument);

    // The instrument's pause between a command and its reply.
    void settleAfterCommand() const;

    // Empties the receive side; D2XX failures and input that never empties are also posted.
    // The passes of drains that find the input never empty share one budget, so that a stop,
    // the finishing of a file and a close on such a line give up within it together; a drain
    // that empties the input restores it.
    int drainInput();
    // The line is known never to empty: later drains give up after one pass.
    void spendDrainBudget() { drainPassesLeft_ = 0; }
    // A closing link drains for at most this many more passes, a drain under way included.
    // Any thread.
    void limitDrainBudget(int passes);

private:
    static constexpr DWORD kDrainChunk = 16384;

    void sleepFor(std::chrono::milliseconds duration) const;
    int reportFailure(int code);
    int giveUpDraining();
    void restoreDrainBudget();

    const platform::d2xx::D2xxLibrary& library_;
    ErrorReporter& reporter_;
    StreamPause& streamPause_;
    EngineTiming timing_;
    CommandTable commands_;
    std::vector<std::uint8_t> readBuffer_;
    FT_HANDLE handle_ = nullptr;
    std::atomic<int> drainPassCap_{0};
    std::atomic<int> drainPassesLeft_{0};
    std::uint16_t model_ = 0;
    bool linked_ = false;
};

}  // namespace iozelvark::protocol
