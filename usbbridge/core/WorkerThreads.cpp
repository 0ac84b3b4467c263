/*
 * Runs each piece of work on its own thread and keeps the thread in a list until it is joined. A
 * flag shared between thread and list entry tells start which threads can be joined without
 * waiting for their work; the mutex guards the list.
 */
#include "usbbridge/core/WorkerThreads.h"

#include <system_error>

namespace bridge {

WorkerThreads::~WorkerThreads()
{
    joinAll();
}

bool WorkerThreads::start(std::function<void()> work)
{
    joinFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([work = std::move(work), finished] {
            work();
            *finished = true;
        });
        const std::lock_guard guard(mutex_);
        workers_.push_back({std::move(thread), std::move(finished)});
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void WorkerThreads::joinFinished()
{
    const std::lock_guard guard(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (*it->finished) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void WorkerThreads::joinAll()
{
    // The list is emptied under the lock but joined outside it, so a worker that calls start
    // meanwhile is not blocked by the thread waiting for it.
    std::list<Worker> workers;
    {
        const std::lock_guard guard(mutex_);
        workers.swap(workers_);
    }
    for (Worker& worker : workers)
        worker.thread.join();
}

}  // namespace bridge
