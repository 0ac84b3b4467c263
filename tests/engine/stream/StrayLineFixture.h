#pragma once

#include "tests/engine/recording/RecordingFixture.h"
#include "tests/engine/stream/FileFrames.h"
#include "tests/engine/stream/PageHost.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zvtest {

// One instrument whose line the stand-in may fill with whole blocks it never sent, recording on
// file, with no pages (the stream ends with the recording) or pages to a host that takes each at
// once or holds up the reader now and then, 200 ms every 800 ms, as a busy desktop holds a
// process. Times of a hold are the bus's, which runs `scale` times faster than real time.
class StrayLineFixture : public RecordingFixture {
public:
    enum class Host { None, KeepsUp, HeldUp };
    // Fast enough for a few seconds a case, slow enough for a reader under a sanitizer.
    static constexpr double kScale = 4;

protected:
    struct Line {
        int channels = 3;
        int rate = 128;
        // Bytes per second of the bus; 0: every block arrives whole at once.
        double linkRate = 0;
        double scale = kScale;
    };
    static constexpr int kHoldMs = 200;
    static constexpr int kHoldEveryMs = 800;

    // Acquires on the line, the pages going to the host, if any.
    void openLine(const Line& line, Host host);
    // One block of the stand-in's on this line, in bytes: the size of a stray block that stands
    // in for one of the instrument's.
    int blockBytes() const;
    // A run of stray bytes the size of a block before every everyBlocks-th block; 0 ends them.
    bool setStrayBlocks(int everyBlocks, unsigned int seed) const;
    // Waits until the open file holds this many more of the line's frames than now.
    bool waitForLineFrames(std::int64_t frames);
    // Frames of the line in this many seconds of it.
    std::int64_t framesIn(int seconds) const { return std::int64_t{seconds} * line_.rate; }

    FileFrames judge(const QString& path) const;
    // The share kept, where the test's report shows it.
    void reportKept(const FileFrames& file) const;

    // Frames the log says were lost to the line being out of step.
    std::int64_t framesSaidLost() const;
    // The lines that name frames holding frames the instrument did not send, with a count that
    // is not what the files hold in those frames.
    std::vector<std::string> untrueForeignLines(const std::vector<FileFrames>& files) const;
    // Lines that say frames could not be checked for frames the instrument did not send.
    std::vector<std::string> doubtLines() const;

private:
    std::vector<QString> windowLog() const;
    int strayBytes(int bytes, int everyBlocks, unsigned int seed) const;

    Line line_;
    std::unique_ptr<PageHost> host_;
};

}  // namespace zvtest
