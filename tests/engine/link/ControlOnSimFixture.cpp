/*
 * This fixture runs a control against the simulated instrument and records the events it fires.
 * makeControl builds the pair of control and recorder from shortOptions, and SetUp and configure
 * both go through it, so a test's switches such as machineClock_ must be set before the control is
 * made. Tests then read the events through fired and the simulator's side through wire.
 */
#include "tests/engine/link/ControlOnSimFixture.h"

#include "tests/support/RampSignal.h"

#include <QCoreApplication>

namespace zvtest {

void ControlOnSimFixture::SetUp()
{
    SimFixture::SetUp();
    ASSERT_TRUE(sim().setTimeScale(1000));
    iozelvark::IOZelvark::getDevicesInfoLink(*record_);
    makeControl();
}

void ControlOnSimFixture::TearDown()
{
    // The recorder is built on the control and therefore goes first; events still queued are
    // handled after both are gone.
    recorder_.reset();
    control_.reset();
    QCoreApplication::processEvents();
}

void ControlOnSimFixture::configure(const std::string& text)
{
    recorder_.reset();
    // The old control is gone before the simulator is configured anew, so it never meets the
    // changed instruments.
    control_.reset();
    // The engine's suites follow each sample by the ramp's tags.
    ASSERT_EQ(sim().configure(kRampSignal + text + "time_scale = 1000\n"), 0);
    makeControl();
}

iozelvark::ControlOptions ControlOnSimFixture::shortOptions()
{
    iozelvark::ControlOptions options;
    // A null clock selects the machine's time in place of the fixture's own clock.
    options.clock = machineClock_ ? nullptr : &clock_;
    options.timing.afterCommand = std::chrono::milliseconds(0);
    options.timing.drainPass = std::chrono::milliseconds(0);
    options.timing.afterStreamStop = std::chrono::milliseconds(0);
    options.timing.acquirePoll = std::chrono::milliseconds(1);
    options.timing.radioPoll = std::chrono::milliseconds(1);
    options.timing.afterAcquisitionStop = std::chrono::milliseconds(0);
    options.timing.afterTransmissionStop = std::chrono::milliseconds(0);
    options.timing.judgeStreamRate = !streamOnDemand_;
    return options;
}

void ControlOnSimFixture::makeControl()
{
    const iozelvark::ControlOptions options = shortOptions();
    control_ = std::make_unique<iozelvark::IOZelvark>(nullptr, options);
    recorder_ = std::make_unique<EventRecorder>(*control_);
}

std::vector<QVariantList> ControlOnSimFixture::fired(qint32 dispid) const
{
    std::vector<QVariantList> args;
    for (const EventRecorder::Fired& event : recorder_->firedWith(dispid))
        args.push_back(event.args);
    return args;
}

void ControlOnSimFixture::clearFired()
{
    // A fresh recorder starts with no events; the control itself is untouched.
    recorder_ = std::make_unique<EventRecorder>(*control_);
}

std::vector<std::string> ControlOnSimFixture::wire(int node) const
{
    return sim().wireEvents(node);
}

std::vector<std::string> ControlOnSimFixture::wireFramesAndPackets(int node) const
{
    std::vector<std::string> kept;
    for (const std::string& event : sim().wireEvents(node)) {
        if (event.starts_with("rx frame "))
            kept.push_back(event.substr(9));
        else if (event.starts_with("rx packet "))
            kept.push_back(event.substr(10));
        else if (event == "open" || event == "close")
            kept.push_back(event);
    }
    return kept;
}

void ControlOnSimFixture::openSecondInstrument()
{
    configure(kTwoIdle192);
    ASSERT_EQ(control().Open("QMA/0002", 1), 0);
    // The opening's event is awaited before the logs are cleared, so a test starts without the
    // traffic of the opening.
    pumpFor([this] { return !fired(kInfoError).empty(); });
    sim().clearWireLog(0);
    sim().clearWireLog(1);
    clearFired();
}

}  // namespace zvtest
