/*
 * Answers requests for the alarm memory out of the alarmHistory part of the instrument's state.
 * alarmMemory picks the buffer or the counters by its argument, while alarmSector packs the
 * entries into sectors and hands them to SectorCommands. The replies start as zero-filled vectors,
 * so whatever is not written stays zero.
 */
#include "standin/memory/AlarmHistoryCommands.h"

#include "standin/instrument/Instrument.h"
#include "standin/memory/SectorCommands.h"

#include <algorithm>

namespace standin {

namespace {

constexpr std::size_t kBufferBytes = 4096;
constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kEntrySize = 6;
constexpr std::size_t kModulesWord = 12;
constexpr std::size_t kCounterHead = 6;
constexpr std::uint16_t kHistoryReplyMarker = 0xAA55;

void putHistoryU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

void AlarmHistoryCommands::install(Instrument& instrument)
{
    instrument.registerCommand(38, alarmMemory);
    instrument.registerCommand(12, alarmSector);
}

bool AlarmHistoryCommands::alarmMemory(Instrument& instrument, int argument)
{
    if (argument == 2)
        replyBuffer(instrument);
    else if (argument == 3)
        replyCounters(instrument);
    else
        return false;
    return true;
}

void AlarmHistoryCommands::replyBuffer(Instrument& instrument)
{
    const std::vector<std::uint16_t>& words = instrument.state().alarmHistory.bufferWords;
    std::vector<std::uint8_t> reply(kBufferBytes);
    // At most 2,048 words fit; further ones are left out, and a shorter list leaves zeros behind
    // it.
    const std::size_t count = std::min(words.size(), kBufferBytes / 2);
    for (std::size_t i = 0; i < count; ++i)
        putHistoryU16(reply, 2 * i, words[i]);
    instrument.reply(std::move(reply));
}

void AlarmHistoryCommands::replyCounters(Instrument& instrument)
{
    // At least one module is counted, so a status word of 0 still gives an 8-byte reply.
    const std::size_t modules = std::max<std::size_t>(instrument.state().statusWords[kModulesWord], 1);
    std::vector<std::uint8_t> reply(2 * modules + kCounterHead);
    putHistoryU16(reply, 0, kHistoryReplyMarker);
    instrument.reply(std::move(reply));
}

bool AlarmHistoryCommands::alarmSector(Instrument& instrument, int /*sector*/)
{
    const std::vector<AlarmHistoryMemory::Entry>& entries = instrument.state().alarmHistory.entries;
    // Rounds up to whole sectors: 85 entries take 510 bytes and one sector, 86 take 516 bytes and
    // two, and no entries give no sector.
    const std::size_t sectors = (entries.size() * kEntrySize + kSectorSize - 1) / kSectorSize;
    std::vector<std::uint8_t> bytes(sectors * kSectorSize);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = i * kEntrySize;
        // The high half goes first, each half little-endian: key 0x12345678 becomes 34 12 78 56.
        putHistoryU16(bytes, at, static_cast<std::uint16_t>(entries[i].key >> 16));
        putHistoryU16(bytes, at + 2, static_cast<std::uint16_t>(entries[i].key & 0xFFFF));
        putHistoryU16(bytes, at + 4, entries[i].mask);
    }
    SectorCommands::replySectors(instrument, static_cast<std::uint16_t>(sectors), bytes);
    return true;
}

}  // namespace standin
