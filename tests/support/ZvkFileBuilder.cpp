/*
 * Assembles a ZVK file in memory for tests, with defaults that chained setters override. The
 * setters only store values; bytes() lays out header, module block, thresholds, a zero-filled
 * block for more than one module, and the events, in that order. fillSections() and eventsOffset()
 * compute offsets from the same sizes, so a change to the layout must be made in both places.
 * Section offsets and the events size can be overridden to declare something other than what is
 * written.
 */
#include "tests/support/ZvkFileBuilder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace zvtest {

namespace {

constexpr std::size_t kThresholdsPerModule = 16;
constexpr std::uint32_t kNoSyncSize = 8192;

// Clears the field first, so a shorter text leaves nothing of an earlier one. A longer text is cut
// at the field's size, and one that fills the field has no terminating null.
template <typename Field>
void copyText(Field& field, std::string_view text)
{
    std::fill(field.begin(), field.end(), '\0');
    std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

// Copies the record's memory as it is, so byte order and padding are those of the host's struct.
// Record must be trivially copyable.
template <typename Record>
void appendRecord(std::vector<std::uint8_t>& out, const Record& record)
{
    const std::size_t at = out.size();
    out.resize(at + sizeof record);
    std::memcpy(out.data() + at, &record, sizeof record);
}

}  // namespace

ZvkFileBuilder::ZvkFileBuilder()
{
    std::copy(shared::ZVKHeader::kIdentity.begin(), shared::ZVKHeader::kIdentity.end(), header_.identity.begin());
    header_.one1 = 1;
    header_.one2 = 1;
    header_.one3 = 1;
    std::memcpy(header_.descript.data(), "DESCRIPT", header_.descript.size());
    header_.sectionTableOffset = offsetof(shared::ZVKHeader, sections);
    header_.sectionCount = shared::ZVKHeader::kSectionCount;
    header_.sixtyFour = 64;
    header_.site = shared::NameData{shared::NameData::makeText(""), shared::NameData::makeText(""),
                                    shared::NameData::makeText(""), shared::NameData::makeText("")};
    block_.sampleRate = 128;
    block_.siteNumber = 1;
    modules(1);
    channels(3);
    mask(0, 0x07);
}

// Replaces all thresholds with default entries, 16 for each module, so it must come before
// threshold(); calling it later discards what was set.
ZvkFileBuilder& ZvkFileBuilder::modules(std::uint16_t count)
{
    block_.moduleCount = count;
    thresholds_.assign(std::size_t{count} * kThresholdsPerModule, shared::ThresholdEntry{});
    return *this;
}

ZvkFileBuilder& ZvkFileBuilder::channels(std::uint16_t count)
{
    block_.channelCount = count;
    return *this;
}

ZvkFileBuilder& ZvkFileBuilder::mask(std::size_t module, std::uint16_t bits)
{
    block_.alarmMasks.at(module) = bits;
    return *this;
}

ZvkFileBuilder& ZvkFileBuilder::name(std::string_view text)
{
    copyText(header_.name, text);
    return *this;
}

ZvkFileBuilder& ZvkFileBuilder::serial(std::string_view text)
{
    copyText(header_.serial, text);
    return *this;
}

ZvkFileBuilder& ZvkFileBuilder::siteAndAlias(std::string_view site, std::string_view alias)
{
    header_.site.site = shared::NameData::makeText(site);
    header_.site.alias = shared::NameData::makeText(alias);
    return *this;
}

ZvkFileBuilder& ZvkFileBuilder::startTime(const shared::SystemTime& time)
{
    header_.startTime = time;
    return *this;
}

// The entries lie module by module: module 1, slot 3 is entry 1 * 16 + 3 = 19. An index past the
// table throws std::out_of_range.
ZvkFileBuilder& ZvkFileBuilder::threshold(std::size_t module, std::size_t slot, const shared::ThresholdEntry& entry)
{
    thresholds_.at(module * kThresholdsPerModule + slot) = entry;
    return *this;
}

// Writes the key and then the counts, four bytes each, so a key with three counts takes 16 bytes.
// The number of counts is not checked against channels().
ZvkFileBuilder& ZvkFileBuilder::minuteRecord(std::uint32_t key, const std::vector<std::uint32_t>& counts)
{
    appendRecord(events_, key);
    for (const std::uint32_t count : counts)
        appendRecord(events_, count);
    return *this;
}

ZvkFileBuilder& ZvkFileBuilder::alarmEvent(const shared::AlarmEvent& event)
{
    appendRecord(events_, event);
    return *this;
}

ZvkFileBuilder& ZvkFileBuilder::rawEvents(const std::vector<std::uint8_t>& bytes)
{
    events_.insert(events_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Changes only the offset in the section table; the data stays where bytes() puts it.
ZvkFileBuilder& ZvkFileBuilder::sectionOffset(std::size_t section, std::uint32_t offset)
{
    offsets_.at(section) = offset;
    return *this;
}

ZvkFileBuilder& ZvkFileBuilder::declaredEventsSize(std::uint32_t size)
{
    declaredEvents_ = size;
    return *this;
}

std::uint32_t ZvkFileBuilder::thresholdBytes() const
{
    return static_cast<std::uint32_t>(thresholds_.size() * sizeof(shared::ThresholdEntry));
}

// The block exists only from two modules on: one module gives 0 bytes, two give 8192.
std::uint32_t ZvkFileBuilder::noSyncBytes() const
{
    return block_.moduleCount > 1 ? kNoSyncSize : 0;
}

std::uint32_t ZvkFileBuilder::eventsOffset() const
{
    return sizeof(shared::ZVKHeader) + sizeof(shared::ZvkModuleBlock) + thresholdBytes() + noSyncBytes();
}

void ZvkFileBuilder::fillSections(shared::ZVKHeader& header) const
{
    const std::uint32_t alarms = sizeof(shared::ZVKHeader) + sizeof(shared::ZvkModuleBlock);
    const std::uint32_t noSync = alarms + thresholdBytes();
    const std::uint32_t events = eventsOffset();
    // In the order of kSectionNames. The fourth section is empty and shares its offset with the
    // events after it.
    const std::array<std::pair<std::uint32_t, std::uint32_t>, shared::ZVKHeader::kSectionCount> placed = {{
        {sizeof(shared::ZVKHeader), sizeof(shared::ZvkModuleBlock)},
        {alarms, thresholdBytes()},
        {noSync, noSyncBytes()},
        {events, 0},
        {events, declaredEvents_.value_or(static_cast<std::uint32_t>(events_.size()))},
    }};
    for (std::size_t i = 0; i < placed.size(); ++i) {
        auto& section = header.sections[i];
        std::copy_n(shared::ZVKHeader::kSectionNames[i].begin(), section.name.size(), section.name.begin());
        section.offset = offsets_[i].value_or(placed[i].first);
        section.size = placed[i].second;
    }
}

std::vector<std::uint8_t> ZvkFileBuilder::bytes() const
{
    // Works on a copy, so the builder stays unchanged and bytes() can be called again after
    // further setters.
    shared::ZVKHeader header = header_;
    fillSections(header);
    std::vector<std::uint8_t> out;
    appendRecord(out, header);
    appendRecord(out, block_);
    for (const auto& entry : thresholds_)
        appendRecord(out, entry);
    out.resize(out.size() + noSyncBytes(), 0);
    out.insert(out.end(), events_.begin(), events_.end());
    return out;
}

void ZvkFileBuilder::write(const std::filesystem::path& path) const
{
    // An existing file at the path is replaced, and a failed open or write ends in the exception
    // below.
    const std::vector<std::uint8_t> content = bytes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zvtest
