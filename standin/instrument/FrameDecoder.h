#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace standin {

// One thing the instrument recognised in the bytes the host wrote.
struct WireEvent {
    enum class Kind { Frame, Packet, Garbage };

    Kind kind = Kind::Garbage;
    int command = 0;
    int argument = 0;
    std::vector<std::uint8_t> packet;
    std::size_t garbageBytes = 0;
};

// Splits the host's byte stream into command frames ("\r\nEXCM" + command and argument as
// three digits each + "\r\n") and, while the instrument expects them, the packets that follow
// some commands ("\r\n", a marker n of 3, 4 or 11, 2n data bytes, "\r\n"). Bytes that start
// neither are skipped and reported as one garbage run; an incomplete frame waits for more.
class FrameDecoder {
public:
    static constexpr std::size_t kFrameSize = 14;

    void append(std::span<const std::uint8_t> bytes);
    std::optional<WireEvent> next();

    void expectPackets(int count);
    int expectedPackets() const;

private:
    enum class Match { None, Partial, Complete };

    Match matchFrame(std::size_t at) const;
    Match matchPacket(std::size_t at, std::size_t& length) const;
    Match matchAt(std::size_t at, std::size_t& length) const;
    WireEvent takeFrame();
    WireEvent takePacket(std::size_t length);
    WireEvent takeGarbage(std::size_t count);

    std::vector<std::uint8_t> pending_;
    int expectedPackets_ = 0;
};

}  // namespace standin
