#pragma once

#include "standin/instrument/FrameDecoder.h"
#include "standin/instrument/InstrumentState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace standin {

class InstrumentLink;
struct NodeConfig;

// One simulated instrument: decodes what the host writes and runs the handler registered for
// each command. A handler answers through reply() and may ask for the packets that follow its
// frame; it returns false for an argument it does not know. Commands without a handler, and
// unknown arguments, are logged and ignored.
class Instrument {
public:
    using CommandHandler = std::function<bool(Instrument&, int argument)>;
    using PacketHandler = std::function<void(Instrument&, const std::vector<std::uint8_t>& packet)>;

    Instrument(const NodeConfig& config, InstrumentLink& link);

    void registerCommand(int command, CommandHandler handler);
    void expectPackets(int count, PacketHandler handler);

    void receive(std::span<const std::uint8_t> bytes);
    void reply(std::vector<std::uint8_t> bytes);
    void note(std::string event);

    InstrumentState& state();

    double now() const;
    void sendStream(std::vector<std::uint8_t> bytes, double arrivalMs);
    std::size_t queuedBytes() const;
    // Lets simulated time act: acquisition confirmation, stream blocks, recording ends.
    void advance(double now);
    std::optional<double> nextEventAt(double now);

private:
    void dispatch(const WireEvent& event);
    void onFrame(int command, int argument);
    void onPacket(const std::vector<std::uint8_t>& packet);
    void abandonExpectedPackets();

    InstrumentLink& link_;
    InstrumentState state_;
    FrameDecoder decoder_;
    std::map<int, CommandHandler> commands_;
    PacketHandler packetHandler_;
    // The frame whose handler is answering, for the replies cut by frame.
    std::pair<int, int> currentFrame_{-1, -1};
};

}  // namespace standin
