#pragma once

#include <string>
#include <thread>

namespace zvtest {

// A FIFO at a path with a writer on the other side: the writer's open waits for a reader, then
// it writes its bytes and closes. A reader that opens the FIFO therefore never blocks for
// good, and one that refuses it leaves the writer waiting until the peer goes, which opens the
// reading end itself (without blocking) so that the writer can end.
class FifoPeer {
public:
    FifoPeer(std::string path, std::string bytes);
    ~FifoPeer();
    FifoPeer(const FifoPeer&) = delete;
    FifoPeer& operator=(const FifoPeer&) = delete;

    const std::string& path() const { return path_; }
    bool made() const { return made_; }

private:
    std::string path_;
    bool made_ = false;
    std::thread writer_;
};

}  // namespace zvtest
