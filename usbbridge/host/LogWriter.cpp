/*
 * Copies log text into the program's ring and posts where it landed. index_ counts bytes written
 * since the last reset and advances even when no ring is set.
 */
#include "usbbridge/host/LogWriter.h"

#include "shared/BridgeMessages.h"
#include "usbbridge/host/Notifier.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace bridge {

namespace {

constexpr std::size_t kFormatBuffer = 512;

}  // namespace

LogWriter::LogWriter(std::recursive_mutex& logLock, const Notifier& notifier) : lock_(logLock), notifier_(notifier) {}

void LogWriter::setRing(shared::LogRing* ring)
{
    const std::lock_guard guard(lock_);
    ring_ = ring;
}

void LogWriter::resetIndex()
{
    const std::lock_guard guard(lock_);
    index_ = 0;
}

std::uint32_t LogWriter::index() const
{
    const std::lock_guard guard(lock_);
    return index_;
}

void LogWriter::write(std::string_view text)
{
    const std::string_view kept = text.substr(0, kMaxText);
    const auto length = static_cast<std::uint32_t>(kept.size());
    const std::lock_guard guard(lock_);
    if (ring_) {
        // With index_ at 2,046, five bytes land at 2046, 2047, 0, 1 and 2. When the 32-bit index
        // overflows the position stays continuous, as 2,048 divides 2^32.
        for (std::uint32_t i = 0; i < length; ++i)
            ring_->bytes[(index_ + i) % shared::LogRing::kSize] = kept[i];
    }
    // Posted after the copy, so the bytes are in place, and before the index moves, so it carries
    // the text's start.
    notifier_.post(shared::WEPM_LOG, index_, static_cast<std::int32_t>(length));
    index_ += length;
}

void LogWriter::writeFormatted(const char* format, ...)
{
    char line[kFormatBuffer];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // vsnprintf returns the untruncated length, hence the cap at 511; a negative result logs
    // nothing.
    if (length >= 0)
        write(std::string_view(line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1)));
}

}  // namespace bridge
