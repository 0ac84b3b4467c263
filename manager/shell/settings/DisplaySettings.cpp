/*
 * Fills the display block with its built-in colours, grid styles and channel names. Both numeric
 * parts are zeroed before the known fields are set, so the reserved fields start at zero. The
 * names that lie between the two parts are looked up in the message table passed in.
 */
#include "manager/shell/settings/DisplaySettings.h"

#include "manager/shell/messages/MessageTable.h"

namespace shell {

namespace {

// Only the first 16 of the 256 channel kinds get a colour here; the rest stay at 0, which is
// black.
constexpr std::array<std::int32_t, 16> kTraceColours{
    rgb(0, 64, 0), rgb(0, 0, 64), rgb(64, 0, 64), rgb(0, 128, 0), rgb(0, 0, 128), rgb(128, 0, 128),
    rgb(0, 128, 128), rgb(0, 192, 192), rgb(0, 255, 255), rgb(192, 0, 192), rgb(0, 0, 255), rgb(0, 0, 255),
    rgb(0, 0, 255), rgb(0, 0, 255), rgb(0, 0, 255), rgb(0, 0, 255)};

// Message table entries of the named channel kinds 0 to 25: X comes before Y.
constexpr std::array<int, 26> kChannelNameEntries{
    107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 121,
    122, 119, 120, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132};

void setPart1Defaults(DisplaySettingsPart1& part)
{
    part = {};
    part.version = 1;
    part.infoColour = rgb(0, 128, 0);
    part.colour2 = rgb(0, 0, 0);
    part.backgroundColour = rgb(255, 255, 255);
    part.colour4 = rgb(224, 224, 224);
    part.colour5 = rgb(192, 255, 192);
    // Not an rgb() value: the top bit marks a system colour, so it cannot be split into red, green
    // and blue.
    part.colour6 = kButtonFaceColour;
    for (std::size_t kind = 0; kind < kTraceColours.size(); ++kind)
        part.traceColours[kind] = kTraceColours[kind];
}

void setPart2Defaults(DisplaySettingsPart2& part)
{
    part = {};
    // Both label colours start equal to the trace colour: kind 0 gets 256 x 64 = 16384 in each
    // array.
    for (std::size_t kind = 0; kind < kTraceColours.size(); ++kind) {
        part.traceLabelColours[kind] = kTraceColours[kind];
        part.amplitudeLabelColours[kind] = kTraceColours[kind];
    }
    part.flag = -1;
    part.amplitudeLabelsShown = -1;
    part.alarmGridColour = rgb(224, 224, 224);
    part.alarmGridStyle = 2;  // dotted
    part.hourGridColour = rgb(224, 224, 224);
    part.colour2062 = rgb(128, 128, 128);
    part.hourGridStyle = 3;  // dash-dot
    part.colour2068 = rgb(0, 0, 0);
    part.selectionColour = rgb(255, 0, 255);
    part.alarmBackColour = rgb(224, 224, 224);
    part.colour4186 = rgb(128, 128, 128);
    part.colour4190 = rgb(192, 192, 192);
    part.errorColour = rgb(255, 0, 0);
    part.alertColour = rgb(255, 0, 0);
    part.readoutLabelColour = rgb(0, 0, 0);
    part.readoutShadowColour = rgb(255, 255, 255);
}

}  // namespace

void setDisplayDefaults(DisplaySettings& display, const MessageTable& messages)
{
    setPart1Defaults(display.part1);
    // Clears all 256 names first, since only 26 are looked up: kind 12 takes entry 121, while
    // kinds 26 to 255 stay empty.
    display.channelNames.fill(QString());
    for (std::size_t kind = 0; kind < kChannelNameEntries.size(); ++kind)
        display.channelNames[kind] = messages.message(kChannelNameEntries[kind]);
    setPart2Defaults(display.part2);
}

}  // namespace shell
