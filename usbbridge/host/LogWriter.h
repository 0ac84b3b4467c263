#pragma once

#include "shared/LogRing.h"

#include <cstdint>
#include <mutex>
#include <string_view>

namespace bridge {

class Notifier;

// Every log text of the bridge goes into the program's ring at (index + i) mod 2,048 and is
// announced with WEPM_LOG (unwrapped start, length); copy, post and index update are one step
// under the log lock. The index is never wrapped: the reader reduces it.
class LogWriter {
public:
    // The longest text kept; longer ones are cut, so a text never overwrites itself.
    static constexpr std::size_t kMaxText = shared::LogRing::kSize - 1;

    LogWriter(std::recursive_mutex& logLock, const Notifier& notifier);

    void setRing(shared::LogRing* ring);
    void resetIndex();
    std::uint32_t index() const;

    void write(std::string_view text);
    // printf-style; texts are short, so one line never exceeds the cut.
    void writeFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::recursive_mutex& lock_;
    const Notifier& notifier_;
    shared::LogRing* ring_ = nullptr;
    std::uint32_t index_ = 0;
};

}  // namespace bridge
