/*
 * Checks the text an alarm is written as: a line of date, time, two labels and peak, and a suffix
 * naming the instrument. Most tests call AlarmLine directly on labels and names built by two
 * helpers. The last one puts a descriptor and a start time into a control's state and lets the
 * control form the line.
 */
#include "iozelvark/alarms/AlarmLine.h"
#include "iozelvark/channels/ChannelDescriptor.h"
#include "iozelvark/naming/FileTime.h"
#include "tests/engine/control/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using iozelvark::AlarmLine;

AlarmLine::StoredLabels storedLabels(std::string_view positive, std::string_view negative)
{
    // Going through a descriptor gives the labels in the form the instrument's table stores them.
    const iozelvark::ChannelDescriptor descriptor = iozelvark::ChannelDescriptor::make(positive, negative, 0, 0, 0, 0);
    AlarmLine::StoredLabels labels{};
    std::copy_n(descriptor.labels.begin(), labels.size(), labels.begin());
    return labels;
}

shared::NameData names(std::string_view site, std::string_view alias)
{
    return {shared::NameData::makeText(site), shared::NameData::makeText(alias), shared::NameData::makeText("001 1"),
            shared::NameData::makeText("05-03-2014 17.04.09")};
}

TEST(AlarmTextLineTest, GoldenLines)
{
    // Peaks are scaled by 1,000 and cut to five digits, not rounded: 0.0123456 gives 12.345. A
    // positive value keeps a blank where the minus would stand; zero has no such column, so its
    // line is one space shorter there.
    const struct {
        double peak;
        const char* line;
    } cases[] = {
        {0.0123456, "05/03/2014 17:04:09.0  NORTH - SOUTH   12.345 mm/s"},
        {-0.0123456, "05/03/2014 17:04:09.0  NORTH - SOUTH  -12.345 mm/s"},
        {0.0, "05/03/2014 17:04:09.0  NORTH - SOUTH  0.0000 mm/s"},
        {0.0004, "05/03/2014 17:04:09.0  NORTH - SOUTH   0.4000 mm/s"},
        {-1.5, "05/03/2014 17:04:09.0  NORTH - SOUTH  -1500.0 mm/s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlarmLine::formatAlarmLine("05/03/2014", "17:04:09.0", storedLabels("NORTH ", "SOUTH "), c.peak), c.line)
            << c.peak;
}

TEST(AlarmTextLineTest, LabelsAreTrimmedAndAlignedInSixCharacters)
{
    // The first label is set right and the second left in six characters, so the dash stays in one
    // column: four blanks before UP, two after DOWN.
    EXPECT_EQ(AlarmLine::formatAlarmLine("01/01/2020", "00:00:00.0", storedLabels("UP", "DOWN"), -0.001),
              "01/01/2020 00:00:00.0     UP - DOWN   -1.0000 mm/s");
}

TEST(AlarmTextLineTest, SuffixNamesTheInstrument)
{
    // Each control character inside a name becomes one space, so "\r\n" gives two, while those at
    // the end are trimmed away. An alias that matches the serial number is left out.
    const struct {
        const char* serial;
        const char* site;
        const char* alias;
        const char* suffix;
    } cases[] = {
        {"SIM00001", "Rome", "SIM00001", "SIM00001 - Rome"},
        {"SIM00001", "Rome", "Bridge", "SIM00001 - Rome - Bridge"},
        {"SIM00001", "Ro\r\nme", "SIM00001", "SIM00001 - Ro  me"},
        {"SIM00001", "Rome", "Br\tidge\n", "SIM00001 - Rome - Br idge"},
        // The alias equals the serial number read as names carry it, "/" as "-".
        {"QM3/1001", "SITE 1", "QM3-1001", "QM3/1001 - SITE 1"},
        {"QM3/1001", "SITE 1", "QM3/1001", "QM3/1001 - SITE 1"},
        {"QM3/1001 ", "SITE 1", " QM3-1001", "QM3/1001 - SITE 1"},
        {"QM3/1001", "SITE 1", "QM3-1002", "QM3/1001 - SITE 1 - QM3-1002"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlarmLine::lineSuffix(c.serial, names(c.site, c.alias)), c.suffix) << c.alias;
}

class AlarmLineOfControlTest : public zvtest::ControlTest {};

// The date and time come from the recording's start, the labels from the descriptor of the
// channel recorded in the alarm's slot.
TEST_F(AlarmLineOfControlTest, FormedFromTheRecordingStartAndTheChannelDescriptor)
{
    iozelvark::EngineState& state = control().state();
    state.kindOfChannels = 1;
    const auto east = iozelvark::ChannelDescriptor::make("EAST  ", "WEST  ", 0, 0, 0, 0);
    // One descriptor's size into the table is slot 1, the slot the alarm below names.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&east), sizeof east,
                state.instrument.header.channelTable().begin() + sizeof east);
    state.startFileTime = iozelvark::systemTimeToFileTime(shared::SystemTime{2014, 3, 0, 5, 17, 3, 59, 0});
    // 10.25 s after 17:03:59 is 17:04:09.25, and the line cuts it to tenths.
    shared::AlarmEvent alarm{0, 0, 1, 10.25, 1.0, 1.0, 0.0123456};
    EXPECT_EQ(control().alarmHistory().texts().formatAlarmLine(alarm),
              "05/03/2014 17:04:09.2   EAST - WEST    12.345 mm/s");
}

}  // namespace
