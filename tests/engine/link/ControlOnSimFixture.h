#pragma once

#include "iozelvark/IOZelvark.h"
#include "platform/time/ManualClock.h"
#include "shared/DevicesInfoLink.h"
#include "tests/engine/control/ControlTestSupport.h"
#include "tests/support/SimFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace zvtest {

// A control on the simulated bus with every engine pause shortened, a manual clock, a
// registered device list record and a recorder of what it fires.
class ControlOnSimFixture : public SimFixture {
protected:
    static constexpr const char* kTwoIdle192 =
        "nodes = 2\nnode.0.model = 192\nnode.0.serial = QMA/0001\nnode.1.model = 192\nnode.1.serial = QMA/0002\n";

    void SetUp() override;
    void TearDown() override;

    // Configures the bus anew and makes a fresh control on it.
    void configure(const std::string& text);
    void makeControl();
    // Every engine pause shortened, on the fixture's clock.
    iozelvark::ControlOptions shortOptions();

    iozelvark::IOZelvark& control() { return *control_; }
    EventRecorder& recorder() { return *recorder_; }
    // What the host fired with this DISPID since the last clearFired().
    std::vector<QVariantList> fired(qint32 dispid) const;
    void clearFired();

    // The node's wire log: received frames as "C,A", packets as their hex bytes, plus opens
    // and closes.
    std::vector<std::string> wire(int node) const;
    std::vector<std::string> wireFramesAndPackets(int node) const;
    // Opens the instrument of the two-node bus on node 1 and clears the wire logs.
    void openSecondInstrument();

    // A stand-in that makes samples on demand keeps no time, so its stream is not judged by the
    // bus's clock; set before the control is made.
    bool streamOnDemand_ = false;
    // The control reads the machine's clock, as the stand-in's instrument clocks do, in place of
    // the manual one; set before the control is made.
    bool machineClock_ = false;
    platform::ManualClock clock_;
    std::unique_ptr<shared::DevicesInfoLink> record_ = std::make_unique<shared::DevicesInfoLink>();
    std::unique_ptr<iozelvark::IOZelvark> control_;
    std::unique_ptr<EventRecorder> recorder_;
};

// DISPIDs of the events the tests look at.
inline constexpr qint32 kDurationLoop = 1;
inline constexpr qint32 kInfoError = 2;
inline constexpr qint32 kStatusChange = 4;
inline constexpr qint32 kMessage = 12;
inline constexpr qint32 kLog = 13;

}  // namespace zvtest
