#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace bridge {

// The worker threads of one download slot. Finished ones are joined before the next starts;
// joinAll waits for every one.
class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // False when the thread could not be created.
    bool start(std::function<void()> work);
    void joinAll();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void joinFinished();

    std::mutex mutex_;
    std::list<Worker> workers_;
};

}  // namespace bridge
