#pragma once

#include "iozelvark/protocol/HeaderImage.h"
#include "iozelvark/recording/TraceFile.h"

#include <vector>

namespace iozelvark {

// Trace files whose closing header could not be written, each kept open with the header it
// needs until a later attempt writes it: a file that cannot be written for a while (made
// read-only, a disk that comes back) is finished once it can be, and counts what it holds.
class UnfinishedTraces {
public:
    struct Finished {
        std::string path;
        TraceFile::Finish finish;
        // errno of the write that failed, for a file that could not be finished.
        int writeError = 0;
    };

    UnfinishedTraces() = default;
    ~UnfinishedTraces();
    UnfinishedTraces(const UnfinishedTraces&) = delete;
    UnfinishedTraces& operator=(const UnfinishedTraces&) = delete;

    // Takes the open file over, with its header as it is to be finished.
    void keep(TraceFile& file, const protocol::HeaderImage& header, int channels, int rate, TraceFile::EndTimeOf endTimeOf);
    bool empty() const { return waiting_.empty(); }
    // Tries each again; the files finished now are closed, forgotten and answered.
    std::vector<Finished> finishWhatCan();
    // Tries each a last time and closes them all, finished or not: a file answered without its
    // header written holds samples that its header does not count.
    std::vector<Finished> closeAll();

private:
    struct Waiting {
        TraceFile file;
        protocol::HeaderImage header;
        int channels = 0;
        int rate = 0;
        TraceFile::EndTimeOf endTimeOf;
    };

    enum class Unwritable { Kept, Closed };
    std::vector<Finished> tryEach(Unwritable unwritable);

    std::vector<Waiting> waiting_;
};

}  // namespace iozelvark
