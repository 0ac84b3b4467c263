#include "tests/support/BusyCore.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

namespace zvtest {

namespace {

// Below the spinners, which keep the niceness of the thread that started them.
constexpr int kBehindTheSpinners = 10;

std::vector<pid_t> threadsOfTheProcess()
{
    std::vector<pid_t> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
        threads.push_back(std::stoi(task.path().filename().string()));
    return threads;
}

// Sets the cores and the niceness of these threads; false when one refuses.
bool place(const std::vector<pid_t>& threads, const cpu_set_t& cores, int niceness)
{
    bool placed = true;
    for (const pid_t tid : threads) {
        placed = sched_setaffinity(tid, sizeof cores, &cores) == 0 && placed;
        placed = setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceness) == 0 && placed;
    }
    return placed;
}

cpu_set_t coresOf(pid_t tid)
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(tid, sizeof cores, &cores);
    return cores;
}

}  // namespace

BusyCore::BusyCore(int spinners) : allowed_(coresOf(0))
{
    int core = 0;
    while (core < CPU_SETSIZE && !CPU_ISSET(core, &allowed_))
        ++core;
    if (core == CPU_SETSIZE)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    std::mutex mutex;
    std::vector<pid_t> spinning;
    std::condition_variable started;
    bool placed = true;
    for (int i = 0; i < spinners; ++i) {
        spinners_.emplace_back([&, one] {
            {
                // Notified under the lock: the waiting constructor, and the variable with it,
                // cannot end before this thread is done with it.
                const std::lock_guard lock(mutex);
                placed = sched_setaffinity(0, sizeof one, &one) == 0 && placed;
                spinning.push_back(gettid());
                started.notify_one();
            }
            while (spinning_.load(std::memory_order_relaxed)) {
            }
        });
    }
    std::unique_lock lock(mutex);
    started.wait(lock, [&] { return std::ssize(spinning) == spinners; });
    std::vector<pid_t> others = threadsOfTheProcess();
    std::erase_if(others, [&](pid_t tid) { return std::ranges::find(spinning, tid) != spinning.end(); });
    held_ = placed && place(others, one, kBehindTheSpinners);
}

BusyCore::~BusyCore()
{
    spinning_ = false;
    spinners_.clear();
    // Threads started meanwhile took the one core from the thread that started them.
    place(threadsOfTheProcess(), allowed_, 0);
}

}  // namespace zvtest
