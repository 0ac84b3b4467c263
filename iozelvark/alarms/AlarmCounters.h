#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace iozelvark {

// The alarm counts the host shows per alarm channel: minute records of a time key (word 0) and
// one count per alarm channel (words 1..C). The history pass writes them on the link thread;
// the host reads them on its own.
class AlarmCounters {
public:
    using Record = std::vector<std::uint32_t>;
    static constexpr std::int32_t kChannels = 16;

    // Back to the state before any history pass.
    void reset();

    void setCurrent(Record record);
    // The previous record takes the current one.
    void advance();
    void setOffLine(std::vector<Record> records);

    Record previous() const;

    // Low 16 bits of the channel's word; 0 for a channel outside 0..15 or a word the record
    // does not have.
    std::int16_t getCurrentAlarms(std::int32_t channel) const;
    std::int16_t getPrecAlarms(std::int32_t channel) const;
    // Of the first off-line record; 0 while there is none.
    std::int16_t getOffLineAlarms(std::int32_t channel) const;
    // Words 1..maxAlarms of the current record, as far as it has them.
    std::int32_t getCurrentAlarmTotal(std::uint16_t maxAlarms) const;

private:
    static std::int16_t wordOf(const Record& record, std::int32_t channel);

    mutable std::mutex mutex_;
    Record current_;
    Record previous_;
    std::optional<std::vector<Record>> offLine_;
};

}  // namespace iozelvark
