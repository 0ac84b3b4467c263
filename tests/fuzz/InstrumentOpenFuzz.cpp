// An instrument opened by a control, as a device window opens one, whose replies carry what the
// input sets on the simulated instrument: words of its InfoBlock and StatusBlock, 16-bit values
// anywhere in its header region, and its reply faults. Then every field a host reads, and the
// close. The input is a list of 5-byte edits: kind, 16-bit place, 16-bit value (little-endian).

#include "iozelvark/IOZelvark.h"
#include "shared/DevicesInfoLink.h"
#include "standin/exports/SimControl.h"
#include "tests/fuzz/support/ControlFields.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/SimulatedBus.h"
#include "tests/support/Simulator.h"

#include <QCoreApplication>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace {

using zvfuzz::FuzzApplication;
using zvfuzz::SimulatedBus;

constexpr int kNode = 0;
constexpr int kRecordWords = 23;
constexpr int kRegionBytes = 0x8000;
constexpr std::size_t kEditBytes = 5;
// Input that never empties only measures the drain's time budget, which has its own tests.
constexpr int kSkippedFault = ZV_FAULT_ENDLESS_INPUT;
constexpr int kFaults = ZV_FAULT_GAP_ENDS_ON_WHOLE_FRAME;

iozelvark::ControlOptions shortOptions()
{
    iozelvark::ControlOptions options;
    options.timing.afterCommand = std::chrono::milliseconds(0);
    options.timing.drainPass = std::chrono::milliseconds(0);
    options.timing.afterStreamStop = std::chrono::milliseconds(0);
    options.timing.acquirePoll = std::chrono::milliseconds(1);
    options.timing.radioPoll = std::chrono::milliseconds(1);
    options.timing.afterAcquisitionStop = std::chrono::milliseconds(0);
    options.timing.afterTransmissionStop = std::chrono::milliseconds(0);
    return options;
}

iozelvark::IOZelvark& control()
{
    FuzzApplication::instance();
    // The simulated bus is made before the control, so at exit the control and its link
    // thread, which may still be closing, are gone before the bus.
    SimulatedBus::simulator().reset();
    static shared::DevicesInfoLink record{};
    static iozelvark::IOZelvark opened(nullptr, shortOptions());
    static const bool registered = [] {
        iozelvark::IOZelvark::getDevicesInfoLink(record);
        return true;
    }();
    static_cast<void>(registered);
    return opened;
}

void apply(const zvtest::Simulator& sim, const std::uint8_t* edit)
{
    const int place = edit[1] | edit[2] << 8;
    const int value = edit[3] | edit[4] << 8;
    switch (edit[0] % 4) {
    case 0:
        sim.setInfoWord(kNode, place % kRecordWords, value);
        break;
    case 1:
        sim.setStatusWord(kNode, place % kRecordWords, value);
        break;
    case 2: {
        const std::array<std::uint8_t, 2> bytes{edit[3], edit[4]};
        sim.setHeaderBytes(kNode, 0, place % kRegionBytes & ~1, bytes);
        break;
    }
    default:
        if (const int fault = place % kFaults + 1; fault != kSkippedFault)
            sim.setFault(kNode, fault, value, false);
        break;
    }
}

void closeAndWait(iozelvark::IOZelvark& engine)
{
    if (!engine.Close())
        return;
    while (!engine.readyToClose())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    iozelvark::IOZelvark& engine = control();
    const zvtest::Simulator& sim = SimulatedBus::simulator();
    sim.reset();
    sim.setTimeScale(1000);
    for (std::size_t at = 0; at + kEditBytes <= size; at += kEditBytes)
        apply(sim, data + at);
    if (engine.Open(QStringLiteral("QM3/1001"), 1) == 0)
        zvfuzz::ControlFields::readAll(engine);
    closeAndWait(engine);
    FuzzApplication::deliverPosted();
    return 0;
}
