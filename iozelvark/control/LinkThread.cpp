/*
 * Runs queued jobs in order on a single thread and fills the gaps with idle steps. enqueue appends
 * a job, nextJob takes it and execute hands it to the runner. start has to come before enqueue,
 * and is possible again after stop.
 */
#include "iozelvark/control/LinkThread.h"

#include <system_error>
#include <utility>

namespace iozelvark {

LinkThread::LinkThread(Runner runner, Idle idle) : runner_(std::move(runner)), idle_(std::move(idle)) {}

LinkThread::~LinkThread()
{
    stop();
}

bool LinkThread::start()
{
    const std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return true;
    try {
        // The new thread needs mutex_ for its first job, so it sees stopping_ cleared below even
        // when an earlier stop left it set.
        thread_ = std::thread([this] { run(); });
        threadId_.store(thread_.get_id());
    } catch (const std::system_error&) {
        return false;
    }
    accepting_ = true;
    stopping_ = false;
    return true;
}

bool LinkThread::running() const
{
    const std::lock_guard lock(mutex_);
    return accepting_;
}

bool LinkThread::enqueue(Work work, Bracket bracket)
{
    {
        const std::lock_guard lock(mutex_);
        if (!accepting_ || (stopping_ && !onLinkThread()))
            return false;
        jobs_.push_back(Job{std::move(work), bracket});
    }
    queued_.notify_one();
    return true;
}

void LinkThread::stop()
{
    {
        const std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            return;
        stopping_ = true;
    }
    queued_.notify_one();
    // Joined without the lock, which the thread needs to take its remaining jobs. A job must not
    // call stop, as a thread cannot join itself.
    thread_.join();
    const std::lock_guard lock(mutex_);
    accepting_ = false;
}

bool LinkThread::onLinkThread() const
{
    return std::this_thread::get_id() == threadId_.load();
}

void LinkThread::run()
{
    Job job;
    while (nextJob(job)) {
        execute(job);
        idleActive_ = static_cast<bool>(idle_);
    }
}

bool LinkThread::nextJob(Job& job)
{
    std::unique_lock lock(mutex_);
    while (jobs_.empty() && !stopping_) {
        if (!idleActive_) {
            queued_.wait(lock);
            continue;
        }
        // The idle step runs unlocked so that enqueue is not held up; a new job waits for one step
        // at most.
        lock.unlock();
        idleActive_ = idle_();
        lock.lock();
    }
    // Reached with an empty queue only when stopping, so queued jobs are finished first.
    if (jobs_.empty())
        return false;
    job = std::move(jobs_.front());
    jobs_.pop_front();
    return true;
}

void LinkThread::execute(const Job& job) const
{
    if (runner_)
        runner_(job.bracket, job.work);
    else
        job.work();
}

}  // namespace iozelvark
