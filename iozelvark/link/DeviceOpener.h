#pragma once

#include "iozelvark/link/DeviceListRecord.h"
#include "platform/d2xx/D2xxTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::d2xx {
class D2xxLibrary;
}

namespace iozelvark {

namespace protocol {
class Link;
}
class ChannelModel;
class EventPoster;
class InstrumentSettings;
class StatusReader;
struct EngineState;

// Opens the instrument with a given serial number: tries every listed D2XX node until one
// answers with it, then reads its identity, records, header and site. Runs on the link thread;
// every handle it opens and does not keep is closed again before it moves on or returns.
class DeviceOpener {
public:
    struct Outcome {
        std::int32_t result = 0;
        // The D2XX status of the last step, which infoError carries beside the result.
        FT_STATUS lastStatus = 0;
        std::vector<std::int32_t> durationLoops;
        std::optional<DeviceEntry> entry;
    };

    DeviceOpener(const platform::d2xx::D2xxLibrary& library, protocol::Link& link, EngineState& state,
                 EventPoster& poster, StatusReader& status, InstrumentSettings& settings, ChannelModel& channels);

    // Posts infoError(last status, result) unless the library or the list is missing.
    Outcome open(const std::string& serial);

private:
    enum class Step { Accepted, NextPosition, Stop };

    std::vector<FT_DEVICE_LIST_INFO_NODE> listDevices(Outcome& outcome) const;
    Step tryPosition(int index, const std::string& serial, Outcome& outcome);
    bool answersWithSerial(const std::string& serial, Outcome& outcome);
    Step readInstrument(int index, Outcome& outcome);
    void takeHeader(Outcome& outcome);
    void calibrate();
    void closeHandle(Outcome& outcome);
    void undoLink();

    const platform::d2xx::D2xxLibrary& library_;
    protocol::Link& link_;
    EngineState& state_;
    EventPoster& poster_;
    StatusReader& status_;
    InstrumentSettings& settings_;
    ChannelModel& channels_;
};

}  // namespace iozelvark
