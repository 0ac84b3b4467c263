/*
 * Ties the numbered entries of the colour list to their texts and to the fields of the display
 * settings. texts() builds the list in item order, while stored() and store() turn the same item
 * number into a field, by subtracting the first number of a run for the traces and scales and by a
 * fixed choice for the rest. The order of the texts and the constants in the header must therefore
 * change together.
 */
#include "manager/alarms/colours/ColourItems.h"

#include "manager/shell/settings/DisplaySettings.h"

#include <array>

namespace alarms {

namespace {

// The position in this table is the channel index: "UP" at 2 belongs to trace item 3 and scale
// item 21.
constexpr std::array<const char*, ColourItems::kKinds> kKindNames{
    "NORTH", "EAST", "UP", "north", "east", "up", "X", "Y", "Z", "TRG", "GPS", "SYNC", "MRK"};

QStringList itemsOfKinds(const QString& prefix)
{
    QStringList items;
    for (const char* kind : kKindNames)
        items.append(prefix + u'"' + QString::fromLatin1(kind) + u'"');
    return items;
}

}  // namespace

// The banner items keep the spelling the operators know them by.
QStringList ColourItems::texts()
{
    QStringList items{QStringLiteral("Choose an item")};
    // The runs add up to 1 + 13 + 5 + 13 = 32 texts, which is kCount.
    items += itemsOfKinds(QStringLiteral("Trace and label "));
    items += QStringList{QStringLiteral("Plotter (back color)"), QStringLiteral("Info messagge"),
        QStringLiteral("Error messagge"), QStringLiteral("ALERT messagge"), QStringLiteral("Time marker")};
    items += itemsOfKinds(QStringLiteral("Measurement scale label "));
    return items;
}

std::int32_t ColourItems::stored(const shell::DisplaySettings& display, int item)
{
    if (isTrace(item))
        return display.part1.traceColours[item - kFirstTrace];
    // Item 19 reads entry 0 and item 31 entry 12.
    if (isScale(item))
        return display.part2.amplitudeLabelColours[item - kFirstScale];
    switch (item) {
    case kBackground:
        return display.part1.backgroundColour;
    case kInfo:
        return display.part1.infoColour;
    case kError:
        return display.part2.errorColour;
    case kAlert:
        return display.part2.alertColour;
    case kTimeMarker:
        return display.part2.readoutLabelColour;
    // Item 0 and numbers outside the list have no field and read as black.
    default:
        return 0;
    }
}

void ColourItems::store(shell::DisplaySettings& display, int item, std::int32_t colour)
{
    if (isTrace(item)) {
        display.part1.traceColours[item - kFirstTrace] = colour;
        display.part2.traceLabelColours[item - kFirstTrace] = colour;
    } else if (isScale(item)) {
        display.part2.amplitudeLabelColours[item - kFirstScale] = colour;
    } else if (item == kBackground) {
        display.part1.backgroundColour = colour;
    } else if (item == kInfo) {
        display.part1.infoColour = colour;
    } else if (item == kError) {
        display.part2.errorColour = colour;
    } else if (item == kAlert) {
        display.part2.alertColour = colour;
    } else if (item == kTimeMarker) {
        display.part2.readoutLabelColour = colour;
    }
}

}  // namespace alarms
