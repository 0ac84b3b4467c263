#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// Threads for work that runs beside its owner (exports, replays, downloads). Each is
// joined when it is reaped after finishing, or at the latest by joinAll().
class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // False when the system refuses the thread; the caller reports it.
    bool start(std::function<void()> work);
    // Joins every thread, running or finished. Not callable from a worker.
    void joinAll();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void reapFinished();

    std::mutex mutex_;
    std::list<Worker> workers_;
};

}  // namespace platform
