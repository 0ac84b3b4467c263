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
};

}  // namespace standin
