/*
 * Keeps count of what is known in step and what is in doubt. reset takes the whole blocks queued
 * as confirmed, takeBlock uses those up before it counts blocks as doubtful, and judgeQuiet either
 * confirms the queue anew or fills split_. After a verdict in step, holdBack can put the newest
 * blocks back in doubt.
 */
#include "iozelvark/stream/StreamAlignment.h"

#include <algorithm>

namespace iozelvark {

void StreamAlignment::reset(std::size_t blockBytes, std::size_t queued)
{
    blockBytes_ = std::max<std::size_t>(blockBytes, 1);
    confirmed_ = queued - queued % blockBytes_;
    doubtful_ = 0;
    split_ = {};
}

bool StreamAlignment::takeBlock()
{
    if (confirmed_ >= blockBytes_) {
        confirmed_ -= blockBytes_;
        return true;
    }
    confirmed_ = 0;
    ++doubtful_;
    return false;
}

void StreamAlignment::holdBack(std::size_t read, std::size_t inStep)
{
    doubtful_ = read;
    confirmed_ = std::min(confirmed_, inStep * blockBytes_);
}

std::size_t StreamAlignment::blocksSinceInStep(std::size_t queued) const
{
    return doubtful_ + (queued - std::min(confirmed_, queued)) / blockBytes_;
}

StreamAlignment::Verdict StreamAlignment::judgeQuiet(std::size_t queued, std::size_t foreignBlocks)
{
    const std::size_t confirmed = std::min(confirmed_, queued);
    const std::size_t rest = (queued - confirmed) % blockBytes_;
    const std::size_t since = blocksSinceInStep(queued);
    foreignBlocks = std::min(foreignBlocks, since);
    if (rest == 0 && foreignBlocks == 0) {
        reset(blockBytes_, queued);
        return Verdict::InStep;
    }
    // Where the stray bytes lie among the blocks since the last quiet moment in step is not
    // known: none of those blocks can be trusted.
    split_.confirmed = confirmed;
    // With blocks of 100 bytes, 200 bytes confirmed, 450 queued, one block in doubt and one
    // foreign, 250 bytes are dropped, 150 are stray and 2 blocks are lost.
    split_.dropped = queued - confirmed;
    split_.stray = rest + foreignBlocks * blockBytes_;
    split_.lostBlocks = since - foreignBlocks;
    confirmed_ = 0;
    doubtful_ = 0;
    return Verdict::OutOfStep;
}

}  // namespace iozelvark
