#pragma once

#include <map>
#include <optional>

namespace standin {

// Faults of a kind of reply or of a D2XX call, armed by tests for the next occurrence or
// until cleared. Each carries a value: the sum offset, a count, a marker, a length, a status.
class InstrumentFaults {
public:
    enum class Fault {
        WordSum = 1,
        AckTail,
        SectorCount,
        SectorMarker,
        SiteUntitled,
        HeaderUnmarked,
        ChannelsEmpty,
        VersionLength,
        EndlessInput,
        ReadStatus,
        WriteStatus,
        StatusSum,
        IdentityByte,
        PendingStream,
        NeverConfirms,
        StreamReplyUnmarked,
        StreamStops,
        StreamIgnoresStop,
        RecordingDropsAcquisition,
        RecordingNeverConfirms,
        GapEndsOnWholeFrame,
    };
    static constexpr int kLast = static_cast<int>(Fault::GapEndsOnWholeFrame);

    void arm(Fault fault, int value, bool persistent);
    void clear();

    // The armed value for this occurrence; a one-shot fault is used up by it.
    std::optional<int> take(Fault fault);
    bool armed(Fault fault) const;
    // The armed value, left armed.
    std::optional<int> value(Fault fault) const;

private:
    struct Armed {
        int value;
        bool persistent;
    };
    std::map<Fault, Armed> armed_;
};

}  // namespace standin
