/*
 * Checks runSynchronous, which runs a job on the link thread while the caller waits for its
 * outcome. Page offers must still be delivered during the wait, because the link thread may be
 * blocked on their acknowledgement, whereas posted events and mouse input stay back until the
 * event loop runs again. Called from a link job, it runs the work in place.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include "iozelvark/control/EngineEvent.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <atomic>
#include <string>
#include <vector>

using iozelvark::EngineEvent;
using iozelvark::IOZelvark;
using zvtest::ControlTest;

namespace {

class ClickCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void postClick(QWidget& target)
{
    const QPointF at(5, 5);
    // postEvent takes ownership of the event, so it must be on the heap and is not deleted here.
    QCoreApplication::postEvent(&target, new QMouseEvent(QEvent::MouseButtonPress, at, target.mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

}  // namespace

TEST_F(ControlTest, SynchronousMemberReturnsAfterItsJobAndItsEventsArriveAfterIt)
{
    IOZelvark* const c = &control();
    std::vector<std::string> seen;
    QObject::connect(c, &IOZelvark::durationLoop, c, [&](qint32 d) { seen.push_back("durationLoop " + std::to_string(d)); });
    QObject::connect(c, &IOZelvark::message, c, [&](qint32 msg, qint32) { seen.push_back("message " + std::to_string(msg)); });
    QObject::connect(c, &IOZelvark::log, c, [&](const QString& text) { seen.push_back("log " + text.toStdString()); });
    std::atomic<bool> jobDone{false};

    const IOZelvark::JobOutcome outcome = c->runSynchronous([c, &jobDone] {
        c->poster().post(EngineEvent::message(5, 0));
        c->postLog("from the job", 1);
        c->poster().post(EngineEvent::message(9, 0));
        jobDone = true;
        // The 90 in the outcome is fired as durationLoop before the member returns. The three
        // events posted inside the job stay queued, so they follow it although they were posted
        // earlier.
        return IOZelvark::JobOutcome{17, {90}};
    });

    EXPECT_TRUE(jobDone);
    EXPECT_EQ(outcome.result, 17);
    EXPECT_EQ(seen, (std::vector<std::string>{"durationLoop 90"}));
    ASSERT_TRUE(zvtest::pumpFor([&] { return seen.size() >= 4; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"durationLoop 90", "message 5", "log from the job", "message 9"}));
}

TEST_F(ControlTest, SynchronousMemberDeliversPagesButHoldsBackInputWhileItWaits)
{
    IOZelvark* const c = &control();
    ClickCounter widget;
    widget.show();
    std::vector<std::string> seen;
    QObject::connect(c, &IOZelvark::traceReady, c, [&] {
        seen.push_back("traceReady");
        postClick(widget);
        c->endPlotTraces();
    });
    std::atomic<bool> pageAcknowledged{false};
    // This offer holds the link thread until its page is acknowledged, and the synchronous job is
    // queued behind it. Unless the wait below delivers traceReady, neither can finish.
    ASSERT_TRUE(c->linkThread().enqueue([c, &pageAcknowledged] { pageAcknowledged = c->handshake().offerTrace(0, 0); }));

    {
        const zvtest::Watchdog watchdog;
        c->runSynchronous([&pageAcknowledged] {
            return IOZelvark::JobOutcome{pageAcknowledged ? 1 : 0, {}};
        });
    }
    seen.push_back("member returned");

    EXPECT_TRUE(pageAcknowledged);
    EXPECT_EQ(seen, (std::vector<std::string>{"traceReady", "member returned"}));
    // The click was posted during the wait, so a press counted here would mean input had slipped
    // into the member.
    EXPECT_EQ(widget.presses, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.presses, 1);
}

TEST_F(ControlTest, SynchronousMemberNeverHoldsPageOffers)
{
    IOZelvark* const c = &control();
    int pages = 0;
    QObject::connect(c, &IOZelvark::traceReady, c, [&] {
        ++pages;
        c->endPlotTraces();
    });

    const zvtest::Watchdog watchdog;
    // The awaited job itself offers a page, whose acknowledgement must come from the very thread
    // that waits for the job.
    const IOZelvark::JobOutcome outcome =
        c->runSynchronous([c] { return IOZelvark::JobOutcome{c->handshake().offerTrace(2, 0) ? 1 : 0, {}}; });

    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(pages, 1);
}

TEST_F(ControlTest, SynchronousMemberCalledFromALinkJobRunsInline)
{
    IOZelvark* const c = &control();
    std::atomic<qint32> result{0};
    std::atomic<bool> done{false};
    ASSERT_TRUE(c->linkThread().enqueue([c, &result, &done] {
        // Queuing the inner job would hang here: the link thread would wait for work that only it
        // can run.
        result = c->runSynchronous([] { return IOZelvark::JobOutcome{5, {}}; }).result;
        done = true;
    }));

    ASSERT_TRUE(zvtest::pumpFor([&] { return done.load(); }));
    EXPECT_EQ(result, 5);
}
