#pragma once

#include "shared/AlarmEvent.h"
#include "shared/ThresholdEntry.h"
#include "shared/ZvkHeader.h"
#include "shared/ZvkModuleBlock.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace zvtest {

// Builds small ".zvk" alarm files laid out as the engine writes them: header with its section
// table, module block, N x 128 bytes of thresholds, the NO_SYNC zeros when N > 1, then the
// events area with minute records, AlarmEvent records or raw bytes in the order added.
// Defaults: one module, three channels with mask 0x07, 128 Hz, site number 1.
class ZvkFileBuilder {
public:
    ZvkFileBuilder();

    // Direct access for crafted fields; the section table is filled in by bytes().
    shared::ZVKHeader& header() { return header_; }
    shared::ZvkModuleBlock& moduleBlock() { return block_; }

    ZvkFileBuilder& modules(std::uint16_t count);
    ZvkFileBuilder& channels(std::uint16_t count);
    ZvkFileBuilder& mask(std::size_t module, std::uint16_t bits);
    ZvkFileBuilder& name(std::string_view text);
    ZvkFileBuilder& serial(std::string_view text);
    ZvkFileBuilder& siteAndAlias(std::string_view site, std::string_view alias);
    ZvkFileBuilder& startTime(const shared::SystemTime& time);
    ZvkFileBuilder& threshold(std::size_t module, std::size_t slot, const shared::ThresholdEntry& entry);

    // A minute record: key, then one count per alarm channel.
    ZvkFileBuilder& minuteRecord(std::uint32_t key, const std::vector<std::uint32_t>& counts);
    ZvkFileBuilder& alarmEvent(const shared::AlarmEvent& event);
    ZvkFileBuilder& rawEvents(const std::vector<std::uint8_t>& bytes);
    // A section offset other than where the section lies.
    ZvkFileBuilder& sectionOffset(std::size_t section, std::uint32_t offset);
    // The EVENTS size recorded in the header; by default the length of the events area.
    ZvkFileBuilder& declaredEventsSize(std::uint32_t size);

    std::uint32_t eventsOffset() const;
    std::vector<std::uint8_t> bytes() const;
    void write(const std::filesystem::path& path) const;

private:
    std::uint32_t thresholdBytes() const;
    std::uint32_t noSyncBytes() const;
    void fillSections(shared::ZVKHeader& header) const;

    shared::ZVKHeader header_{};
    shared::ZvkModuleBlock block_{};
    std::vector<shared::ThresholdEntry> thresholds_;
    std::vector<std::uint8_t> events_;
    std::optional<std::uint32_t> declaredEvents_;
    std::array<std::optional<std::uint32_t>, shared::ZVKHeader::kSectionCount> offsets_;
};

}  // namespace zvtest
