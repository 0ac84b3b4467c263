#pragma once

#include "iozelvark/IOZelvark.h"
#include "iozelvark/stream/StreamHooks.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zvtest {

// The first place where a sequence of raw samples breaks the stand-in's pattern (a sample
// tells its frame and channel), or empty when every frame follows the one before.
std::string patternFault(const std::vector<std::vector<std::uint16_t>>& perChannel);

// A host of the pages: on every traceReady it copies the slot with getSamples, turns it back
// into raw samples with the channel's coefficient, and acknowledges unless told not to.
class PageHost : public QObject {
public:
    explicit PageHost(iozelvark::IOZelvark& control, bool acknowledge = true);

    void acknowledgeFromNowOn();
    int traceReadyCount() const { return static_cast<int>(channels_.size()); }
    const std::vector<int>& channelsInOrder() const { return channels_; }
    int pages(int channel) const;
    const std::vector<std::vector<std::uint16_t>>& raw() const { return raw_; }
    const std::vector<std::int32_t>& countersAtFirstChannel() const { return counters_; }
    // The point of the page being handled.
    std::int32_t point() const { return point_; }
    // Runs inside the handler, before the acknowledgement.
    std::function<void()> onPage;

private:
    void take(qint32 channel, qint32 point);

    iozelvark::IOZelvark& control_;
    bool acknowledge_;
    std::vector<int> channels_;
    std::vector<std::vector<std::uint16_t>> raw_;
    std::vector<std::int32_t> counters_;
    std::int32_t point_ = -1;
};

// What the trace-file writer is handed, block by block, as raw samples per channel.
class WriterRecorder {
public:
    WriterRecorder(iozelvark::IOZelvark& control, int channels);

    int blocks() const { return blocks_.load(); }
    std::vector<std::vector<std::uint16_t>> raw() const;

private:
    const int channels_;
    mutable std::mutex mutex_;
    std::vector<std::vector<std::uint16_t>> raw_;
    std::atomic<int> blocks_{0};
};

}  // namespace zvtest
