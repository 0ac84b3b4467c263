/*
 * Builds a whole new alarm file in memory and writes it with one call. fileBytes joins the header,
 * the module block, the thresholds and the NO_SYNC zeros, while fillSections works out the offsets
 * and sizes of the same parts for the header's section table. Both must follow the same order and
 * sizes, or the table would point to the wrong places. No state is kept between calls; everything
 * comes from the AlarmFileCreation.
 */
#include "iozelvark/alarms/AlarmFileHeader.h"

#include "platform/files/File.h"
#include "shared/RecordBytes.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace iozelvark {

namespace {

constexpr std::uint32_t kThresholdBlockBytes = AlarmFileCreation::kSlotsPerModule * sizeof(shared::ThresholdEntry);
constexpr std::uint16_t kSixtyFour = 64;

template <typename Record>
void appendRecord(std::vector<std::uint8_t>& out, const Record& record)
{
    const auto bytes = shared::bytesOf(record);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Text longer than the field is cut, and text that fills it gets no terminator. Shorter text
// relies on the field being zeroed beforehand, as the value-initialised header is.
template <typename Field>
void copyText(Field& field, std::string_view text)
{
    std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

// Shared by fillSections and fileBytes so that the table and the file agree: one module gives 0
// bytes, two give 8192.
std::uint32_t noSyncBytes(std::uint16_t modules)
{
    return modules > 1 ? AlarmFileHeader::kNoSyncBytes : 0;
}

}  // namespace

shared::ZVKHeader AlarmFileHeader::header(const AlarmFileCreation& creation)
{
    shared::ZVKHeader header{};
    copyText(header.identity, shared::ZVKHeader::kIdentity);
    header.one1 = 1;
    header.programVersion = creation.programVersion;
    header.programVersionAgain = creation.programVersion;
    header.one2 = 1;
    copyText(header.name, creation.name);
    header.one3 = 1;
    header.creationTime = creation.creationTime;
    header.startTime = creation.startTime;
    header.serial = creation.serial;
    copyText(header.versionText, creation.versionText);
    header.site = creation.site;
    copyText(header.descript, "DESCRIPT");
    header.sectionTableOffset = offsetof(shared::ZVKHeader, sections);
    header.sectionCount = shared::ZVKHeader::kSectionCount;
    header.sixtyFour = kSixtyFour;
    fillSections(header, creation.moduleCount);
    return header;
}

void AlarmFileHeader::fillSections(shared::ZVKHeader& header, std::uint16_t modules)
{
    const std::uint32_t alarms = sizeof(shared::ZVKHeader) + sizeof(shared::ZvkModuleBlock);
    // Each section starts where the one before ends. With two modules, NO_SYNC begins two
    // threshold blocks after the thresholds start, and the events 8192 bytes later; with one
    // module NO_SYNC is empty and shares the events' offset.
    const std::uint32_t noSync = alarms + modules * kThresholdBlockBytes;
    const std::uint32_t events = noSync + noSyncBytes(modules);
    // Rows are matched with kSectionNames by index, so a new order has to be made in both. The
    // last two are empty and begin at the end of the new file.
    const std::array<std::pair<std::uint32_t, std::uint32_t>, shared::ZVKHeader::kSectionCount> placed = {{
        {sizeof(shared::ZVKHeader), sizeof(shared::ZvkModuleBlock)},
        {alarms, modules * kThresholdBlockBytes},
        {noSync, noSyncBytes(modules)},
        {events, 0},
        {events, 0},
    }};
    for (std::size_t i = 0; i < placed.size(); ++i) {
        shared::ZvkSection& section = header.sections[i];
        copyText(section.name, shared::ZVKHeader::kSectionNames[i]);
        section.offset = placed[i].first;
        section.size = placed[i].second;
    }
}

shared::ZvkModuleBlock AlarmFileHeader::moduleBlock(const AlarmFileCreation& creation)
{
    shared::ZvkModuleBlock block{};
    block.sampleRate = creation.sampleRate;
    block.siteNumber = creation.siteNumber;
    block.moduleCount = creation.moduleCount;
    block.channelCount = creation.channelCount;
    // The count comes from a status word and may exceed the arrays, so the copy stops at kModules;
    // the block still records the count as given.
    const std::size_t modules = std::min<std::size_t>(creation.moduleCount, shared::ZvkModuleBlock::kModules);
    std::copy_n(creation.maxima.begin(), modules, block.alarmMaxima.begin());
    std::copy_n(creation.masks.begin(), modules, block.alarmMasks.begin());
    return block;
}

std::vector<std::uint8_t> AlarmFileHeader::thresholdBytes(const AlarmFileCreation& creation)
{
    std::vector<std::uint8_t> out(std::size_t{creation.moduleCount} * kThresholdBlockBytes, 0);
    // Bounded by both sides. With 4 modules and two tables of 16 entries, 32 of the 64 entries are
    // copied and the rest stay zero, so the size still matches the section table.
    const std::size_t entries = std::min(creation.thresholds.size(), out.size() / sizeof(shared::ThresholdEntry));
    std::memcpy(out.data(), creation.thresholds.data(), entries * sizeof(shared::ThresholdEntry));
    return out;
}

std::vector<std::uint8_t> AlarmFileHeader::fileBytes(const AlarmFileCreation& creation)
{
    std::vector<std::uint8_t> out;
    appendRecord(out, header(creation));
    appendRecord(out, moduleBlock(creation));
    const std::vector<std::uint8_t> thresholds = thresholdBytes(creation);
    out.insert(out.end(), thresholds.begin(), thresholds.end());
    out.resize(out.size() + noSyncBytes(creation.moduleCount), 0);
    return out;
}

std::int32_t AlarmFileHeader::writeAlarmFileHeader(const AlarmFileCreation& creation)
{
    platform::File file;
    // CreateAlways is meant for a path already found to be free, as AlarmFileCreator checks before
    // it calls this.
    if (creation.path.empty() || !file.open(creation.path, platform::File::Mode::CreateAlways))
        return kNotCreated;
    const std::vector<std::uint8_t> bytes = fileBytes(creation);
    // A write shorter than the whole image counts as failed.
    return file.writeAt(0, bytes) == static_cast<std::int64_t>(bytes.size()) ? kWritten : kWriteFailed;
}

}  // namespace iozelvark
