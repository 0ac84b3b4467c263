/*
 * Serves the captions and seconds of the duration list from one table, so that an index means the
 * same row in both.
 */
#include "manager/testbench/TestDurationList.h"

#include <array>

namespace testbench {

namespace {

struct DurationRow {
    const char* caption;
    int seconds;
};

// The captions are padded to seven characters. Fewer than kDurations rows would still compile and
// leave empty entries of 0 seconds.
constexpr std::array<DurationRow, TestDurationList::kDurations> kDurationRows{{
    {"   30''", 30},
    {" 1'00''", 60},
    {" 2'00''", 120},
    {" 3'00''", 180},
    {" 4'00''", 240},
    {" 5'00''", 300},
    {" 6'00''", 360},
    {" 9'00''", 540},
    {"17'00''", 1020},
}};

}  // namespace

QStringList TestDurationList::captions()
{
    QStringList list;
    for (const DurationRow& row : kDurationRows)
        list.append(QString::fromLatin1(row.caption));
    return list;
}

int TestDurationList::seconds(int index)
{
    return index >= 0 && index < kDurations ? kDurationRows[static_cast<std::size_t>(index)].seconds : 0;
}

}  // namespace testbench
