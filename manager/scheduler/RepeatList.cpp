/*
 * Translates between repeat texts and periods in seconds through one table, which also sets the
 * order of the list.
 */
#include "manager/scheduler/RepeatList.h"

#include <array>

namespace scheduler {

namespace {

struct RepeatItem {
    const char* text;
    double seconds;
};

// A month is a fixed 30 days, 30 * 86400 = 2592000, whatever the calendar says.
constexpr std::array<RepeatItem, 5> kItems{{
    {"Never", 0.0},
    {"Every Hour", 3600.0},
    {"Every Day", 86400.0},
    {"Every Week", 604800.0},
    {"Every Month", 2592000.0},
}};

}  // namespace

QStringList RepeatList::items()
{
    QStringList texts;
    for (const RepeatItem& item : kItems)
        texts.append(QString::fromLatin1(item.text));
    return texts;
}

std::optional<double> RepeatList::periodOf(const QString& text)
{
    for (const RepeatItem& item : kItems) {
        // "Never" gives 0.0, which is a found period and differs from the empty result for an
        // unknown text.
        if (text == QLatin1String(item.text))
            return item.seconds;
    }
    return std::nullopt;
}

std::optional<QString> RepeatList::itemOf(double seconds)
{
    for (const RepeatItem& item : kItems) {
        // Exact comparison works because whole seconds of this size are exact in a double; 7200
        // matches no item.
        if (seconds == item.seconds)
            return QString::fromLatin1(item.text);
    }
    return std::nullopt;
}

}  // namespace scheduler
