/*
 * Runs each piece of work on its own thread and keeps the thread until it is joined. Finished
 * threads are collected at the next start(), the remainder by joinAll(), which the destructor
 * calls.
 */
#include "platform/sync/WorkerThreads.h"

#include <system_error>
#include <utility>

namespace platform {

WorkerThreads::~WorkerThreads()
{
    joinAll();
}

bool WorkerThreads::start(std::function<void()> work)
{
    const std::lock_guard lock(mutex_);
    reapFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    try {
        workers_.push_back(Worker{std::thread([work = std::move(work), finished] {
                                      work();
                                      finished->store(true, std::memory_order_release);
                                  }),
                                  finished});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThreads::joinAll()
{
    std::list<Worker> joining;
    {
        const std::lock_guard lock(mutex_);
        // Taken out under the lock but joined outside it, so a worker calling start() meanwhile is
        // not blocked by the thread that waits for it.
        joining.swap(workers_);
    }
    for (Worker& worker : joining)
        worker.thread.join();
}

void WorkerThreads::reapFinished()
{
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->finished->load(std::memory_order_acquire)) {
            // The flag is set after the work has returned, so this join is brief.
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
