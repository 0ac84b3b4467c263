#include "tests/engine/stream/StreamFixture.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

using zvtest::PageHost;
using zvtest::patternFault;
using zvtest::pumpFor;
using zvtest::Watchdog;

// An instrument that an earlier host left acquiring, opened and shown by a new one.
class RunningInstrumentTest : public zvtest::StreamFixture {
protected:
    static std::string acquiring(const std::string& more = {})
    {
        return std::string(kOne192) + "node.0.acquiring = 1\n" + more;
    }

    // Pages to the host until channel 2 has had this many.
    void takePages(PageHost& host, int pages)
    {
        control().setTransmittingToDisplay(true);
        ASSERT_TRUE(pumpFor([&] { return host.pages(2) >= pages; }));
    }

    std::vector<std::vector<std::uint16_t>> pagesOf(const PageHost& host)
    {
        auto raw = host.raw();
        raw.resize(3);
        return raw;
    }
};

TEST_F(RunningInstrumentTest, PagesOfARunningAcquisitionStartWithoutAStart)
{
    const Watchdog watchdog;
    openInstrument(acquiring());
    EXPECT_TRUE(control().acquiring());
    PageHost host(control());
    takePages(host, 20);

    EXPECT_EQ(patternFault(pagesOf(host)), "");
    const auto wire = wireFramesAndPackets(0);
    EXPECT_EQ(count(wire, "10,1"), 0);
    EXPECT_EQ(count(wire, "20,1"), 1);
}

// The frame of each sample comes from the pattern of channel 1; channels 0 and 2 follow their
// sines, whose periods divide the pattern's 2,048 frames.
TEST_F(RunningInstrumentTest, SineChannelsReachTheHostCentredOnZero)
{
    const Watchdog watchdog;
    openInstrument(acquiring("node.0.sine = 0 1 2000\nnode.0.sine = 2 0.5 500\n"));
    PageHost host(control());
    takePages(host, 40);

    const auto raw = pagesOf(host);
    const struct {
        int channel;
        double frequency;
        double amplitude;
    } sines[] = {{0, 1.0, 2000}, {2, 0.5, 500}};
    ASSERT_GE(raw[1].size(), 40u * 8);
    for (const auto& sine : sines) {
        SCOPED_TRACE(sine.channel);
        const std::vector<std::uint16_t>& samples = raw[static_cast<std::size_t>(sine.channel)];
        ASSERT_GE(samples.size(), raw[1].size());
        for (std::size_t i = 0; i < raw[1].size(); ++i) {
            const int frame = (raw[1][i] - 16384 - 1) / 16;
            const double wave = sine.amplitude * std::sin(2 * std::numbers::pi * sine.frequency * frame / 128.0);
            ASSERT_NEAR(samples[i], 32768 + wave, 1) << i;
        }
    }
}

}  // namespace
