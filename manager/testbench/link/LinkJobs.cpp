/*
 * Hands work from the calling thread to the one that owns the port through a locked queue, and
 * hands each result back through the job's atomic flag.
 */
#include "manager/testbench/link/LinkJobs.h"

#include "platform/sync/PumpUntil.h"

namespace testbench {

std::shared_ptr<const LinkJobs::Job> LinkJobs::post(Work work)
{
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    posted_.notify_one();
    return job;
}

void LinkJobs::finish()
{
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    posted_.notify_one();
}

std::shared_ptr<LinkJobs::Job> LinkJobs::next()
{
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return finished_ || !queue_.empty(); });
    if (queue_.empty())
        return nullptr;
    auto job = std::move(queue_.front());
    queue_.pop_front();
    return job;
}

void LinkJobs::complete(Job& job, IoError result)
{
    job.result = std::move(result);
    // The release store pairs with the acquire load in the caller's wait: a caller that sees done
    // also sees the result stored before it.
    job.done.store(true, std::memory_order_release);
    platform::notifyWaiters();
}

}  // namespace testbench
