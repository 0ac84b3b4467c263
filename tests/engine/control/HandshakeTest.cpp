/*
 * Checks the handshake in which a background thread offers a page or an alarm to the host and
 * blocks until it is answered. The offer runs on the link thread or a worker, while a slot on the
 * GUI thread acknowledges it, closes the control or drops the link. An offer returns true after an
 * acknowledgement and false when its wait is ended in another way. The tests must pump the GUI
 * loop meanwhile, or the slot would never run.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include "platform/sync/Event.h"

#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

using iozelvark::AlarmReadyValues;
using iozelvark::IOZelvark;
using zvtest::ControlTest;

namespace {

// What a worker saw after each of its offers.
struct OfferLog {
    std::mutex mutex;
    std::vector<bool> results;
    std::vector<int> acknowledgementsSeen;
    // Raised after the last record, so a test that has seen the expected count can read the
    // vectors without taking the mutex.
    std::atomic<int> finished{0};

    void record(bool result, int acknowledgements)
    {
        const std::lock_guard lock(mutex);
        results.push_back(result);
        acknowledgementsSeen.push_back(acknowledgements);
    }
};

}  // namespace

TEST_F(ControlTest, EachOfferedPageWaitsForItsAcknowledgement)
{
    std::atomic<int> acknowledgements{0};
    int pages = 0;
    IOZelvark* const c = &control();
    QObject::connect(c, &IOZelvark::traceReady, c, [&](qint32 channel, qint32 point) {
        ++pages;
        EXPECT_EQ(channel, pages);
        EXPECT_EQ(point, 100 * pages);
        // Counted before the call that releases the waiting offer (84 is endPlotTraces). The
        // thread therefore sees 1 after the first page and 2 after the second; an offer that
        // didn't wait could record a lower number.
        ++acknowledgements;
        c->members().call(84);
    });
    auto log = std::make_shared<OfferLog>();
    ASSERT_TRUE(c->linkThread().enqueue([c, log, &acknowledgements] {
        for (int page = 1; page <= 2; ++page) {
            const bool acknowledged = c->handshake().offerTrace(page, 100 * page);
            log->record(acknowledged, acknowledgements);
        }
        ++log->finished;
    }));

    ASSERT_TRUE(zvtest::pumpFor([&] { return log->finished == 1; }));
    EXPECT_EQ(log->results, (std::vector<bool>{true, true}));
    EXPECT_EQ(log->acknowledgementsSeen, (std::vector<int>{1, 2}));
}

TEST_F(ControlTest, AlarmOfferWaitsForEndPlotAlarm)
{
    std::atomic<int> acknowledgements{0};
    IOZelvark* const c = &control();
    QObject::connect(c, &IOZelvark::alarmReady, c, [&] {
        ++acknowledgements;
        c->endPlotAlarm();
    });
    auto log = std::make_shared<OfferLog>();
    ASSERT_TRUE(c->workers().start([c, log, &acknowledgements] {
        // The alarm goes through a worker instead of the link thread and is answered by its own
        // acknowledgement, endPlotAlarm.
        const bool acknowledged = c->handshake().offerAlarm(AlarmReadyValues{1, 1, 1, 0.0, 1.0, 1.0, 0.5});
        log->record(acknowledged, acknowledgements);
        ++log->finished;
    }));

    ASSERT_TRUE(zvtest::pumpFor([&] { return log->finished == 1; }));
    EXPECT_EQ(log->results, (std::vector<bool>{true}));
    EXPECT_EQ(log->acknowledgementsSeen, (std::vector<int>{1}));
}

TEST_F(ControlTest, CloseEndsAWaitingOfferAndStopsFurtherOffers)
{
    IOZelvark* const c = &control();
    // The flag is true by default, so without this line the wait for it below would prove nothing
    // about Close.
    c->state().readyToClose = false;
    int pages = 0;
    std::vector<qint32> messages;
    QObject::connect(c, &IOZelvark::traceReady, c, [&] {
        ++pages;
        EXPECT_TRUE(c->Close());
    });
    QObject::connect(c, &IOZelvark::message, c, [&](qint32 msg, qint32) { messages.push_back(msg); });
    // The job shares ownership of the log, so it can still write there if a failed assertion ends
    // the test body early.
    auto log = std::make_shared<OfferLog>();
    ASSERT_TRUE(c->linkThread().enqueue([c, log] {
        log->record(c->handshake().offerTrace(0, 0), 0);
        // By now Close has ended the first offer. This one must fail without firing traceReady
        // again, which is why pages stays at 1.
        log->record(c->handshake().offerTrace(1, 0), 0);
        log->record(c->handshake().offerAlarm({}), 0);
        ++log->finished;
    }));

    ASSERT_TRUE(zvtest::pumpFor([&] { return log->finished == 1 && c->readyToClose(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(log->results, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(messages, (std::vector<qint32>{2}));
}

TEST_F(ControlTest, DroppedLinkEndsAWaitingOffer)
{
    IOZelvark* const c = &control();
    // Nothing acknowledges the page here; the dropped link alone has to end the wait, and the
    // offer reports false.
    QObject::connect(c, &IOZelvark::traceReady, c, [c] { c->handshake().setLinkDropped(true); });
    auto log = std::make_shared<OfferLog>();
    ASSERT_TRUE(c->linkThread().enqueue([c, log] {
        log->record(c->handshake().offerTrace(0, 0), 0);
        ++log->finished;
    }));

    ASSERT_TRUE(zvtest::pumpFor([&] { return log->finished == 1; }));
    EXPECT_EQ(log->results, (std::vector<bool>{false}));
}

TEST_F(ControlTest, DestroyingAControlWhoseThreadsWaitForTheHostFinishes)
{
    IOZelvark* const c = &control();
    c->state().linked = true;
    platform::Event linkWaits(platform::Event::Reset::Manual);
    platform::Event workerWaits(platform::Event::Reset::Manual);
    auto log = std::make_shared<OfferLog>();
    ASSERT_TRUE(c->linkThread().enqueue([c, log, &linkWaits] {
        // Set just before the offer, so when the main thread goes on, this thread is waiting for
        // the host or about to.
        linkWaits.set();
        log->record(c->handshake().offerTrace(0, 0), 0);
        ++log->finished;
    }));
    ASSERT_TRUE(c->workers().start([c, log, &workerWaits] {
        workerWaits.set();
        log->record(c->handshake().offerAlarm({}), 0);
        ++log->finished;
    }));
    ASSERT_TRUE(linkWaits.waitFor(zvtest::kGenerous));
    ASSERT_TRUE(workerWaits.waitFor(zvtest::kGenerous));

    {
        // Guards the destruction alone. It blocks the GUI thread, so a deadlock there couldn't be
        // ended by the limit in pumpFor.
        const zvtest::Watchdog watchdog;
        destroyControl();
    }
    // Checked without pumping: both jobs must have finished before the destructor returned, each
    // with its offer refused.
    EXPECT_EQ(log->finished, 2);
    EXPECT_EQ(log->results, (std::vector<bool>{false, false}));
}
