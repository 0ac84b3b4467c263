/*
 * Reads a trace file's header into the shared instrument state and derives the replay values from
 * it. Checks and derivations alternate: the identity is taken once the header is recognised, and
 * the recording's figures once channels, rate and data offset have passed. A failed open therefore
 * leaves behind whatever was stored up to that check; fileMode and the trace path are set even
 * when the file cannot be opened.
 */
#include "iozelvark/link/TraceFileOpener.h"

#include "iozelvark/control/EngineState.h"
#include "iozelvark/link/ChannelLabels.h"
#include "iozelvark/link/HeaderMeasures.h"
#include "iozelvark/link/ModelFromSerial.h"
#include "iozelvark/naming/BcdConversion.h"
#include "platform/files/File.h"
#include "shared/TraceIdentity.h"

#include <QFile>

namespace iozelvark {

namespace {

constexpr std::int32_t kResultOk = 0;
constexpr std::int32_t kResultFileNotOpened = 1;
constexpr std::int32_t kResultNoUsableChannels = 17;
constexpr std::int32_t kResultNotATraceFile = 42;

// A model field of two blanks, as some headers carry, names no model.
constexpr std::uint16_t kBlankModel = 0x2020;

}  // namespace

TraceFileOpener::TraceFileOpener(EngineState& state) : state_(state) {}

std::int32_t TraceFileOpener::open(const QString& path)
{
    state_.fileMode = true;
    state_.fileNames.setTracePath(path);
    platform::File file;
    if (!file.openForReading(QFile::encodeName(path).toStdString()))
        return kResultFileNotOpened;
    protocol::HeaderImage& header = state_.instrument.header;
    file.readAt(0, header.bytes());
    if (!header.carriesTraceIdentity())
        return kResultNotATraceFile;
    takeIdentity();
    if (!channelsUsable())
        return kResultNoUsableChannels;
    const std::int64_t fileSize = file.size();
    // takeRecording subtracts this offset from the file size in unsigned arithmetic, so it must
    // not be larger. An equal size passes and gives a recording of length 0.
    if (HeaderMeasures::dataOffset(header) > static_cast<std::uint64_t>(fileSize))
        return kResultNotATraceFile;
    takeRecording(fileSize);
    // The labels are judged last, so the recording's values are already in the state when a mask
    // of 0 leads to code 17.
    const std::uint16_t kinds = ChannelLabels::labelsToKindMask(header.channelTable(), header.channels());
    state_.kindOfChannels = static_cast<std::int16_t>(kinds);
    return kinds == 0 ? kResultNoUsableChannels : kResultOk;
}

void TraceFileOpener::takeIdentity()
{
    const protocol::HeaderImage& header = state_.instrument.header;
    state_.instrument.serialNumber = header.serialNumber();
    std::uint16_t model = header.model();
    // The header's own model wins; the serial number decides only when that field is 0 or blank,
    // and may itself give 0.
    if (model == 0 || model == kBlankModel)
        model = modelFromSerial(state_.instrument.serialNumber);
    state_.model = static_cast<std::int16_t>(model);
}

// Checked before anything divides by them or walks the channel table with them.
bool TraceFileOpener::channelsUsable() const
{
    const protocol::HeaderImage& header = state_.instrument.header;
    return shared::usableChannelsAndRate(header.channels(), header.rate());
}

void TraceFileOpener::takeRecording(std::int64_t fileSize)
{
    protocol::DeviceState& instrument = state_.instrument;
    const protocol::HeaderImage& header = instrument.header;
    const std::uint64_t dataOffset = HeaderMeasures::dataOffset(header);
    state_.dataOffset = dataOffset;
    state_.channels = header.channels();
    instrument.frequency = header.rate();
    // A frame is one 2-byte sample for each channel, and an incomplete frame at the end is
    // dropped. With 3 channels, 7,680 data bytes are 1,280 frames, or 10 seconds at 128 Hz.
    const std::uint64_t frames = (static_cast<std::uint64_t>(fileSize) - dataOffset) / (header.channels() * 2u);
    state_.totalLengthTime = static_cast<double>(frames) / header.rate();
    state_.lostSamples = header.lostSamples();
    state_.lostTime = HeaderMeasures::lostTime(header, header.rate());
    instrument.nameData = header.nameData();
    // A start time that is no real date is not converted, and startFileTime keeps its earlier
    // value.
    if (const shared::SystemTime start = bcdToSystemTime(header.startTime()); isValidSystemTime(start))
        state_.startFileTime = systemTimeToFileTime(start);
}

}  // namespace iozelvark
