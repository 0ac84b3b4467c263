/*
 * Holds trace files whose closing header failed and completes them later. A file is queued with
 * all that its completion needs; the retry and the final closing share one loop and differ only in
 * what becomes of a file that still fails.
 */
#include "iozelvark/recording/UnfinishedTraces.h"

#include <utility>

namespace iozelvark {

// The last chance, as the control goes.
UnfinishedTraces::~UnfinishedTraces()
{
    closeAll();
}

void UnfinishedTraces::keep(TraceFile& file, const protocol::HeaderImage& header, int channels, int rate,
                            TraceFile::EndTimeOf endTimeOf)
{
    // The exchange leaves the caller a default-made TraceFile, while the open one lives on in this
    // entry.
    waiting_.push_back({std::exchange(file, TraceFile()), header, channels, rate, std::move(endTimeOf)});
}

std::vector<UnfinishedTraces::Finished> UnfinishedTraces::finishWhatCan()
{
    return tryEach(Unwritable::Kept);
}

std::vector<UnfinishedTraces::Finished> UnfinishedTraces::closeAll()
{
    return tryEach(Unwritable::Closed);
}

std::vector<UnfinishedTraces::Finished> UnfinishedTraces::tryEach(Unwritable unwritable)
{
    std::vector<Finished> answered;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        TraceFile::Finish done = it->file.complete(it->header, it->channels, it->rate, it->endTimeOf);
        if (!done.headerWritten && unwritable == Unwritable::Kept) {
            ++it;
            continue;
        }
        const int error = done.headerWritten ? 0 : it->file.writeError();
        it->file.close();
        answered.push_back({it->file.path(), std::move(done), error});
        // erase returns the entry after the removed one, so this branch moves on without ++it.
        it = waiting_.erase(it);
    }
    return answered;
}

}  // namespace iozelvark
