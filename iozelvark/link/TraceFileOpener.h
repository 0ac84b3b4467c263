#pragma once

#include <QString>

#include <cstdint>

namespace iozelvark {

struct EngineState;

// Opens a recording (".trc") for replay: reads its header and takes the identity, channel
// set, rate, length, lost samples, site texts and start time from it. The file is only read,
// and closed again before open returns; nothing is posted.
class TraceFileOpener {
public:
    explicit TraceFileOpener(EngineState& state);

    // 0, 1 when the file cannot be opened, 42 when it is not a trace file or its samples would
    // start past its end, 17 when its channel count, rate or labels are unusable.
    std::int32_t open(const QString& path);

private:
    void takeIdentity();
    bool channelsUsable() const;
    void takeRecording(std::int64_t fileSize);

    EngineState& state_;
};

}  // namespace iozelvark
