#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace iozelvark {

// The one thread of a control that talks on the wire. Every exchange is a job on its FIFO
// queue, posted from any thread and run one at a time, so exchanges never interleave. A job
// says whether it runs inside the stream's pause bracket or, because it starts or ends the
// stream itself, outside it.
class LinkThread {
public:
    using Work = std::function<void()>;
    enum class Bracket { InsidePause, OutsidePause };
    // Runs a job's work, wrapped as its bracket requires.
    using Runner = std::function<void(Bracket, const Work&)>;
    // One step of the work the thread does while no job waits (reading the stream); false
    // when there is none, and then the thread sleeps until the next job.
    using Idle = std::function<bool()>;

    // Without a runner every job runs as it is: there is no stream to pause.
    explicit LinkThread(Runner runner = {}, Idle idle = {});
    ~LinkThread();
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    // False when the system refuses the thread.
    bool start();
    bool running() const;
    // False, and the work is dropped, when the thread does not run or is stopping.
    bool enqueue(Work work, Bracket bracket = Bracket::InsidePause);
    // Lets the thread finish every queued job, including those they enqueue, then joins it.
    void stop();
    bool onLinkThread() const;

private:
    struct Job {
        Work work;
        Bracket bracket;
    };

    void run();
    bool nextJob(Job& job);
    void execute(const Job& job) const;

    const Runner runner_;
    const Idle idle_;
    // Only the thread itself touches it: after every job the idle work is tried again.
    bool idleActive_ = false;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Job> jobs_;
    bool accepting_ = false;
    bool stopping_ = false;
    std::thread thread_;
    std::atomic<std::thread::id> threadId_;
};

}  // namespace iozelvark
