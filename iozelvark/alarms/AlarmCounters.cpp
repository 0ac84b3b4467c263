/*
 * Holds three sets of minute records behind one mutex, so the link thread can replace them while
 * the host reads. The writer calls advance() while the current record is still the old one and
 * then setCurrent() with the new one; in the other order both records would be the same. The
 * getters read single words through wordOf, which answers 0 for what a record lacks.
 */
#include "iozelvark/alarms/AlarmCounters.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace iozelvark {

void AlarmCounters::reset()
{
    const std::lock_guard guard(mutex_);
    current_.clear();
    previous_.clear();
    offLine_.reset();
}

void AlarmCounters::setCurrent(Record record)
{
    const std::lock_guard guard(mutex_);
    current_ = std::move(record);
}

void AlarmCounters::advance()
{
    const std::lock_guard guard(mutex_);
    previous_ = current_;
}

void AlarmCounters::setOffLine(std::vector<Record> records)
{
    const std::lock_guard guard(mutex_);
    offLine_ = std::move(records);
}

AlarmCounters::Record AlarmCounters::previous() const
{
    const std::lock_guard guard(mutex_);
    return previous_;
}

std::int16_t AlarmCounters::getCurrentAlarms(std::int32_t channel) const
{
    const std::lock_guard guard(mutex_);
    return wordOf(current_, channel);
}

std::int16_t AlarmCounters::getPrecAlarms(std::int32_t channel) const
{
    const std::lock_guard guard(mutex_);
    return wordOf(previous_, channel);
}

std::int16_t AlarmCounters::getOffLineAlarms(std::int32_t channel) const
{
    const std::lock_guard guard(mutex_);
    if (!offLine_ || offLine_->empty())
        return 0;
    return wordOf(offLine_->front(), channel);
}

std::int32_t AlarmCounters::getCurrentAlarmTotal(std::uint16_t maxAlarms) const
{
    const std::lock_guard guard(mutex_);
    // Also keeps size() - 1 below from wrapping round on an empty record.
    if (current_.size() < 2)
        return 0;
    // Word 0 is the time key and stays out of the sum: a record of 5 words with maxAlarms 16 gives
    // last = 4 and adds words 1 to 4.
    const std::size_t last = std::min<std::size_t>(maxAlarms, current_.size() - 1);
    const std::uint32_t sum = std::accumulate(current_.begin() + 1, current_.begin() + 1 + static_cast<std::ptrdiff_t>(last),
                                              std::uint32_t{0});
    return static_cast<std::int32_t>(sum);
}

std::int16_t AlarmCounters::wordOf(const Record& record, std::int32_t channel)
{
    if (channel < 0 || channel >= kChannels || static_cast<std::size_t>(channel) >= record.size())
        return 0;
    // Keeps the low 16 bits, so a count of 65537 reads as 1 and one of 32768 as -32768.
    return static_cast<std::int16_t>(record[static_cast<std::size_t>(channel)] & 0xFFFF);
}

}  // namespace iozelvark
