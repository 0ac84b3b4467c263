/*
 * Checks the command frames as complete text, from the leading line break to the trailing one. A
 * table is built per test, and prepare either returns a frame rewritten for the given argument or
 * null for a pair it refuses. Several tests reuse one table across their cases, so digits left
 * over from an earlier call would surface in a later comparison.
 */
#include "iozelvark/protocol/CommandTable.h"

#include <gtest/gtest.h>

#include <string>

namespace iozelvark::protocol {
namespace {

std::string framed(const std::string& digits)
{
    return std::string("\r\nEXCM") + digits + "\r\n";
}

std::string textOf(const DeviceCommand* frame)
{
    return frame ? std::string(frame->bytes.begin(), frame->bytes.end()) : "<none>";
}

TEST(CommandTable, FramesCarryCommandAndArgumentAsThreeDigitsEach)
{
    CommandTable table = buildCommandTable();
    const struct {
        int command;
        int argument;
        const char* digits;
    } cases[] = {
        {13, 7, "013007"}, {3, 3, "003003"}, {14, 12, "014012"}, {7, 1, "007001"}, {1, 0, "001000"},
        {20, 2, "020002"}, {24, 1, "024001"}, {23, 1, "023001"}, {30, 4, "030004"}, {29, 1, "029001"},
        {31, 1, "031001"}, {12, 99, "012099"}, {17, 0, "017000"}, {27, 1, "027001"}, {41, 1, "041001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(table.prepare(c.command, c.argument)), framed(c.digits)) << c.command << "," << c.argument;
}

TEST(CommandTable, RewritingInPlaceLeavesNoDigitOfTheLastArgument)
{
    CommandTable table = buildCommandTable();
    // The second argument has fewer significant digits than the first or ends in a zero. After
    // 14,12 a rewrite that skipped leading zeros would leave 014013 instead of 014003.
    const struct {
        int command;
        int first;
        int second;
        const char* digits;
    } cases[] = {
        {13, 7, 0, "013000"}, {14, 12, 3, "014003"}, {12, 45, 10, "012010"}, {3, 3, 0, "003000"}, {27, 1, 0, "027000"},
    };
    for (const auto& c : cases) {
        table.prepare(c.command, c.first);
        EXPECT_EQ(textOf(table.prepare(c.command, c.second)), framed(c.digits)) << c.command;
    }
}

TEST(CommandTable, FramesTheControlNeverSendsAreRefused)
{
    CommandTable table = buildCommandTable();
    // The limits differ by command: 7 takes 1 but neither 0 nor 2, while 13 is refused at 100,
    // which would still fit three digits.
    const struct {
        int command;
        int argument;
    } cases[] = {{99, 0}, {1, 1}, {13, 100}, {13, -1}, {3, 10}, {7, 0}, {7, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(table.prepare(c.command, c.argument), nullptr) << c.command << "," << c.argument;
}

TEST(CommandTable, BuildCommandWritesTheLowByte)
{
    DeviceCommand frame{};
    // 276 is 0x114 and 300 is 0x12C; their low bytes 0x14 and 0x2C print as 020 and 044.
    buildCommand(frame, 256 + 20, 300);
    EXPECT_EQ(textOf(&frame), framed("020044"));
}

}  // namespace
}  // namespace iozelvark::protocol
