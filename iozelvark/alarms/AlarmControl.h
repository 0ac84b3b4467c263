#pragma once

#include "iozelvark/alarms/AlarmHandOver.h"
#include "iozelvark/alarms/LiveAlarms.h"
#include "iozelvark/alarms/ThresholdExchange.h"
#include "iozelvark/alarms/ThresholdMembers.h"
#include "iozelvark/alarms/ThresholdTables.h"

namespace iozelvark {

namespace protocol {
class Link;
}
class ChannelModel;
class EventPoster;
class Handshake;
struct EngineState;
struct StreamHooks;

// The thresholds and the live alarm detection of one control: the tables, the host's entry
// members, the exchanges with the instrument and the detection in the stream.
class AlarmControl {
public:
    struct Parts {
        protocol::Link& link;
        EngineState& state;
        EventPoster& poster;
        Handshake& handshake;
        const ChannelModel& channels;
    };

    explicit AlarmControl(const Parts& parts);
    AlarmControl(const AlarmControl&) = delete;
    AlarmControl& operator=(const AlarmControl&) = delete;

    // Fills the stream's detection hooks; only while nothing streams.
    void installHooks(StreamHooks& hooks);

    ThresholdTables& tables() { return tables_; }
    const ThresholdTables& tables() const { return tables_; }
    ThresholdMembers& members() { return members_; }
    const ThresholdMembers& members() const { return members_; }
    // Only on the link thread.
    ThresholdExchange& exchange() { return exchange_; }
    LiveAlarms& live() { return live_; }
    AlarmHandOver& handOver() { return handOver_; }

private:
    ThresholdTables tables_;
    ThresholdMembers members_;
    ThresholdExchange exchange_;
    AlarmHandOver handOver_;
    LiveAlarms live_;
};

}  // namespace iozelvark
