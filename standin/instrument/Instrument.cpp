/*
 * Holds one simulated instrument: its state, its command table and the decoder for what the host
 * writes. Received bytes go through the decoder to dispatch, which runs the handler registered for
 * a frame or the one waiting for packets. Handlers change the state and answer through reply,
 * which passes the bytes to the link. Streaming and memory recording depend on time, so advance
 * moves them on and nextEventAt tells when the next step is due.
 */
#include "standin/instrument/Instrument.h"

#include "standin/memory/AlarmHistoryCommands.h"
#include "standin/memory/GapTransfer.h"
#include "standin/instrument/HostCommands.h"
#include "standin/instrument/IdentityCommands.h"
#include "standin/bus/InstrumentLink.h"
#include "standin/memory/InstrumentMemory.h"
#include "standin/memory/MemoryRecording.h"
#include "standin/bus/NodeConfig.h"
#include "standin/instrument/ParameterCommands.h"
#include "standin/memory/RangeCommands.h"
#include "standin/memory/SectorCommands.h"
#include "standin/instrument/StatusCommands.h"
#include "standin/stream/StreamCommands.h"
#include "standin/bus/WireText.h"

#include <algorithm>
#include <cstdio>

namespace standin {

namespace {

// InfoBlock words. The ones left at 0 say: not acquiring (3), the link is accepted (16), not
// recording into memory (20), nothing to report at acquisition start (21).
constexpr std::uint16_t kReplyMarker = 0xAA55;
constexpr std::size_t kModelWord = 22;

// StatusBlock: three channels of the velocity group at 128 Hz, linked to module 1, site 1 of
// five (partitions 0-4), no recording duration.
void setDefaultStatus(InstrumentState& state)
{
    state.statusWords[0] = kReplyMarker;
    state.statusWords[1] = 3;
    state.statusWords[2] = 128;
    state.statusWords[5] = 1;
    state.statusWords[12] = 1;
    state.statusWords[13] = 1;
    state.statusWords[14] = 1;
    state.statusWords[15] = 4;
}

InstrumentState initialState(const NodeConfig& config)
{
    InstrumentState state;
    state.model = config.model;
    state.firmware = WireText::field(config.firmware, NodeConfig::kFirmwareWidth);
    state.serial = WireText::field(config.serial, NodeConfig::kSerialWidth);
    // The order fixes the layout of the name data: site, alias, group, code, one field after the
    // other.
    for (const std::string* name : {&config.site, &config.alias, &config.group, &config.code}) {
        const auto field = WireText::field(*name, NodeConfig::kNameWidth);
        state.nameData.insert(state.nameData.end(), field.begin(), field.end());
    }
    state.infoWords[0] = kReplyMarker;
    state.infoWords[kModelWord] = static_cast<std::uint16_t>(config.model);
    setDefaultStatus(state);
    // Applied after the defaults, so a configured word wins over the reply marker, the model or a
    // default status word.
    for (const auto& [word, value] : config.infoWords)
        state.infoWords[static_cast<std::size_t>(word)] = value;
    for (const auto& [word, value] : config.statusWords)
        state.statusWords[static_cast<std::size_t>(word)] = value;
    state.memorySectors = config.memorySectors;
    state.radioReadyPolls = config.radioReadyPolls;
    state.partitionLayouts = config.partitions;
    for (const NodeConfig::Threshold& threshold : config.thresholds)
        state.thresholds.setSlot(threshold.module, threshold.slot, threshold.values);
    for (const auto& [module, mask] : config.alarmMasks)
        state.thresholds.setMask(module, mask);
    state.signal.setShape(config.signal, config.signalSeed);
    state.signal.setQuietChannels(config.quietChannels);
    for (const SampleSignal::Spike& spike : config.spikes)
        state.signal.addSpike(spike);
    for (const auto& [channel, sine] : config.sines)
        state.signal.setSine(channel, sine);
    state.channelTable = InstrumentMemory::defaultChannelTable(config.model);
    return state;
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char hex[4];
        // The buffer holds a space, two digits and the NUL. Only the first byte goes without the
        // space, so 0D and 0A give "0D 0A".
        std::snprintf(hex, sizeof hex, text.empty() ? "%02X" : " %02X", byte);
        text += hex;
    }
    return text;
}

std::string commandText(int command, int argument)
{
    return std::to_string(command) + "," + std::to_string(argument);
}

}  // namespace

Instrument::Instrument(const NodeConfig& config, InstrumentLink& link)
    : link_(link), state_(initialState(config))
{
    // Another FTDI product: no command of the instruments means anything to it.
    if (config.foreign)
        return;
    // The order matters where two groups register the same command, because the later one wins:
    // HostCommands replaces the command 1 handler set here. A foreign device has returned above
    // with an empty table, so its frames are logged as unknown.
    IdentityCommands::install(*this);
    HostCommands::install(*this);
    ParameterCommands::install(*this);
    StatusCommands::install(*this);
    SectorCommands::install(*this);
    RangeCommands::install(*this);
    GapTransfer::install(*this);
    StreamCommands::install(*this);
    AlarmHistoryCommands::install(*this);
    // Comes after the installs, so the instrument is fully set up when the acquisition begins.
    if (config.acquiring)
        StreamCommands::acquireSinceStart(*this);
}

void Instrument::registerCommand(int command, CommandHandler handler)
{
    commands_[command] = std::move(handler);
}

// The count and the handler are set together, and a new call replaces both. A count of 0 with no
// handler cancels the wait.
void Instrument::expectPackets(int count, PacketHandler handler)
{
    decoder_.expectPackets(count);
    packetHandler_ = std::move(handler);
}

void Instrument::receive(std::span<const std::uint8_t> bytes)
{
    decoder_.append(bytes);
    // Events are decoded one at a time because a handler may call expectPackets. Packets that
    // arrived in the same write as their command are then still recognised.
    while (const auto event = decoder_.next())
        dispatch(*event);
}

void Instrument::reply(std::vector<std::uint8_t> bytes)
{
    // Looks up the last frame received, so a reply sent from a packet handler counts as the answer
    // to the command that asked for the packets.
    const auto cut = state_.cutReplies.find(currentFrame_);
    if (cut != state_.cutReplies.end()) {
        // Shortens but never pads: a 48-byte reply cut at 10 keeps its first 10 bytes, while one
        // of 8 bytes stays whole. The entry is used up in both cases.
        bytes.resize(std::min(bytes.size(), cut->second));
        link_.note("reply to " + commandText(currentFrame_.first, currentFrame_.second) + " cut to "
                   + std::to_string(bytes.size()) + " bytes");
        state_.cutReplies.erase(cut);
        if (bytes.empty())
            return;
    }
    link_.sendReply(std::move(bytes));
}

void Instrument::note(std::string event)
{
    link_.note(std::move(event));
}

InstrumentState& Instrument::state()
{
    return state_;
}

double Instrument::now() const
{
    return link_.now();
}

void Instrument::sendStream(std::vector<std::uint8_t> bytes, double arrivalMs)
{
    link_.sendStream(std::move(bytes), arrivalMs);
}

std::size_t Instrument::queuedBytes() const
{
    return link_.queuedBytes();
}

void Instrument::advance(double now)
{
    StreamCommands::advance(*this, now);
    MemoryRecording::advance(*this, now);
}

// Gives the earlier of the two due times, the only one there is, or nothing when neither the
// stream nor the recording has a step ahead.
std::optional<double> Instrument::nextEventAt(double now)
{
    const std::optional<double> stream = StreamCommands::nextEventAt(*this, now);
    const std::optional<double> recording = MemoryRecording::nextEventAt(*this);
    if (stream && recording)
        return std::min(*stream, *recording);
    return stream ? stream : recording;
}

void Instrument::dispatch(const WireEvent& event)
{
    switch (event.kind) {
    case WireEvent::Kind::Frame:
        onFrame(event.command, event.argument);
        break;
    case WireEvent::Kind::Packet:
        onPacket(event.packet);
        break;
    case WireEvent::Kind::Garbage:
        link_.note("rx garbage " + std::to_string(event.garbageBytes) + " bytes");
        break;
    }
}

void Instrument::onFrame(int command, int argument)
{
    link_.note("rx frame " + commandText(command, argument));
    // Must come before the handler runs, or it would cancel the packets that this very command
    // asks for.
    abandonExpectedPackets();
    // Set before the handler is called, because reply uses it to find a cut meant for this
    // command.
    currentFrame_ = {command, argument};
    const auto handler = commands_.find(command);
    // A handler that returns false for its argument is logged just like a command without a
    // handler; no reply is sent from here.
    if (handler == commands_.end() || !handler->second(*this, argument))
        link_.note("ignored unknown command " + commandText(command, argument));
}

void Instrument::onPacket(const std::vector<std::uint8_t>& packet)
{
    link_.note("rx packet " + hexBytes(packet));
    // A copy, because the handler may replace itself by asking for further packets.
    const PacketHandler handler = packetHandler_;
    // The decoder has already counted this packet, so 0 means it was the last one. Clearing the
    // member before the call matters: a handler set during the call would otherwise be lost.
    if (decoder_.expectedPackets() == 0)
        packetHandler_ = nullptr;
    if (handler)
        handler(*this, packet);
}

void Instrument::abandonExpectedPackets()
{
    if (decoder_.expectedPackets() == 0)
        return;
    // The note has to come first, since the call below sets the count to 0.
    link_.note("missing " + std::to_string(decoder_.expectedPackets()) + " packets");
    expectPackets(0, nullptr);
}

}  // namespace standin
