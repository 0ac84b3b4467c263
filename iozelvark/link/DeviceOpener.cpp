/*
 * Finds an instrument by its serial number and brings the engine state in line with it. Each
 * listed position is opened and asked for its serial; the one that matches has its info block,
 * status, header and site read in that order, since later steps use the values of earlier ones.
 * Each step tells the loop to accept, to try the next position or to stop. Whenever no instrument
 * is accepted, the handle is closed, the link marks are undone and the state is reset before the
 * result is posted.
 */
#include "iozelvark/link/DeviceOpener.h"

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/link/HeaderMeasures.h"
#include "iozelvark/link/InstrumentSettings.h"
#include "iozelvark/link/StatusReader.h"
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/protocol/DeviceRecords.h"
#include "iozelvark/protocol/DeviceSectors.h"
#include "iozelvark/protocol/Identity.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "platform/d2xx/D2xxLibrary.h"

#include <thread>

namespace iozelvark {

namespace {

using platform::d2xx::HandleMap;

// Positions of words in the info block, not values.
enum InfoWord : std::size_t { RefusesLink = 16, RecordingIntoMemory = 20, Model = 22 };
constexpr std::size_t kStatusChannelsWord = 1;

constexpr std::int32_t kResultNoInstrument = 1;
constexpr std::int32_t kResultNoDevices = 3;
constexpr std::int32_t kResultRecordsUnread = 4;
constexpr std::int32_t kResultLinkRefused = 5;
constexpr std::int32_t kResultDriverNotFound = 29;

std::string_view withoutTrailingBlanks(std::string_view text)
{
    // Only the end is trimmed: "AB12    " becomes "AB12", while leading blanks still count.
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

}  // namespace

DeviceOpener::DeviceOpener(const platform::d2xx::D2xxLibrary& library, protocol::Link& link, EngineState& state,
                           EventPoster& poster, StatusReader& status, InstrumentSettings& settings,
                           ChannelModel& channels)
    : library_(library), link_(link), state_(state), poster_(poster), status_(status), settings_(settings)
    , channels_(channels)
{
}

DeviceOpener::Outcome DeviceOpener::open(const std::string& serial)
{
    Outcome outcome;
    if (!library_.loaded()) {
        outcome.result = kResultDriverNotFound;
        return outcome;
    }
    const std::vector<FT_DEVICE_LIST_INFO_NODE> nodes = listDevices(outcome);
    if (nodes.empty()) {
        outcome.result = kResultNoDevices;
        return outcome;
    }
    // This result stands if the loop runs out of positions; a step that stops the loop has set its
    // own.
    outcome.result = kResultNoInstrument;
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        const Step step = tryPosition(i, serial, outcome);
        if (step == Step::Accepted)
            outcome.result = protocol::kResultOk;
        if (step != Step::NextPosition)
            break;
    }
    if (outcome.result != protocol::kResultOk) {
        // Does nothing when the last position already closed its handle. Otherwise the status of
        // this close replaces lastStatus and is the one posted below.
        closeHandle(outcome);
        undoLink();
        state_.reset();
    }
    poster_.infoError(static_cast<int>(outcome.lastStatus), outcome.result);
    return outcome;
}

std::vector<FT_DEVICE_LIST_INFO_NODE> DeviceOpener::listDevices(Outcome& outcome) const
{
    DWORD count = 0;
    outcome.lastStatus = library_.createDeviceInfoList(&count);
    // A failed call and an empty list both return no nodes, so open() reports both as no devices;
    // lastStatus tells them apart.
    if (outcome.lastStatus != 0 || count == 0)
        return {};
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    outcome.lastStatus = library_.getDeviceInfoList(nodes.data(), &count);
    if (outcome.lastStatus != 0)
        return {};
    // The second call may report fewer nodes than were allocated: with 3 allocated and 2 filled,
    // only 2 remain. The minimum keeps the list from growing by blank nodes.
    nodes.resize(std::min<std::size_t>(count, nodes.size()));
    return nodes;
}

DeviceOpener::Step DeviceOpener::tryPosition(int index, const std::string& serial, Outcome& outcome)
{
    FT_HANDLE handle = nullptr;
    outcome.lastStatus = library_.open(index, &handle);
    if (outcome.lastStatus != 0 || !handle)
        return Step::NextPosition;
    // The link needs the handle before the serial check, which sends and reads through it.
    link_.setHandle(handle);
    if (!answersWithSerial(serial, outcome)) {
        closeHandle(outcome);
        return Step::NextPosition;
    }
    return readInstrument(index, outcome);
}

bool DeviceOpener::answersWithSerial(const std::string& serial, Outcome& outcome)
{
    const protocol::EngineTiming& timing = link_.timing();
    // Timeouts are set before the first exchange, so that a device that does not answer cannot
    // hold up the search for longer than they allow.
    outcome.lastStatus = library_.setTimeouts(link_.handle(), static_cast<ULONG>(timing.d2xxReadTimeout.count()),
                                              static_cast<ULONG>(timing.d2xxWriteTimeout.count()));
    if (outcome.lastStatus != 0)
        return false;
    if (const protocol::Transfer sent = link_.sendCommand(20, 0); sent.failed()) {
        outcome.lastStatus = sent.status;
        return false;
    }
    // The pause lets bytes already on their way arrive, and the drain then discards them; left in
    // the input, they could be taken for the start of the identity answer.
    std::this_thread::sleep_for(timing.afterStreamStop);
    link_.drainInput();
    if (protocol::readIdentity(link_, state_.instrument, protocol::kSelectorSerial) != protocol::kResultOk)
        return false;
    // Serials travel blank-padded to 16 characters; the host may pass them either way.
    if (withoutTrailingBlanks(state_.instrument.serialNumber) != withoutTrailingBlanks(serial))
        return false;
    // The version is read only once the serial matches, and a failure here rejects the position
    // just as a wrong serial does.
    return protocol::readIdentity(link_, state_.instrument, protocol::kSelectorVersion) == protocol::kResultOk;
}

// The refusals are checked before any setting is written: an instrument that refuses the
// link, or whose header could not be read, must not receive a rate taken from that header.
DeviceOpener::Step DeviceOpener::readInstrument(int index, Outcome& outcome)
{
    state_.linked = true;
    link_.setLinked(true);
    state_.indexUSB = index;
    protocol::DeviceState& instrument = state_.instrument;
    if (protocol::readInfoBlock(link_, instrument) != protocol::kResultOk) {
        outcome.result = kResultRecordsUnread;
        // The serial has matched, so trying other positions would not help. The handle stays open
        // here, and open() closes it and undoes the link.
        return Step::Stop;
    }
    const auto model = static_cast<std::int16_t>(instrument.infoBlock.words[Model]);
    state_.model = model;
    // The link learns the model before the status block and the header are read through it.
    link_.setModel(static_cast<std::uint16_t>(model));
    status_.readStatusBlock();
    if (protocol::readHeaderSector(link_, instrument, 0) != protocol::kResultOk) {
        outcome.result = kResultRecordsUnread;
        return Step::Stop;
    }
    if (instrument.infoBlock.words[RefusesLink] != 0) {
        outcome.result = kResultLinkRefused;
        return Step::Stop;
    }
    takeHeader(outcome);
    if (protocol::readSiteSector(link_, instrument, 0) != protocol::kResultOk) {
        // Unlike the failures above, an unread site lets the search go on, so this position has to
        // be cleaned up here before the next one is opened.
        closeHandle(outcome);
        undoLink();
        return Step::NextPosition;
    }
    outcome.durationLoops.push_back(status_.readMemoryDuration());
    // The entry holds a 32-bit number for the handle, hence the id from HandleMap instead of the
    // pointer itself.
    outcome.entry = DeviceEntry{index, HandleMap::idOf(link_.handle()), static_cast<std::uint16_t>(state_.moduleLinked),
                                instrument.nameData};
    return Step::Accepted;
}

void DeviceOpener::takeHeader(Outcome& outcome)
{
    protocol::DeviceState& instrument = state_.instrument;
    const protocol::HeaderImage& header = instrument.header;
    instrument.granularitySeconds = HeaderMeasures::granularitySeconds(header);
    state_.dataOffset = HeaderMeasures::dataOffset(header);
    // Set before the lost time is worked out below, which takes this frequency.
    instrument.frequency = header.rate();
    // While acquiring, the rate is not written to the instrument; its channel block is read
    // instead. Otherwise the header's rate is set, and a memory duration that comes back is kept
    // for the caller.
    if (state_.acquiring) {
        protocol::readChannelBlock(link_, instrument);
    } else if (const auto memory = settings_.setFrequency(header.rate())) {
        outcome.durationLoops.push_back(*memory);
    }
    state_.channels = instrument.statusBlock.words[kStatusChannelsWord];
    calibrate();
    state_.lostSamples = header.lostSamples();
    state_.lostTime = HeaderMeasures::lostTime(header, instrument.frequency);
    // Without a recording into memory, or with an invalid start time, startFileTime keeps the
    // value it had.
    if (instrument.infoBlock.words[RecordingIntoMemory] != 0) {
        if (const shared::SystemTime start = bcdToSystemTime(header.startTime()); isValidSystemTime(start))
            state_.startFileTime = systemTimeToFileTime(start);
    }
}

// A header with descriptors keeps them and scales by them; one without gets the model's.
void DeviceOpener::calibrate()
{
    protocol::DeviceState& instrument = state_.instrument;
    const auto mask = static_cast<std::uint16_t>(state_.kindOfChannels);
    if (protocol::channelTableEmpty(instrument))
        channels_.setCalibration(mask, state_.model, instrument.header.channelTable());
    else
        channels_.setCoefficients(mask, state_.model);
}

void DeviceOpener::closeHandle(Outcome& outcome)
{
    if (!link_.hasHandle())
        return;
    outcome.lastStatus = library_.close(link_.handle());
    // Clearing the handle makes a second call return at the check above, so one handle is never
    // closed twice.
    link_.setHandle(nullptr);
}

void DeviceOpener::undoLink()
{
    // Takes back what readInstrument set, in the state and in the link alike. It may also run when
    // nothing was linked, as these are the values of an unlinked engine.
    state_.linked = false;
    link_.setLinked(false);
    state_.indexUSB = -1;
    state_.model = 0;
    link_.setModel(0);
}

}  // namespace iozelvark
