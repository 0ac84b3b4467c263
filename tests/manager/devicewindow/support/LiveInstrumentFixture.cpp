/*
 * Sets up one simulated node with serial SN1 and lets a test wait on conditions while the real
 * engine works against it.
 */
#include "tests/manager/devicewindow/support/LiveInstrumentFixture.h"

#include "platform/sync/PumpUntil.h"

namespace devicewindowtest {

bool LiveInstrumentFixture::configure(const std::string& nodeLines)
{
    // A simulator that didn't load is never configured; nodeLines come last, after the fixed
    // serial.
    return sim_.loaded() && sim_.configure("nodes = 1\nnode.0.serial = SN1\n" + nodeLines) == 0;
}

bool LiveInstrumentFixture::wireShows(const std::string& event) const
{
    return sim_.wireShows(0, event);
}

bool LiveInstrumentFixture::waitFor(const std::function<bool()>& done) const
{
    return platform::pumpUntil(done, kGenerous);
}

}  // namespace devicewindowtest
