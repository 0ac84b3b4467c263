#include "tests/engine/stream/StreamFixture.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using zvtest::kInfoError;
using zvtest::kStatusChange;
using zvtest::pumpFor;

constexpr qint32 kAlreadyEnabled = 48;
constexpr qint32 kTransmissionStarted = 12;

class StartRaceTest : public zvtest::StreamFixture {};

// The window asks for pages when it learns that acquisition runs, and it can learn that twice:
// the second request arrives while the first waits for its start, which waits behind another
// exchange on the link. The link is held here until both requests are queued. One start
// follows, and the second request is no error.
TEST_F(StartRaceTest, AStartAskedAgainWhileTheFirstWaitsIsNoError)
{
    const zvtest::Watchdog watchdog;
    openInstrument();
    ASSERT_TRUE(startAcquiring());
    zvtest::PageHost host(control());
    clearFired();
    std::atomic<bool> released{false};
    QTimer::singleShot(0, &control(), [this, &released] {
        QTimer::singleShot(0, &control(), [this, &released] {
            QTimer::singleShot(0, &control(), [&released] { released = true; });
            control().setTransmittingToDisplay(true);
        });
        control().setTransmittingToDisplay(true);
    });
    control().runSynchronous([&released] {
        const auto deadline = std::chrono::steady_clock::now() + zvtest::kGenerous;
        while (!released && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return iozelvark::IOZelvark::JobOutcome{};
    });
    ASSERT_TRUE(released);
    ASSERT_TRUE(pumpFor([this] { return contains(kStatusChange, {kTransmissionStarted, 0}); }));
    control().runSynchronous([] { return iozelvark::IOZelvark::JobOutcome{}; });
    QCoreApplication::processEvents();
    for (const QVariantList& error : fired(kInfoError))
        EXPECT_NE(error[0].toInt(), kAlreadyEnabled) << "type " << error[1].toInt();
    EXPECT_EQ(count(wireFramesAndPackets(0), "20,1"), 1);
}

}  // namespace
