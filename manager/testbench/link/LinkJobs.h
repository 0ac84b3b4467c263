#pragma once

#include "manager/testbench/link/InstrumentIo.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace testbench {

class LinkEndpoint;

// The exchanges waiting for the thread that owns the generator's port, in the order posted.
// A job is shared: a caller that stopped waiting for it leaves it to finish unobserved.
class LinkJobs {
public:
    using Work = std::function<IoError(LinkEndpoint&)>;

    struct Job {
        Work work;
        IoError result;
        std::atomic<bool> done{false};
    };

    std::shared_ptr<const Job> post(Work work);
    // No job is taken after those already posted.
    void finish();

    // The owner thread's side: the next job, waiting for one; null once finished and empty.
    std::shared_ptr<Job> next();
    // Stores the result and wakes the waiters.
    static void complete(Job& job, IoError result);

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool finished_ = false;
};

}  // namespace testbench
