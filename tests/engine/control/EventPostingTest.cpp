/*
 * Checks that events posted from the control's own threads reach the GUI thread in posting order
 * with their values, and that posts still pending when the control dies are dropped. One table of
 * posts runs once on the link thread and once on a worker while the test pumps the GUI loop. The
 * recorder catches the late-bound form of the events, and typed signals are caught beside it as
 * text.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include "iozelvark/control/EngineEvent.h"

#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>

using iozelvark::AlarmReadyValues;
using iozelvark::EngineEvent;
using iozelvark::IOZelvark;
using zvtest::ControlTest;
using zvtest::EventRecorder;

namespace {

// Posts the table of events from one of the control's threads.
using PostFrom = std::function<void(IOZelvark&, std::function<void()>)>;

struct Source {
    std::string name;
    PostFrom post;

    // gtest finds this by its name and prints the source's name instead of the raw bytes of the
    // struct.
    friend void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }
};

void postTable(IOZelvark& control)
{
    iozelvark::EventPoster& poster = control.poster();
    poster.post(EngineEvent::statusChange(15, 7));
    poster.post(EngineEvent::infoError(31, 0));
    poster.post(EngineEvent::message(13, 31));
    poster.post(EngineEvent::importFileStatus(5, 1234));
    poster.post(EngineEvent::sendMailReady(1, 3));
    AlarmReadyValues alarm{41, 3, 2, 10.5, 2.25, 12.75, 0.125};
    poster.post(EngineEvent::alarmReady(alarm));
    // Overwrites the variable after its event was posted. The event must carry its own copy, so
    // index 41 has to arrive and not 99.
    alarm = AlarmReadyValues{99, 9, 9, 99.0, 99.0, 99.0, 99.0};
    poster.post(EngineEvent::exportFileStatus(7, 0));
    poster.post(EngineEvent::plotFileStatus(4, 0));
    poster.post(EngineEvent::synchronizeFileStatus(3, 4096));
}

// Each row is a dispid and its arguments, in the order of the posts above and not of the ids. The
// 3 posted with sendMailReady arrives as the double 3.0, and the alarm's modulo and channel arrive
// as qint16.
const std::vector<EventRecorder::Fired> kExpected = {
    {4, {15, 7}},
    {2, {31, 0}},
    {12, {13, 31}},
    {6, {5, 1234}},
    {7, {1, 3.0}},
    {8, {41, QVariant::fromValue<qint16>(3), QVariant::fromValue<qint16>(2), 10.5, 2.25, 12.75, 0.125}},
    {9, {7, 0}},
    {10, {4, 0}},
    {11, {3, 4096}},
};

class EventPostingTest : public ControlTest, public ::testing::WithParamInterface<Source> {};

}  // namespace

TEST_P(EventPostingTest, PostsArriveOnTheGuiThreadInOrderWithTheirValues)
{
    EventRecorder recorder(control());
    std::vector<std::string> typed;
    IOZelvark* const c = &control();
    QObject::connect(c, &IOZelvark::statusChange, &recorder,
                     [&](qint32 link, qint32 status) { typed.push_back("statusChange " + std::to_string(link) + " " + std::to_string(status)); });
    QObject::connect(c, &IOZelvark::sendMailReady, &recorder,
                     [&](qint32 evento, double alarms) { typed.push_back("sendMailReady " + std::to_string(evento) + " " + std::to_string(alarms)); });
    QObject::connect(c, &IOZelvark::alarmReady, &recorder,
                     [&](qint32 index, qint16 modulo, qint16 channel, double start, double leng, double total, double peak) {
                         typed.push_back("alarmReady " + std::to_string(index) + " " + std::to_string(modulo) + " " +
                                         std::to_string(channel) + " " + std::to_string(start) + " " +
                                         std::to_string(leng) + " " + std::to_string(total) + " " + std::to_string(peak));
                     });

    GetParam().post(control(), [c] { postTable(*c); });

    ASSERT_TRUE(zvtest::pumpFor([&] { return recorder.fired().size() >= kExpected.size(); }));
    // The wait ends as soon as enough events are there; one more round lets a surplus event arrive
    // and break the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.fired(), kExpected);
    // std::to_string writes a double with six decimals, so 3 becomes "3.000000".
    EXPECT_EQ(typed, (std::vector<std::string>{
                         "statusChange 15 7",
                         "sendMailReady 1 3.000000",
                         "alarmReady 41 3 2 10.500000 2.250000 12.750000 0.125000",
                     }));
}

INSTANTIATE_TEST_SUITE_P(
    FromEachThreadKind, EventPostingTest,
    ::testing::Values(Source{"LinkThread", [](IOZelvark& control, std::function<void()> post) {
                                 ASSERT_TRUE(control.linkThread().enqueue(std::move(post)));
                             }},
                      Source{"Worker", [](IOZelvark& control, std::function<void()> post) {
                                 ASSERT_TRUE(control.workers().start(std::move(post)));
                             }}),
    [](const ::testing::TestParamInfo<Source>& info) { return info.param.name; });

TEST_F(ControlTest, PostsPendingWhenTheControlIsDestroyedAreDropped)
{
    int delivered = 0;
    QObject::connect(&control(), &IOZelvark::eventFired, QCoreApplication::instance(), [&] { ++delivered; });
    std::atomic<bool> posted{false};
    IOZelvark* const c = &control();
    c->linkThread().enqueue([c, &posted] {
        c->poster().post(EngineEvent::message(9, 0));
        c->postLog("line", 1);
        posted = true;
    });
    // Nothing pumps the GUI loop between these posts and the destruction, so they are still
    // undelivered when the control goes.
    control().poster().post(EngineEvent::statusChange(2, 0));
    destroyControl();
    // The job on the link thread must have run by the time the destructor returns. It uses the
    // control and a local of this test by address, so it couldn't be left to run later.
    EXPECT_TRUE(posted);
    // Gives a post that outlived the control its chance to be delivered; the count must stay 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}
