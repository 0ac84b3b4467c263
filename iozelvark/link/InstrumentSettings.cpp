/*
 * Changes settings on the linked instrument through parameter writes and bare commands. The
 * setters put the new value into the shared EngineState first and send it afterwards, so that
 * later calculations, such as the memory duration, work with the new value. Rate and channel mask
 * travel in one parameter, and changing either one resends the other from the state. The clock
 * takes two steps: the staged date and time come first, then the commit. Outcomes the host should
 * hear of are posted as events.
 */
#include "iozelvark/link/InstrumentSettings.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/link/StatusReader.h"
#include "iozelvark/protocol/DeviceCommand.h"
#include "iozelvark/protocol/DeviceSectors.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ParameterWrite.h"

#include <algorithm>
#include <array>
#include <string>

namespace iozelvark {

namespace {

// The first entry is also what rateCode falls back to, so 128 has to stay in front.
constexpr std::array<InstrumentSettings::RateCode, 5> kRateCodes{{
    {2, 128}, {3, 256}, {4, 512}, {5, 1024}, {10, 32768},
}};

enum Parameter { Duration = 12, ClockDate = 13, ClockTime = 14, ClockCommit = 15, RateAndChannels = 17, SiteNumber = 18 };
enum DurationMode { NoDuration = 0, Timed = 1, Loop = 2 };

constexpr std::int32_t kMostMinutes = 1200;
constexpr int kSecondsPerMinute = 60;
constexpr std::size_t kStatusWord11 = 11;
constexpr int kCentury = 100;

bool takesRate(std::uint16_t model)
{
    return model == 192 || model == 194;
}

shared::NameData::Text fieldOrDefault(std::string_view text, std::string_view whenEmpty)
{
    return shared::NameData::makeText(text.empty() ? whenEmpty : text);
}

}  // namespace

// An exact match is needed: 512 gives code 4, while 300 is not rounded to a neighbour but gives
// code 2 with 128.
InstrumentSettings::RateCode InstrumentSettings::rateCode(std::int32_t hz)
{
    const auto found = std::find_if(kRateCodes.begin(), kRateCodes.end(), [hz](const RateCode& c) { return c.rate == hz; });
    return found == kRateCodes.end() ? kRateCodes.front() : *found;
}

InstrumentSettings::InstrumentSettings(protocol::Link& link, EngineState& state, EventPoster& poster, StatusReader& status)
    : link_(link), state_(state), poster_(poster), status_(status)
{
}

// Note the argument order, b8 before b7; the four remaining values are sent as 0.
int InstrumentSettings::writeParameter(int id, int b5, int b8, int b7)
{
    return protocol::writeParameter(link_, state_.instrument, id, b5, b8, b7, 0, 0, 0, 0);
}

std::optional<std::int32_t> InstrumentSettings::setFrequency(std::int32_t hz)
{
    if (!takesRate(static_cast<std::uint16_t>(state_.model)))
        return std::nullopt;
    const RateCode rate = rateCode(hz);
    // The rate of the chosen code is stored, not hz, and before the memory query below, which
    // divides by this frequency.
    state_.instrument.frequency = rate.rate;
    writeParameter(RateAndChannels, rate.code, state_.instrument.statusBlock.words[kStatusWord11] & 0xFF,
                   state_.kindOfChannels);
    return status_.readMemoryDuration();
}

std::optional<std::int32_t> InstrumentSettings::setDuration(std::int32_t seconds, std::int32_t loop)
{
    // Integer division drops started minutes: 90 seconds become 1 minute, and 59 become 0, which
    // selects one of the untimed modes. Anything beyond the range, negative minutes included,
    // becomes the 1200-minute maximum.
    std::int32_t minutes = seconds / kSecondsPerMinute;
    if (minutes > kMostMinutes || minutes < 0)
        minutes = kMostMinutes;
    // Holds the rounded value in seconds, so a request for 90 is remembered as 60.
    state_.duration = minutes * kSecondsPerMinute;
    std::optional<std::int32_t> memory;
    int mode = Timed;
    // Without a time limit the free memory bounds the recording, so its duration is read here and
    // handed back; a timed setting returns nullopt.
    if (minutes == 0) {
        memory = status_.readMemoryDuration();
        mode = loop != 0 ? Loop : NoDuration;
    }
    // The minutes are split into low byte and remainder: 1200 is 0x4B0 and goes out as 0xB0 and 4.
    writeParameter(Duration, mode, minutes & 0xFF, minutes >> 8);
    return memory;
}

void InstrumentSettings::setRadio(bool on)
{
    state_.radio = on;
    const protocol::Transfer sent = link_.sendCommand(22, on ? 1 : 0);
    // The status event follows the requested state; a failed transfer is reported in addition,
    // after the link has settled.
    poster_.post(EngineEvent::statusChange(numberOf(on ? LinkStatusCode::RadioOn : LinkStatusCode::RadioOff), 0));
    link_.settleAfterCommand();
    if (sent.failed())
        poster_.infoError(static_cast<int>(sent.status), 0);
}

void InstrumentSettings::setSiteNumber(std::int32_t site)
{
    // Only the upper end is limited: with 5 sites in all, a request for 9 selects 5.
    state_.siteNumber = std::min<std::int32_t>(site, state_.siteNumberTotal);
    writeParameter(SiteNumber, 0, state_.siteNumber, 0);
}

void InstrumentSettings::setSite(std::string_view text)
{
    state_.instrument.nameData.site = fieldOrDefault(text, "SITE NAME");
    storeSiteTexts();
}

void InstrumentSettings::setAlias(std::string_view text)
{
    state_.instrument.nameData.alias = fieldOrDefault(text, "Alias");
    storeSiteTexts();
}

// While acquiring, the texts go to the instrument with the next recording instead.
void InstrumentSettings::storeSiteTexts()
{
    if (state_.acquiring)
        return;
    protocol::writeSiteSector(link_, state_.instrument);
    // The part path contains the alias, so it is rebuilt once the texts have changed.
    state_.fileNames.buildPartPath();
}

void InstrumentSettings::stageClock(const QDateTime& target)
{
    const QDate date = target.date();
    const QTime time = target.time();
    // The year goes out as two digits, 2031 as 31.
    writeParameter(ClockDate, date.day(), date.month(), date.year() % kCentury);
    writeParameter(ClockTime, time.second(), time.minute(), time.hour());
}

void InstrumentSettings::commitClock()
{
    writeParameter(ClockCommit, 0, 0, 0);
    // The commit ends the setting itself; endClockSetting is called directly only where no commit
    // takes place.
    endClockSetting();
}

void InstrumentSettings::endClockSetting()
{
    poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::ClockCommitted), 0));
}

void InstrumentSettings::beep()
{
    const auto beepStatus = [this](bool sounded) {
        poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::Beep), sounded ? 1 : 0));
    };
    if (!link_.hasHandle()) {
        beepStatus(false);
        return;
    }
    const protocol::Transfer sent = link_.sendCommand(1, 3);
    // Counts as sounded only when the whole command record was sent; a partial transfer posts 0
    // like a missing handle.
    beepStatus(!sent.failed() && sent.bytes == sizeof(protocol::DeviceCommand));
}

void InstrumentSettings::pressKey(Key key)
{
    link_.sendCommand(3, static_cast<int>(key));
}

void InstrumentSettings::setKindOfChannels(std::int16_t mask)
{
    state_.kindOfChannels = mask;
    // The rate code is looked up again from the stored frequency because this parameter carries
    // both values.
    writeParameter(RateAndChannels, rateCode(state_.instrument.frequency).code,
                   state_.instrument.statusBlock.words[kStatusWord11] & 0xFF, mask);
    // The channel count must follow the mask, since readMemoryDuration divides by it.
    state_.channels = ChannelModel::channelCount(static_cast<std::uint16_t>(mask));
}

void InstrumentSettings::sendStartQuery()
{
    if (link_.hasHandle())
        link_.sendCommand(1, 8);
}

}  // namespace iozelvark
