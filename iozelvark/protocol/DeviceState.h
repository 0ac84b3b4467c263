#pragma once

#include "iozelvark/protocol/HeaderImage.h"
#include "iozelvark/protocol/WireRecords.h"
#include "shared/NameData.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace iozelvark::protocol {

// What the wire routines read from an instrument and the control state they read back.
struct DeviceState {
    std::string firmwareStr;
    std::string versionStr;
    std::int32_t versionDevice = 0;
    std::string serialNumber;
    WordSumRecord infoBlock{};
    WordSumRecord statusBlock{};
    HeaderImage header;
    // The last answer to the channel-table request: a header the instrument does not supply
    // takes its descriptors from it.
    std::optional<ChannelTable> channelAnswer;
    shared::NameData nameData{shared::NameData::makeText(""), shared::NameData::makeText(""),
                              shared::NameData::makeText(""), shared::NameData::makeText("")};
    // Bytes 2-5 of the last parameter acknowledgement.
    std::array<std::uint8_t, 4> parameterReply{};

    // Inputs of the default header that the control keeps.
    std::int32_t frequency = 128;
    std::int32_t granularitySeconds = 12;
    std::array<std::uint8_t, 3> hostVersion{};
    int programKind = 0;
};

}  // namespace iozelvark::protocol
