/*
 * Turns alarms the instrument kept into minute records, each a key in minutes followed by one
 * count per alarm channel. With several active modules a pass reads a ring of ready records and
 * offers the newest to the host; with one module it reads a sector of single entries and adds them
 * up. Both routes end in storeRecords, which updates the shared counters, appends to the alarm
 * file and leads to the report. The order given by alarmSlots ties a channel to its place in a
 * record, so both routes and the report depend on it.
 */
#include "iozelvark/alarms/AlarmHistory.h"

#include "iozelvark/alarms/AlarmCounters.h"
#include "iozelvark/alarms/AlarmHistoryReport.h"
#include "iozelvark/alarms/AlarmHistoryTimer.h"
#include "iozelvark/alarms/AlarmLine.h"
#include "iozelvark/alarms/AlarmTextFile.h"
#include "iozelvark/alarms/AlarmTexts.h"
#include "iozelvark/alarms/ThresholdTables.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/Handshake.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/protocol/StreamPauseBracket.h"
#include "iozelvark/stream/StreamHooks.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

namespace iozelvark {

namespace {

constexpr int kThresholdSlots = 6;
constexpr int kLastSector = 99;
constexpr std::int32_t kMailEvent = 1;

bool allZero(std::span<const std::uint16_t> words)
{
    return std::all_of(words.begin(), words.end(), [](std::uint16_t word) { return word == 0; });
}

std::string fieldText(const shared::NameData::Text& text)
{
    return AlarmLine::cleanText(std::string_view(text.data(), text.size()));
}

}  // namespace

AlarmHistory::AlarmHistory(const Parts& parts)
    : parts_(parts)
{
}

void AlarmHistory::installHooks(StreamHooks& hooks)
{
    // The hook already there is moved into the new one and runs first, so a second call of
    // installHooks would stack a second prepareAlarms on top. runAlarmHistory is simply replaced.
    hooks.prepareAlarms = [this, detection = std::move(hooks.prepareAlarms)] {
        detection();
        prepareAlarms();
    };
    hooks.runAlarmHistory = [this] { runAlarmHistory(); };
}

void AlarmHistory::prepareAlarms()
{
    parts_.timer.kill();
    parts_.counters.reset();
    InstrumentAlarmMemory::readModuleCounters(parts_.link, activeModules());
}

void AlarmHistory::runAlarmHistory()
{
    if (parts_.timer.armed())
        processAlarmMinutes();
}

void AlarmHistory::processAlarmMinutes()
{
    // With maxAlarms at 0 a ring record would be a key alone, without counts.
    if (!enabled_ || parts_.state.maxAlarms == 0)
        return;
    // Lives to the end of the method, so the host's events and the file writing fall inside the
    // pause as well.
    const protocol::StreamPauseBracket pause(parts_.link);
    if (activeModules() > 1)
        networkHistory();
    else
        moduleHistory();
}

void AlarmHistory::networkHistory()
{
    std::vector<std::uint16_t> words;
    if (InstrumentAlarmMemory::readAlarmBuffer(parts_.link, words) != protocol::kResultOk)
        return;
    const std::vector<Record> records = networkRecords(words);
    if (records.empty())
        return;
    // Has to come before storeRecords, which advances the counters: after that the newest record
    // would no longer be newer than the previous one and no alarm would go out.
    fireNetworkAlarms(records.back());
    storeRecords(records);
}

// The ring is walked from its oldest record, the one after the newest; unused records (all
// zero) are passed over, and the walk ends where the keys stop rising.
std::vector<AlarmHistory::Record> AlarmHistory::networkRecords(const std::vector<std::uint16_t>& words) const
{
    // A ring record is its key plus maxAlarms counts: with maxAlarms 6 it takes 7 words, and 700
    // words hold 100 records. Words left over after the last whole record are ignored.
    const std::size_t size = std::size_t{parts_.state.maxAlarms} + 1;
    const std::size_t count = words.size() / size;
    const auto recordAt = [&](std::size_t i) { return std::span<const std::uint16_t>(words).subspan(i * size, size); };
    std::optional<std::size_t> newest;
    for (std::size_t i = 0; i < count; ++i) {
        if (!allZero(recordAt(i)) && (!newest || recordAt(i)[0] > recordAt(*newest)[0]))
            newest = i;
    }
    std::vector<Record> records;
    if (!newest)
        return records;
    // With 5 records of keys 40, 50, 60, 10, 20 the newest is at place 2, and the steps visit
    // places 3, 4, 0, 1, 2, giving 10, 20, 40, 50, 60. The last step comes back to the newest
    // itself.
    for (std::size_t step = 1; step <= count; ++step) {
        const auto words16 = recordAt((*newest + step) % count);
        if (allZero(words16))
            continue;
        if (!records.empty() && words16[0] <= records.back()[0])
            break;
        records.emplace_back(words16.begin(), words16.end());
    }
    return records;
}

// Index 0 as the live detection gives it; the alarm starts with its minute (seconds from the
// start of the recording), lasts the minute and stands for the channel's count; no peak.
void AlarmHistory::fireNetworkAlarms(const Record& newest)
{
    const Record previous = parts_.counters.previous();
    // A key that has not risen means this minute was already offered by an earlier pass.
    if (!previous.empty() && newest[0] <= previous[0])
        return;
    const std::vector<Slot> channels = alarmSlots();
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // Place 0 is the key, so channel i has its count at i + 1; a channel past the record's end
        // counts 0. Channels with a count of 0 are offered too. A key of 90 gives a start of 5400
        // seconds.
        const std::uint32_t count = i + 1 < newest.size() ? newest[i + 1] : 0;
        const AlarmReadyValues alarm{0, static_cast<std::int16_t>(channels[i].module),
                                     static_cast<std::int16_t>(channels[i].slot), newest[0] * kMinuteSeconds,
                                     kMinuteSeconds, static_cast<double>(count), 0.0};
        // A closing control or a dropped link takes no more alarms.
        if (!parts_.handshake.offerAlarm(alarm))
            return;
    }
}

void AlarmHistory::moduleHistory()
{
    // A site number outside 0 to 99 is read as the nearest end, 120 as sector 99.
    const int sector = std::clamp<int>(parts_.state.siteNumber, 0, kLastSector);
    std::vector<InstrumentAlarmMemory::Entry> entries;
    if (InstrumentAlarmMemory::readAlarmSector(parts_.link, sector, entries) != protocol::kResultOk)
        return;
    std::vector<Record> records = offLineRecords(entries);
    // The counters get the records even when there are none; storing needs at least one, because
    // it takes the last.
    parts_.counters.setOffLine(records);
    if (!records.empty())
        storeRecords(records);
}

// One record per entry: its key and, per active slot of the linked module, the entries so far
// whose mask has that slot.
std::vector<AlarmHistory::Record> AlarmHistory::offLineRecords(
    const std::vector<InstrumentAlarmMemory::Entry>& entries) const
{
    const std::vector<Slot> channels = alarmSlots();
    std::vector<Record> records;
    // Kept across the entries, so the counts are running totals. With slots 0 and 2 active, an
    // entry of key 7 and mask 5 followed by one of key 9 and mask 4 gives the records 7, 1, 1 and
    // 9, 1, 2.
    Record counts(channels.size() + 1, 0);
    for (const InstrumentAlarmMemory::Entry& entry : entries) {
        counts[0] = entry.key;
        for (std::size_t i = 0; i < channels.size(); ++i)
            counts[i + 1] += (entry.mask >> channels[i].slot & 1u) != 0 ? 1 : 0;
        records.push_back(counts);
    }
    return records;
}

void AlarmHistory::storeRecords(const std::vector<Record>& records)
{
    const Record previous = parts_.counters.previous();
    // A record older than the previous one leaves the current one as it is; an equal key is
    // accepted.
    if (previous.empty() || records.back()[0] >= previous[0])
        parts_.counters.setCurrent(records.back());
    const QString path = parts_.state.fileNames.alarmFilePath();
    const std::optional<AlarmMinuteRecords::Appended> appended =
        AlarmMinuteRecords::appendAlarmRecords(QFile::encodeName(path).toStdString(), records);
    if (appended)
        writeReport(*appended);
    // Runs whether or not the file took the records, so the next pass compares with this one in
    // either case.
    parts_.counters.advance();
}

void AlarmHistory::writeReport(const AlarmMinuteRecords::Appended& appended) const
{
    const shared::AlarmSettingsBlock settings = parts_.texts.settings();
    // Turning the texts off also drops the mail request at the end of the method.
    if (settings.writeTexts == 0)
        return;
    EngineState& state = parts_.state;
    const shared::NameData& names = state.instrument.nameData;
    AlarmHistoryReport::Inputs inputs;
    inputs.start = appended.start;
    // Needs at least one appended record. The keys are minutes from the start, which the report
    // turns into times.
    inputs.firstKey = appended.records.front()[0];
    inputs.lastKey = appended.records.back()[0];
    inputs.serial = AlarmLine::cleanText(state.instrument.serialNumber);
    inputs.site = fieldText(names.site);
    inputs.alias = fieldText(names.alias);
    inputs.dashes = settings.reportStyle == 0;
    const Record& newest = appended.records.back();
    const std::vector<Slot> channels = alarmSlots();
    for (std::size_t i = 0; i < channels.size() && i + 1 < newest.size(); ++i) {
        if (newest[i + 1] == 0)
            continue;
        // Channels come sorted by module, so a change of number opens the next module. Counts 3,
        // 0, 1 for module 1 slot 0, module 1 slot 2 and module 2 slot 1 leave one channel under
        // each module; a module without alarms gets no entry.
        if (inputs.modules.empty() || inputs.modules.back().number != channels[i].module)
            inputs.modules.push_back({channels[i].module, {}});
        inputs.modules.back().channels.push_back({channels[i].slot, channelName(channels[i].slot), newest[i + 1]});
    }

    const QString textPath = state.fileNames.buildAlarmTextPath(
        state.defaultName ? FileNames::field(names.alias) : std::string_view(state.instrument.serialNumber),
        FileNames::field(names.code));
    AlarmTextFile file;
    // A text file that does not open costs only the report; the mail check below still runs.
    if (file.open(textPath))
        file.write(AlarmHistoryReport::build(inputs));
    // Uses the settings taken at the top of the method: with 10 events per mail, a counter of 12
    // posts the event and hands on 12.
    if (settings.mail != 0 && settings.lineCounter >= settings.eventsPerMail)
        parts_.poster.post(EngineEvent::sendMailReady(kMailEvent, settings.lineCounter));
}

// Masks 5 for module 1 and 2 for module 2 give module 1 slots 0 and 2, then module 2 slot 1, which
// stand at places 1, 2 and 3 of a record.
std::vector<AlarmHistory::Slot> AlarmHistory::alarmSlots() const
{
    std::vector<Slot> channels;
    const int modules = activeModules();
    for (int module = 1; module <= modules && module <= ThresholdTables::kModules; ++module) {
        const std::uint16_t mask = maskOf(module);
        for (int slot = 0; slot < kThresholdSlots; ++slot) {
            if ((mask >> slot & 1u) != 0)
                channels.push_back({module, slot});
        }
    }
    return channels;
}

// Without the radio a single instrument keeps its mask in the first entry; otherwise the row of
// the linked module holds one entry per module.
std::uint16_t AlarmHistory::maskOf(int module) const
{
    if (!parts_.state.radio && activeModules() == 1)
        return parts_.tables.mask(0, 0);
    const std::optional<int> row = ThresholdTables::indexOf(parts_.state.moduleLinked);
    const std::optional<int> column = ThresholdTables::indexOf(module);
    // A module number without a table index yields mask 0 and so adds no channels.
    return row && column ? parts_.tables.mask(*row, *column) : 0;
}

int AlarmHistory::activeModules() const
{
    // A count of 0 is taken as one module, so a pass then follows the single-module route.
    return std::max<int>(parts_.state.activeModules, 1);
}

// The first letters of the channel's two directions, such as NS for NORTH and SOUTH.
std::string AlarmHistory::channelName(int slot) const
{
    // An empty label gives a blank, which keeps the name at exactly two characters.
    const auto [positive, negative] = AlarmLine::directionLabels(AlarmTexts::labelsOfSlot(parts_.state, slot));
    return std::string(1, positive.empty() ? ' ' : positive[0]) + (negative.empty() ? ' ' : negative[0]);
}

}  // namespace iozelvark
