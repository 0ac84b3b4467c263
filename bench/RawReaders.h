#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace zvbench {

// The least a host can do with streaming instruments: one thread per instrument that starts
// acquisition and the stream with bare command frames, then reads block after block through the
// D2XX interface and throws them away. What it costs is the simulated instruments' own share.
class RawReaders {
public:
    struct Stream {
        int channels = 0;
        int rate = 0;
    };

    RawReaders(int instruments, const Stream& stream);
    ~RawReaders();
    RawReaders(const RawReaders&) = delete;
    RawReaders& operator=(const RawReaders&) = delete;

    // True once every reader has read its first block.
    bool streaming() const;
    // Blocks read so far by all readers.
    std::uint64_t blocks() const;
    bool failed() const;

private:
    void read(int node);

    Stream stream_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> failed_{false};
    std::atomic<int> started_{0};
    std::atomic<std::uint64_t> blocks_{0};
    int instruments_;
    std::vector<std::jthread> threads_;
};

}  // namespace zvbench
