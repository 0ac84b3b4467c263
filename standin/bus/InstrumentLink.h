#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// What the instrument needs of the node it sits behind: a way to answer and a wire log.
// Called with the node locked.
class InstrumentLink {
public:
    virtual ~InstrumentLink() = default;

    virtual void sendReply(std::vector<std::uint8_t> bytes) = 0;
    virtual void note(std::string event) = 0;
    // Stream bytes, which arrive at arrivalMs and pass no reply fault.
    virtual void sendStream(std::vector<std::uint8_t> bytes, double arrivalMs) = 0;
    virtual double now() const = 0;
    // Bytes sent and not yet read, whether they reached the host or are still on the link.
    virtual std::size_t queuedBytes() const = 0;
};

}  // namespace standin
