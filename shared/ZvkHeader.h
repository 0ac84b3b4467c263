/*
 * Fixes the byte layout of the head of a ".zvk" alarm file, so that the struct can be read from or
 * written to the file as it lies. A reader first checks the identity text, then finds the areas of
 * the file through the section table at the end of the head. The rules in ZvkFileRules.h use that
 * table to decide where events may start. The assertions stop the build when an edit moves a
 * checked field.
 */
#pragma once

#include "shared/NameData.h"
#include "shared/SystemTime.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace shared {

static_assert(std::endian::native == std::endian::little, "the alarm file is stored little-endian as laid out");

// One entry of the alarm file's section table: a blank-padded name, where it lies, how long it is.
#pragma pack(push, 1)
struct ZvkSection {
    std::array<char, 8> name;
    // Counted from the start of the file: eventsAfterHeaderAndBlock compares it with the header's
    // size, in 64 bits so that adding the block size cannot wrap.
    std::uint32_t offset;
    std::uint32_t size;
};
#pragma pack(pop)

static_assert(sizeof(ZvkSection) == 16);

// The fixed 1,140-byte head of a ".zvk" alarm file, ending with its table of five sections.
#pragma pack(push, 1)
struct ZVKHeader {
    static constexpr std::string_view kIdentity = "BELMARIK S.p.A. ZELVARK MANAGER.";
    static constexpr std::size_t kNameSize = 256;
    static constexpr std::size_t kSerialSize = 16;
    static constexpr std::size_t kVersionTextSize = 40;
    static constexpr std::size_t kSectionCount = 5;
    // Indexes both sections and kSectionNames, so the three must keep the same order.
    enum Section : std::size_t { kModules = 0, kAlarms = 1, kNoSync = 2, kAModules = 3, kEvents = 4 };
    // Each name is padded to exactly the 8 bytes of ZvkSection::name, which leaves no room for a
    // terminator.
    static constexpr std::array<std::string_view, kSectionCount> kSectionNames = {"SMODULES", "ALARMS  ", "NO_SYNC ",
                                                                                  "AMODULES", "EVENTS  "};

    std::array<char, 32> identity;
    std::uint16_t one1;
    std::array<std::uint8_t, 4> programVersion;
    std::array<std::uint8_t, 4> programVersionAgain;
    std::uint16_t one2;
    std::uint16_t zero1;
    std::array<char, kNameSize> name;
    std::uint16_t one3;
    std::array<std::uint8_t, 256> zero2;
    SystemTime creationTime;
    SystemTime startTime;
    std::array<std::uint8_t, 16> zero3;
    std::array<char, kSerialSize> serial;
    std::array<char, kVersionTextSize> versionText;
    NameData site;
    std::array<std::uint8_t, 168> zero4;
    std::array<char, 8> descript;
    std::uint32_t sectionTableOffset;
    std::uint32_t sectionCount;
    std::array<std::uint8_t, 12> zero5;
    std::uint16_t sixtyFour;
    std::array<std::uint8_t, 110> zero6;
    std::array<ZvkSection, kSectionCount> sections;

    // Compares all 32 bytes in reading order, without the pair swap that isTraceIdentity does
    // first; the explicit length is needed because the text fills the field unterminated.
    bool identified() const { return std::string_view(identity.data(), identity.size()) == kIdentity; }
};
#pragma pack(pop)

static_assert(sizeof(ZVKHeader) == 1140);
static_assert(offsetof(ZVKHeader, one1) == 32);
static_assert(offsetof(ZVKHeader, programVersion) == 34);
static_assert(offsetof(ZVKHeader, one2) == 42);
static_assert(offsetof(ZVKHeader, name) == 46);
static_assert(offsetof(ZVKHeader, one3) == 302);
static_assert(offsetof(ZVKHeader, creationTime) == 560);
static_assert(offsetof(ZVKHeader, startTime) == 576);
static_assert(offsetof(ZVKHeader, serial) == 608);
static_assert(offsetof(ZVKHeader, versionText) == 624);
static_assert(offsetof(ZVKHeader, site) == 664);
static_assert(offsetof(ZVKHeader, descript) == 920);
static_assert(offsetof(ZVKHeader, sectionTableOffset) == 928);
static_assert(offsetof(ZVKHeader, sectionCount) == 932);
static_assert(offsetof(ZVKHeader, sixtyFour) == 948);
static_assert(offsetof(ZVKHeader, sections) == 1060);
// Within an entry, offset lies at byte 8 and size at byte 12: for kEvents, 1060 + 4 * 16 + 8 =
// 1132.
static_assert(offsetof(ZVKHeader, sections) + ZVKHeader::kModules * sizeof(ZvkSection) + 8 == 1068);
static_assert(offsetof(ZVKHeader, sections) + ZVKHeader::kEvents * sizeof(ZvkSection) + 8 == 1132);
static_assert(offsetof(ZVKHeader, sections) + ZVKHeader::kEvents * sizeof(ZvkSection) + 12 == 1136);

}  // namespace shared
