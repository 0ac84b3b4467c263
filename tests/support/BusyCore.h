#pragma once

#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zvtest {

// A busy host in the test process: for the object's life every thread of the process shares one
// core with spinning threads that come first, so that a thread giving up the core comes back a
// time slice or more later, as under a loaded machine. The threads get their cores back at the
// end, and their niceness where the process may raise it again (it may not without the right to:
// such a test runs in a program of its own). held() is false where the threads cannot be placed.
class BusyCore {
public:
    explicit BusyCore(int spinners);
    ~BusyCore();
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

    bool held() const { return held_; }

private:
    cpu_set_t allowed_;
    std::atomic<bool> spinning_{true};
    std::vector<std::jthread> spinners_;
    bool held_ = false;
};

}  // namespace zvtest
