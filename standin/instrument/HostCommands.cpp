/*
 * Answers the host's query, key, radio and memory size commands. Each handler checks its argument
 * and returns false for one it doesn't know, which the instrument then logs as an unknown command.
 * Handlers work on the shared InstrumentState and answer through the instrument.
 */
#include "standin/instrument/HostCommands.h"

#include "standin/instrument/IdentityCommands.h"
#include "standin/instrument/Instrument.h"

namespace standin {

namespace {

constexpr std::size_t kRadioWord = 10;
constexpr int kLastKey = 3;
// InfoBlock word 21: modules that failed to report (high byte), modules not ready yet (low).
constexpr std::size_t kModuleReportWord = 21;
constexpr std::uint16_t kModuleFailuresMask = 0xFF00;

}  // namespace

void HostCommands::install(Instrument& instrument)
{
    // Takes command 1 over from IdentityCommands, whose handler knows only argument 0. This works
    // because the instrument installs HostCommands later.
    instrument.registerCommand(1, query);
    instrument.registerCommand(3, key);
    instrument.registerCommand(22, radio);
    instrument.registerCommand(18, memory);
}

std::vector<std::uint8_t> HostCommands::memoryReply(std::uint32_t sectors)
{
    // Each 16-bit word is sent low byte first: 0x00012345 sectors become 01 00 45 23 in bytes 6-9.
    const auto high = static_cast<std::uint16_t>(sectors >> 16);
    const auto low = static_cast<std::uint16_t>(sectors & 0xFFFF);
    return {0x55, 0xAA, 0, 0, 0, 0, static_cast<std::uint8_t>(high & 0xFF), static_cast<std::uint8_t>(high >> 8),
            static_cast<std::uint8_t>(low & 0xFF), static_cast<std::uint8_t>(low >> 8)};
}

bool HostCommands::query(Instrument& instrument, int argument)
{
    switch (argument) {
    case 0: {
        InstrumentState& state = instrument.state();
        // Counted before the reply is built, so the poll that ends the countdown already shows the
        // cleared count.
        countRadioPoll(state);
        instrument.reply(IdentityCommands::wordSumReply(state, state.infoWords));
        return true;
    }
    case 3:
        instrument.note("beep");
        return true;
    case 8:
        instrument.note("start query");
        return true;
    default:
        return false;
    }
}

bool HostCommands::key(Instrument& instrument, int argument)
{
    if (argument < 0 || argument > kLastKey)
        return false;
    instrument.note("key " + std::to_string(argument));
    return true;
}

void HostCommands::countRadioPoll(InstrumentState& state)
{
    // 0 means no countdown is running. With 2 left, the first poll changes nothing and the second
    // turns 0x0203 into 0x0200.
    if (state.radioPollsLeft == 0 || --state.radioPollsLeft != 0)
        return;
    state.infoWords[kModuleReportWord] &= kModuleFailuresMask;
}

bool HostCommands::radio(Instrument& instrument, int argument)
{
    if (argument != 0 && argument != 1)
        return false;
    instrument.state().statusWords[kRadioWord] = static_cast<std::uint16_t>(argument);
    return true;
}

bool HostCommands::memory(Instrument& instrument, int argument)
{
    if (argument != 2)
        return false;
    instrument.reply(memoryReply(instrument.state().memorySectors));
    return true;
}

}  // namespace standin
