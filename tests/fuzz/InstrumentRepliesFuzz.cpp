// The engine's parsers of instrument replies, fed through the simulated link: the instrument's
// own reply to the exchange is dropped and the input's bytes arrive in its place. The first
// input byte chooses the exchange (identity text, InfoBlock, StatusBlock, parameter
// acknowledgement, header sector, site sector, channel table); the rest is the reply. What a
// parser accepted is then read as the opening of an instrument reads it.

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/link/ChannelLabels.h"
#include "iozelvark/link/HeaderMeasures.h"
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/DeviceSectors.h"
#include "iozelvark/protocol/DeviceState.h"
#include "iozelvark/protocol/ErrorReporter.h"
#include "iozelvark/protocol/Identity.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ParameterWrite.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/StreamPause.h"
#include "tests/fuzz/support/LinkTiming.h"
#include "tests/fuzz/support/SimulatedBus.h"
#include "tests/support/Simulator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using namespace iozelvark;
using protocol::DeviceState;
using protocol::Link;

constexpr int kNode = 0;
constexpr ULONG kReadTimeoutMs = 50;

class NoReporter final : public protocol::ErrorReporter {
public:
    void infoError(int, int) override {}
};

class NoStream final : public protocol::StreamPause {
public:
    int pauseStream(Link&) override { return 0; }
    int resumeStream(Link&) override { return 0; }
};

// Node 0 of the simulated bus, opened once, its clock a thousand times real time.
struct Wire {
    Wire() : simulator(zvfuzz::SimulatedBus::simulator()), d2xx(zvfuzz::SimulatedBus::libraryPath())
    {
        if (!d2xx.loaded() || !simulator.setTimeScale(1000)
            || d2xx.open(kNode, &handle) != platform::d2xx::FT_OK
            || d2xx.setTimeouts(handle, kReadTimeoutMs, kReadTimeoutMs) != platform::d2xx::FT_OK)
            std::abort();
        link.setHandle(handle);
        link.setModel(194);
        link.setLinked(true);
    }

    const zvtest::Simulator& simulator;
    platform::d2xx::D2xxLibrary d2xx;
    NoReporter reporter;
    NoStream stream;
    Link link{d2xx, reporter, stream, zvfuzz::linkTimingWithoutWaits()};
    FT_HANDLE handle = nullptr;
};

Wire& wire()
{
    static Wire opened;
    return opened;
}

void readHeaderAsOpeningDoes(const DeviceState& state)
{
    const protocol::HeaderImage& header = state.header;
    HeaderMeasures::granularitySeconds(header);
    HeaderMeasures::dataOffset(header);
    HeaderMeasures::lostTime(header, header.rate());
    const std::uint16_t mask = ChannelLabels::labelsToKindMask(header.channelTable(), header.channels());
    ChannelModel::coefficientsOf(mask, 194);
    header.serialNumber();
    header.siteTitle();
    header.nameData();
    if (const shared::SystemTime start = bcdToSystemTime(header.startTime()); isValidSystemTime(start))
        systemTimeToFileTime(start);
}

void calibrateAsOpeningDoes(DeviceState& state, std::uint16_t mask)
{
    ChannelModel model;
    if (protocol::channelTableEmpty(state))
        model.setCalibration(mask, 194, state.header.channelTable());
    else
        model.setCoefficients(mask, 194);
}

// The exchange, and what the opening does with a reply it accepted.
void exchange(std::uint8_t choice, Link& link, DeviceState& state)
{
    switch (choice % 8) {
    case 0:
        protocol::readIdentity(link, state, protocol::kSelectorVersion);
        break;
    case 1:
        protocol::readIdentity(link, state, protocol::kSelectorSerial);
        break;
    case 2:
        protocol::readInfoBlock(link, state);
        break;
    case 3:
        protocol::readWordSumRecord(link, 20, 2, state.statusBlock);
        break;
    case 4:
        protocol::writeParameter(link, state, 1, 2, 3, 4, 5, 6, 7, 8);
        break;
    case 5:
        if (protocol::readHeaderSector(link, state, 0) == protocol::kResultOk)
            readHeaderAsOpeningDoes(state);
        break;
    case 6:
        protocol::readSiteSector(link, state, 0);
        break;
    default:
        state.versionDevice = protocol::kFirstFirmwareWithChannelTable;
        if (protocol::readChannelBlock(link, state) == protocol::kResultOk)
            calibrateAsOpeningDoes(state, 0xFFFF);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    Wire& w = wire();
    DeviceState state;
    w.simulator.clearWireLog(kNode);
    w.simulator.dropNextReply(kNode);
    w.simulator.injectRx(kNode, std::span(data + 1, size - 1));
    exchange(data[0], w.link, state);
    w.link.drainInput();
    return 0;
}
