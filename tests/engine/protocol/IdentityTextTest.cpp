/*
 * Tests the two text steps behind the firmware date without a link: cutting day, month and year
 * out of fixed columns into year-month-day digits, and turning such digits into a number.
 */
#include "iozelvark/protocol/Identity.h"

#include <gtest/gtest.h>

#include <string>

namespace iozelvark::protocol {
namespace {

// A version text with the date fields at their places: day at 27, month at 30, year at 34.
std::string versionText(const std::string& day, const std::string& month, const std::string& year,
                        std::size_t length = 40)
{
    std::string text = "ZELVARK FIRMWARE V2.7 BUILD ";
    // The opening text has 28 characters; cutting it to 27 drops the last space, so the day starts
    // at column 27.
    text.resize(27, '.');
    text += day + " " + month + " " + year;
    text.resize(length, '.');
    return text;
}

TEST(FirmwareDate, IsReadFromFixedPlacesOfTheVersionText)
{
    // Month names match in either case. Length 38 just holds the year, 37 cuts it and gives an
    // empty date.
    const struct {
        std::string text;
        const char* date;
    } cases[] = {
        {versionText("14", "Oct", "2013"), "20131014"},
        {versionText("01", "JAN", "2020"), "20200101"},
        {versionText("31", "dec", "1999"), "19991231"},
        {versionText("14", "xyz", "2013"), "20130014"},
        {versionText("14", "Oct", "2013", 38), "20131014"},
        {versionText("14", "Oct", "2013", 37), ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFirmwareDate(c.text), c.date) << c.text;
}

TEST(FirmwareDate, DigitsToNumberSkipsEverythingButDigits)
{
    const struct {
        const char* text;
        std::int32_t number;
    } cases[] = {
        {"20131014", 20131014}, {"20130014", 20130014}, {"", 0}, {"abc", 0}, {"1a2-3 ", 123}, {"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(digitsToNumber(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace iozelvark::protocol
