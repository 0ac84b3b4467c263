#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace iozelvark {

// The live stream's blocks in wire order, from the oldest read to the newest, each in doubt
// (no look or count has shown it to be the instrument's), certified, or lost (frames the
// instrument sent that go on as zero fill, or that it made while held and never sends). A look
// or a count certifies the blocks in doubt oldest first, or drops the newest. Only the oldest
// entry goes on, and only once it is no longer in doubt. The storage of the blocks handed on or
// dropped is kept for the next ones.
class BlockQueue {
public:
    enum class State { Doubt, Certified, Lost, Passed };

    struct Entry {
        State state = State::Doubt;
        std::int64_t frames = 0;
        std::vector<std::uint8_t> bytes;
    };

    void reset(std::size_t frameBytes);
    void clear();

    void push(std::span<const std::uint8_t> bytes, State state);
    // Frames the stream lost (zero fill), or frames the instrument made while held and never
    // sends (passed; negative: a counter that goes back), after everything queued.
    void pushLost(std::int64_t frames, State state = State::Lost);

    // Every block waiting is in doubt again: the instrument's count overrules the look that
    // certified it.
    void doubtAll();
    // The oldest `blocks` in doubt become certified.
    void certify(std::size_t blocks);
    void certifyAll() { certify(doubtBlocks_); }
    // The newest `blocks` in doubt are dropped; `instrumentFrames` of their frames were the
    // instrument's and go on as zero fill in their place. Returns the frames dropped.
    std::int64_t dropNewest(std::size_t blocks, std::int64_t instrumentFrames);
    std::int64_t dropDoubt(std::int64_t instrumentFrames) { return dropNewest(doubtBlocks_, instrumentFrames); }

    bool empty() const { return entries_.empty(); }
    // The oldest entry can go on.
    bool ready() const { return !entries_.empty() && entries_.front().state != State::Doubt; }
    State frontState() const { return entries_.front().state; }
    std::int64_t frontFrames() const { return entries_.front().frames; }
    // The oldest entry, to go on; its storage comes back with recycle.
    Entry take();
    void recycle(std::vector<std::uint8_t> bytes);

    std::size_t doubtBlocks() const { return doubtBlocks_; }
    std::int64_t doubtFrames() const { return doubtFrames_; }
    // Frames of everything queued, lost frames included.
    std::int64_t frames() const { return frames_; }

private:
    std::vector<std::uint8_t> storage(std::size_t bytes);

    std::size_t frameBytes_ = 2;
    std::deque<Entry> entries_;
    std::size_t doubtBlocks_ = 0;
    std::int64_t doubtFrames_ = 0;
    std::int64_t frames_ = 0;
    std::vector<std::vector<std::uint8_t>> spare_;
};

}  // namespace iozelvark
