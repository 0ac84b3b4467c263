#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace shared {

static_assert(std::endian::native == std::endian::little, "the alarm settings block is laid out little-endian");

// What the host hands a device control about alarm texts and mails. The control reads the
// named fields and carries the other bytes as they came.
#pragma pack(push, 1)
struct AlarmSettingsBlock {
    std::array<std::uint8_t, 4> unread0;
    // sendMailReady follows a history pass once the line counter reaches this.
    std::int32_t eventsPerMail;
    // Grows by one per alarm written while texts are on; carried in sendMailReady.
    std::int32_t lineCounter;
    std::array<std::uint8_t, 4> unread12;
    // Non-zero: alarm lines go to the ".alm" files.
    std::int16_t writeTexts;
    std::array<std::uint8_t, 4> unread18;
    // Non-zero: the history pass may post sendMailReady.
    std::int16_t mail;
    // 0: the history report has a line of dashes under its heading, else an empty line.
    std::int16_t reportStyle;
    std::array<std::uint8_t, 62> unread26;
};
#pragma pack(pop)

static_assert(sizeof(AlarmSettingsBlock) == 88);
static_assert(offsetof(AlarmSettingsBlock, eventsPerMail) == 4);
static_assert(offsetof(AlarmSettingsBlock, lineCounter) == 8);
static_assert(offsetof(AlarmSettingsBlock, writeTexts) == 16);
static_assert(offsetof(AlarmSettingsBlock, mail) == 22);
static_assert(offsetof(AlarmSettingsBlock, reportStyle) == 24);

}  // namespace shared
