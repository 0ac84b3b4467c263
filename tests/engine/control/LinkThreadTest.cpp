/*
 * Checks the link thread by what its jobs record: jobs run one at a time, in order per enqueuing
 * thread, are refused before start and after stop, and pass through a runner that is told each
 * job's bracket. The last test drives the same thread through a control, whose close job comes
 * after the jobs already queued. Jobs write into locals captured by reference, so a test stops,
 * joins or waits for the thread before it reads them.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include "iozelvark/control/LinkThread.h"
#include "platform/sync/WorkerThreads.h"
#include "platform/sync/Event.h"

#include <QCoreApplication>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using iozelvark::IOZelvark;
using iozelvark::LinkThread;
using zvtest::ControlTest;

namespace {

// The jobs as they ran: who enqueued each, its number, and whether another job overlapped it.
struct JobLog {
    std::mutex mutex;
    std::vector<std::pair<int, int>> ran;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};

    // fetch_add returns the count before this job, so anything but 0 means another job is between
    // its own increment and decrement. The yield widens that gap, and the mutex covers only the
    // vector, so the lock cannot hide an overlap by serialising whole jobs.
    void enter(int producer, int number)
    {
        if (running.fetch_add(1) != 0)
            overlapped = true;
        std::this_thread::yield();
        {
            const std::lock_guard lock(mutex);
            ran.emplace_back(producer, number);
        }
        running.fetch_sub(1);
    }
};

}  // namespace

TEST(LinkThreadTest, JobsFromFourThreadsRunOneAtATimeInOrderPerThread)
{
    constexpr int kProducers = 4;
    constexpr int kJobs = 200;
    JobLog log;
    {
        LinkThread link;
        ASSERT_TRUE(link.start());
        std::vector<std::thread> producers;
        for (int producer = 0; producer < kProducers; ++producer) {
            producers.emplace_back([&link, &log, producer] {
                for (int number = 0; number < kJobs; ++number)
                    link.enqueue([&log, producer, number] { log.enter(producer, number); });
            });
        }
        // With every enqueue returned before the stop, no job can be refused for coming late. The
        // 4 * 200 = 800 entries expected below then show that stop lets queued jobs run.
        for (std::thread& producer : producers)
            producer.join();
        link.stop();
    }

    EXPECT_FALSE(log.overlapped);
    ASSERT_EQ(log.ran.size(), static_cast<std::size_t>(kProducers * kJobs));
    // Holds the number due from each producer, starting at 0 through operator[]. Producers may
    // interleave, but 0, 1, 3 from one of them fails at 3, where 2 was due.
    std::map<int, int> next;
    for (const auto& [producer, number] : log.ran) {
        EXPECT_EQ(number, next[producer]) << "producer " << producer;
        next[producer] = number + 1;
    }
}

TEST(LinkThreadTest, JobsAreRefusedWhenTheThreadDoesNotRun)
{
    LinkThread link;
    bool ran = false;
    EXPECT_FALSE(link.enqueue([&ran] { ran = true; }));
    ASSERT_TRUE(link.start());
    link.stop();
    EXPECT_FALSE(link.enqueue([&ran] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST(LinkThreadTest, RunnerWrapsEachJobAsItsBracketSays)
{
    std::vector<LinkThread::Bracket> brackets;
    {
        LinkThread link([&brackets](LinkThread::Bracket bracket, const LinkThread::Work& work) {
            brackets.push_back(bracket);
            work();
        });
        ASSERT_TRUE(link.start());
        link.enqueue([] {}, LinkThread::Bracket::OutsidePause);
        // Names no bracket and is expected below as InsidePause, the default.
        link.enqueue([] {});
        link.stop();
    }
    EXPECT_EQ(brackets, (std::vector{LinkThread::Bracket::OutsidePause, LinkThread::Bracket::InsidePause}));
}

TEST(WorkerThreadsTest, JoinAllWaitsForEveryWorker)
{
    platform::WorkerThreads workers;
    // Reset by hand, so one set lets all three workers through, including one that reaches its
    // wait later.
    platform::Event release(platform::Event::Reset::Manual);
    std::atomic<int> finished{0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(workers.start([&] {
            release.wait();
            ++finished;
        }));
    }
    release.set();
    workers.joinAll();
    EXPECT_EQ(finished, 3);
}

TEST_F(ControlTest, CloseRunsTheQueuedJobsThenTheCloseJob)
{
    IOZelvark* const c = &control();
    c->state().readyToClose = false;
    platform::Event release(platform::Event::Reset::Manual);
    // The close reaches this thread through Qt's event queue, whose lock the race detector
    // does not see, so the jobs' record is handed over under a lock of its own.
    std::mutex ranLock;
    std::vector<std::pair<int, bool>> ran;
    // Keeps the link thread busy so that the three jobs and the close are queued behind it. Close
    // has to return without waiting for them, since release is set only afterwards.
    ASSERT_TRUE(c->linkThread().enqueue([&release] { release.wait(); }));
    for (int job = 0; job < 3; ++job) {
        c->linkThread().enqueue([c, &ran, &ranLock, job] {
            const std::lock_guard lock(ranLock);
            ran.emplace_back(job, c->readyToClose());
        });
    }

    EXPECT_TRUE(c->Close());
    EXPECT_FALSE(c->readyToClose());
    release.set();

    ASSERT_TRUE(zvtest::pumpFor([c] { return c->readyToClose(); }));
    const std::lock_guard lock(ranLock);
    // A true in any pair would mean the close job had run before that queued job.
    EXPECT_EQ(ran, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, false}}));
}
