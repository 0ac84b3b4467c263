// Thresholds between counts and mm/s, and what a typed threshold becomes, in any locale.

#include "manager/alarms/thresholds/ThresholdUnits.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <utility>
#include <string>

namespace {

using thresholds::ThresholdUnits;

struct Typed {
    int row;
    const char* text;
    // Nothing when the text is refused.
    const char* shown;
    std::int32_t level;
};

constexpr Typed kTyped[] = {
    {1, "2", "1.165", 32000},
    {5, "46", "45.5", 31994},
    // Within the limit as single precision holds it; the float value gives the level.
    {5, "45.5075", "45.5075", 31999},
    // Either decimal mark.
    {1, "0,5", "0,5", 13733},
    {1, "0.5", "0.5", 13733},
    {1, "1,1", "1,1", 30214},
    {4, "12,5", "12,5", 8789},
    {1, "12,5", "1.165", 32000},
    // Not wholly a number.
    {4, " 10 mm/s", nullptr, 0},
    {3, "abc", nullptr, 0},
    {1, "1e-1", nullptr, 0},
    {1, "", nullptr, 0},
};

struct Read {
    int row;
    std::int32_t level;
    const char* shown;
};

constexpr Read kRead[] = {{1, 32000, "1.16"}, {2, 10000, "0.36"}, {4, 10000, "14.22"}, {6, 0, "0.00"}};

void expectTheTable()
{
    for (const Typed& typed : kTyped) {
        const ThresholdUnits::Entry entry = ThresholdUnits::enter(typed.row, QString::fromLatin1(typed.text));
        EXPECT_EQ(entry.accepted, typed.shown != nullptr) << typed.text;
        if (!entry.accepted)
            continue;
        EXPECT_EQ(entry.text, QString::fromLatin1(typed.shown)) << typed.text;
        EXPECT_EQ(entry.level, typed.level) << typed.text;
    }
    for (const Read& read : kRead)
        EXPECT_EQ(ThresholdUnits::shownValue(read.row, read.level), QString::fromLatin1(read.shown)) << read.level;
    for (const char* text : {"0", "-3", "0,0", "-0,5"})
        EXPECT_EQ(ThresholdUnits::atLeastMinimum(QString::fromLatin1(text)), QStringLiteral("0.01")) << text;
    // A positive value stays, and so does a refused text with its mark.
    for (const char* text : {"0.5", "0,5", "abc", ""})
        EXPECT_EQ(ThresholdUnits::atLeastMinimum(QString::fromLatin1(text)), QString::fromLatin1(text)) << text;
    EXPECT_EQ(ThresholdUnits::countOfSlider(1), 255);
    EXPECT_EQ(ThresholdUnits::countOfSlider(255), 1);
    for (const auto& [read, shown] : {std::pair{0, 1}, std::pair{-4, 1}, std::pair{1, 1}, std::pair{200, 200},
             std::pair{255, 255}, std::pair{4000, 255}})
        EXPECT_EQ(ThresholdUnits::countInRange(read), shown) << read;
}

TEST(ThresholdUnitsTest, TypedAndReadThresholdsFollowTheRowsUnitsAndLimits)
{
    expectTheTable();
}

TEST(ThresholdUnitsTest, TheTableHoldsUnderAGermanLocale)
{
    const QLocale before;
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    expectTheTable();
    QLocale::setDefault(before);
    std::setlocale(LC_NUMERIC, numeric.c_str());
}

}  // namespace
