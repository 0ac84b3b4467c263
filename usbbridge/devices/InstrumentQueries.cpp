/*
 * Looks up an instrument by serial and makes it beep, works out how long its memory can record, or
 * measures how long it takes to answer. The beep opens, writes and closes a handle of its own,
 * while the two queries go through the slot's node handle. Both queries send the same memory
 * command and read a MemoryReply: one uses the sector count in it, the other the time until it
 * arrives.
 */
#include "usbbridge/devices/InstrumentQueries.h"

#include "platform/d2xx/D2xxLibrary.h"
#include "platform/time/Clock.h"
#include "shared/DeviceCommand.h"
#include "shared/WireRecords.h"
#include "usbbridge/clock/LocalTicks.h"
#include "usbbridge/link/BridgeResult.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/InstrumentProbe.h"
#include "usbbridge/link/InstrumentWords.h"
#include "usbbridge/link/NodeTable.h"
#include "usbbridge/link/SlotRecords.h"

#include <limits>
#include <span>

namespace bridge {

namespace {

using platform::d2xx::FT_OK;

constexpr int kMemoryCommand = 18;
constexpr int kMemoryArgument = 2;
constexpr std::uint32_t kReservedSectors = 96;
constexpr std::int64_t kQuerySectorBytes = 512;
constexpr std::int64_t kSecondsGrain = 12;

}  // namespace

InstrumentQueries::InstrumentQueries(Parts parts) : parts_(parts) {}

// The -1 for an unknown serial is not a D2XX status; the later results are. A failing close is
// returned too, but a failed write takes precedence over it.
std::int32_t InstrumentQueries::zelvarkBeep(const char* serial) const
{
    const int position = parts_.lists.findSerial(serial);
    if (position < 0)
        return -1;
    const platform::d2xx::D2xxLibrary* const library = parts_.nodes.library();
    const auto location = parts_.nodes.location(position);
    if (!library || !location)
        return platform::d2xx::FT_DEVICE_NOT_FOUND;
    FT_HANDLE handle = nullptr;
    // Opening by location takes the number itself in the pointer argument, so the value is cast
    // and points to nothing.
    const auto argument = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(*location));
    if (const FT_STATUS opened = library->openEx(argument, platform::d2xx::kOpenByLocation, &handle); opened != FT_OK)
        return static_cast<std::int32_t>(opened);
    const shared::DeviceCommand beep = shared::makeCommand(1, 3);
    DWORD written = 0;
    const FT_STATUS wrote = library->write(handle, beep.bytes.data(), static_cast<DWORD>(beep.bytes.size()), &written);
    const FT_STATUS closed = library->close(handle);
    return static_cast<std::int32_t>(wrote != FT_OK ? wrote : closed);
}

// Counts two bytes per sample and channel. With 100,096 sectors, 8 channels and rate 1000: 100,000
// x 512 = 51,200,000 bytes, / 16 = 3,200,000, / 1000 = 3200 seconds, rounded down to 3192.
std::int32_t InstrumentQueries::recordingSeconds(std::uint32_t sectors, std::uint32_t channels, std::uint32_t rate)
{
    if (sectors <= kReservedSectors || channels == 0 || rate == 0)
        return 0;
    // The guard above keeps the subtraction from wrapping. The product needs 64 bits, since 32
    // would overflow from 8,388,608 sectors on.
    const std::int64_t bytes = std::int64_t{sectors - kReservedSectors} * kQuerySectorBytes;
    const std::int64_t seconds = bytes / (2 * std::int64_t{channels}) / rate;
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(seconds, kLargest) / kSecondsGrain * kSecondsGrain);
}

bool InstrumentQueries::readMemorySectors(int position, std::uint32_t& sectors) const
{
    std::uint32_t written = 0;
    if (parts_.probe.sendCommand(position, kMemoryCommand, kMemoryArgument, written) != FT_OK)
        return false;
    shared::MemoryReply reply{};
    DWORD received = 0;
    if (parts_.nodes.read(position, std::span(reinterpret_cast<std::uint8_t*>(&reply), sizeof reply), received) != FT_OK
        || received != sizeof reply)
        return false;
    // A high half of 3 and a low half of 3392 give 3 x 65,536 + 3392 = 200,000 sectors. The output
    // is set on success alone.
    sectors = std::uint32_t{reply.sectorsHigh} << 16 | reply.sectorsLow;
    return true;
}

std::int32_t InstrumentQueries::partition2Seconds(const char* serial) const
{
    const int position = parts_.lists.findSerial(serial);
    // The status is read first because the channels and rate used below come from the slot's
    // status words.
    if (position < 0 || parts_.probe.readStatus(position) != result::kOk)
        return 0;
    std::uint32_t sectors = 0;
    if (!readMemorySectors(position, sectors))
        return 0;
    const auto& words = parts_.records[position].status.words;
    return recordingSeconds(sectors, words[kChannelsWord], words[kRateWord]);
}

std::int32_t InstrumentQueries::tictac(const char* serial, const platform::Clock& clock) const
{
    const int position = parts_.lists.findSerial(serial);
    if (position < 0 || !parts_.nodes.hasHandle(position))
        return 0;
    std::uint32_t written = 0;
    if (parts_.probe.sendCommand(position, kMemoryCommand, kMemoryArgument, written) != FT_OK)
        return 0;
    // Taken after the command has gone out, so the result covers the wait for the reply and not
    // the sending.
    const std::int64_t sent = LocalTicks::of(clock.localNow());
    shared::MemoryReply reply{};
    DWORD received = 0;
    parts_.nodes.read(position, std::span(reinterpret_cast<std::uint8_t*>(&reply), sizeof reply), received);
    const std::int64_t answered = LocalTicks::of(clock.localNow());
    // The byte count decides here, not the read status; an incomplete reply gives 0, as does one
    // within the first millisecond.
    if (received != sizeof reply)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(answered - sent) / LocalTicks::kPerMillisecond);
}

}  // namespace bridge
