#pragma once
// The colour and label block of the display: once in the settings (the options' colours) and
// once in every device configuration. Colours are red + 256 x green + 65,536 x blue; a value
// with the top bit set names a system colour.

#include <QString>

#include <array>
#include <cstdint>

namespace shell {

class MessageTable;

inline constexpr int kChannelKinds = 256;

constexpr std::int32_t rgb(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

// The system's button-face colour.
inline constexpr std::int32_t kButtonFaceColour = static_cast<std::int32_t>(0x8000000Fu);

#pragma pack(push, 1)
// From the version to the trace colours.
struct DisplaySettingsPart1 {
    std::int16_t version;
    std::int32_t infoColour;
    std::int32_t colour2;
    std::int32_t backgroundColour;
    std::int32_t colour4;
    std::int32_t colour5;
    std::int32_t colour6;
    std::int32_t traceColours[kChannelKinds];
};

// From the trace-label colours to the last colour.
struct DisplaySettingsPart2 {
    std::int32_t traceLabelColours[kChannelKinds];
    std::int16_t flag;
    std::int32_t amplitudeLabelColours[kChannelKinds];
    std::int16_t amplitudeLabelsShown;
    std::int32_t alarmGridColour;
    std::int16_t alarmGridStyle;
    std::int32_t hourGridColour;
    std::int32_t colour2062;
    std::int16_t hourGridStyle;
    std::int32_t colour2068;
    std::int32_t selectionColour;
    std::int32_t alarmBackColour;
    std::int32_t reserved2080[10];
    std::int16_t reserved2120;
    std::int32_t reserved2122[256];
    std::int16_t reserved3146;
    std::int32_t reserved3148;
    std::int16_t reserved3152;
    std::int32_t reserved3154[258];
    std::int32_t colour4186;
    std::int32_t colour4190;
    std::int32_t errorColour;
    std::int32_t alertColour;
    std::int32_t readoutLabelColour;
    std::int32_t readoutShadowColour;
};
#pragma pack(pop)

static_assert(sizeof(DisplaySettingsPart1) == 1050);
static_assert(sizeof(DisplaySettingsPart2) == 4210);

struct DisplaySettings {
    DisplaySettingsPart1 part1{};
    std::array<QString, kChannelKinds> channelNames;
    DisplaySettingsPart2 part2{};
};

// The built-in colours and styles; the channel names come from the current message table.
void setDisplayDefaults(DisplaySettings& display, const MessageTable& messages);

}  // namespace shell
