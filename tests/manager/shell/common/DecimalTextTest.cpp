#include "manager/shell/common/DecimalText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct DecimalCase {
    const char* text;
    std::optional<double> value;
};

const DecimalCase kCases[] = {
    {"0.5", 0.5},
    {"0,5", 0.5},
    {"1,1", 1.1},
    {"12,5", 12.5},
    {"  -3 ", -3.0},
    {"+2", 2.0},
    {"7", 7.0},
    {".5", 0.5},
    {"5.", 5.0},
    {"-,25", -0.25},
    {"99999999999", 99999999999.0},
    // Not wholly a number.
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {".", std::nullopt},
    {"1e-1", std::nullopt},
    {"20 s", std::nullopt},
    {"1,000.5", std::nullopt},
    {"1.2.3", std::nullopt},
    {"abc", std::nullopt},
    {"0x10", std::nullopt},
    {"--1", std::nullopt},
    {"1 2", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
};

TEST(DecimalTextTest, ReadsTypedNumbersWithEitherMarkAndRefusesAnythingElse)
{
    for (const DecimalCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shell::decimalValue(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(DecimalTextTest, RefusesDigitsOutsideAscii)
{
    EXPECT_EQ(shell::decimalValue(QStringLiteral("\u0661\u0662")), std::nullopt);
    EXPECT_EQ(shell::decimalValue(QStringLiteral("\uFF11")), std::nullopt);
}

TEST(DecimalTextTest, TheLocaleDoesNotChangeTheReading)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(shell::decimalValue(u"1.5"), 1.5);
    EXPECT_EQ(shell::decimalValue(u"1,5"), 1.5);
    QLocale::setDefault(before);
}

}  // namespace
