#include "iozelvark/recording/UnfinishedTraces.h"

#include <utility>

namespace iozelvark {

// The last chance, as the control goes.
UnfinishedTraces::~UnfinishedTraces()
{
    finishWhatCan();
}

void UnfinishedTraces::keep(TraceFile& file, const protocol::HeaderImage& header, int channels, int rate,
                            TraceFile::EndTimeOf endTimeOf)
{
    waiting_.push_back({std::exchange(file, TraceFile()), header, channels, rate, std::move(endTimeOf)});
}

std::vector<UnfinishedTraces::Finished> UnfinishedTraces::finishWhatCan()
{
    std::vector<Finished> finished;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        TraceFile::Finish done = it->file.complete(it->header, it->channels, it->rate, it->endTimeOf);
        if (!done.headerWritten) {
            ++it;
            continue;
        }
        it->file.close();
        finished.push_back({it->file.path(), std::move(done)});
        it = waiting_.erase(it);
    }
    return finished;
}

}  // namespace iozelvark
