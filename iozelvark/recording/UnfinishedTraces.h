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

private:
    struct Waiting {
        TraceFile file;
        protocol::HeaderImage header;
        int channels = 0;
        int rate = 0;
        TraceFile::EndTimeOf endTimeOf;
    };

    std::vector<Waiting> waiting_;
};

}  // namespace iozelvark
