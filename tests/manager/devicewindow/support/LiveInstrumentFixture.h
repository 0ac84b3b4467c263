#pragma once

#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"
#include "tests/support/SimFixture.h"

#include <QString>

#include <chrono>
#include <string>

namespace devicewindowtest {

// One device window with the real engine on one simulated instrument, serial "SN1", whose
// configuration text follows "node.0." lines given by the test.
class LiveInstrumentFixture : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kGenerous{60000};

    // Configures the instrument; false when the stand-in refused the text.
    bool configure(const std::string& nodeLines);
    bool wireShows(const std::string& event) const;
    const zvtest::Simulator& sim() const { return sim_; }
    bool waitFor(const std::function<bool()>& done) const;

    zvtest::Simulator sim_{zvtest::SimFixture::libraryPath()};
    DeviceWindowHarness harness{true};
    devicewindow::FormPlotter& form = harness.form();
};

}  // namespace devicewindowtest
