/*
 * Keeps the stream's blocks in order while their origin is settled, with running totals of all
 * frames and of the blocks and frames in doubt. Each change of state or removal must adjust those
 * totals, because certifyAll and dropDoubt take their block count from them. Byte buffers
 * circulate: storage takes one from the spare list, and recycle puts it back.
 */
#include "iozelvark/stream/BlockQueue.h"

#include <algorithm>
#include <cstring>

namespace iozelvark {

void BlockQueue::reset(std::size_t frameBytes)
{
    // At least 1, since push divides by it.
    frameBytes_ = std::max<std::size_t>(frameBytes, 1);
    clear();
}

void BlockQueue::clear()
{
    while (!entries_.empty())
        recycle(take().bytes);
    doubtBlocks_ = 0;
    doubtFrames_ = 0;
    frames_ = 0;
}

std::vector<std::uint8_t> BlockQueue::storage(std::size_t bytes)
{
    std::vector<std::uint8_t> block;
    if (!spare_.empty()) {
        block = std::move(spare_.back());
        spare_.pop_back();
    }
    block.resize(bytes);
    return block;
}

void BlockQueue::push(std::span<const std::uint8_t> bytes, State state)
{
    // Bytes beyond the last whole frame are stored but not counted.
    Entry entry{state, static_cast<std::int64_t>(bytes.size() / frameBytes_), storage(bytes.size())};
    if (!bytes.empty())
        std::memcpy(entry.bytes.data(), bytes.data(), bytes.size());
    frames_ += entry.frames;
    if (state == State::Doubt) {
        ++doubtBlocks_;
        doubtFrames_ += entry.frames;
    }
    entries_.push_back(std::move(entry));
}

void BlockQueue::pushLost(std::int64_t frames, State state)
{
    // Only passed frames may be negative, which lowers the queue's total.
    if (frames == 0 || (frames < 0 && state != State::Passed))
        return;
    frames_ += frames;
    entries_.push_back({state, frames, {}});
}

void BlockQueue::doubtAll()
{
    for (Entry& entry : entries_) {
        if (entry.state != State::Certified)
            continue;
        entry.state = State::Doubt;
        ++doubtBlocks_;
        doubtFrames_ += entry.frames;
    }
}

void BlockQueue::certify(std::size_t blocks)
{
    for (auto entry = entries_.begin(); entry != entries_.end() && blocks > 0; ++entry) {
        if (entry->state != State::Doubt)
            continue;
        entry->state = State::Certified;
        doubtFrames_ -= entry->frames;
        --doubtBlocks_;
        --blocks;
    }
}

// Each block dropped becomes lost frames in its place, as many as the instrument's share holds,
// so that a lost span lies where its blocks were even with older blocks still in doubt.
std::int64_t BlockQueue::dropNewest(std::size_t blocks, std::int64_t instrumentFrames)
{
    std::int64_t dropped = 0;
    std::vector<Entry*> taken;
    // Walks from the newest end, passing over blocks not in doubt without counting them.
    for (auto entry = entries_.rbegin(); entry != entries_.rend() && taken.size() < blocks; ++entry) {
        if (entry->state == State::Doubt) {
            taken.push_back(&*entry);
            dropped += entry->frames;
        }
    }
    std::int64_t lost = std::clamp<std::int64_t>(instrumentFrames, 0, dropped);
    // Goes back through the taken blocks oldest first, so the instrument's share fills the older
    // ones. With two blocks of 100 frames and a share of 130, they keep 100 and 30, the total
    // falls by 70, and 200 is returned.
    for (auto entry = taken.rbegin(); entry != taken.rend(); ++entry) {
        Entry& block = **entry;
        const std::int64_t kept = std::min(lost, block.frames);
        lost -= kept;
        doubtFrames_ -= block.frames;
        --doubtBlocks_;
        frames_ -= block.frames - kept;
        block.frames = kept;
        block.state = State::Lost;
        recycle(std::move(block.bytes));
        block.bytes = {};
    }
    return dropped;
}

// The queue must not be empty.
BlockQueue::Entry BlockQueue::take()
{
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    frames_ -= entry.frames;
    if (entry.state == State::Doubt) {
        --doubtBlocks_;
        doubtFrames_ -= entry.frames;
    }
    return entry;
}

void BlockQueue::recycle(std::vector<std::uint8_t> bytes)
{
    if (bytes.capacity() > 0)
        spare_.push_back(std::move(bytes));
}

}  // namespace iozelvark
