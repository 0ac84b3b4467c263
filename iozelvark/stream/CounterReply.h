#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace iozelvark {

namespace protocol {
class Link;
}

// The instrument's answer to a start, a resume or the end of a gap: a StreamReply, which carries
// its marker and the counter of the frame the stream goes on from.
class CounterReply {
public:
    static constexpr std::size_t kBytes = 16;

    // Reads the reply off the link.
    static CounterReply read(protocol::Link& link);
    // The reply in the bytes as they came; fewer than a reply's is no reply.
    static CounterReply decode(std::span<const std::uint8_t> bytes);

    // 0, the failed transfer's status, or 35 for bytes that are no reply.
    int result() const { return result_; }
    bool failed() const { return failedTransfer_; }
    // The counter of a reply with its marker.
    std::optional<std::int32_t> counter() const { return counter_; }

private:
    int result_ = 0;
    bool failedTransfer_ = false;
    std::optional<std::int32_t> counter_;
};

}  // namespace iozelvark
