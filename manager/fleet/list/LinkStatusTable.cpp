/*
 * Turns a status code into the text, column and weight for one cell of the device list, from a
 * constant table whose texts are either literal or fetched from the message table at each lookup.
 */
#include "manager/fleet/list/LinkStatusTable.h"

#include "manager/fleet/list/FormLink.h"
#include "manager/shell/messages/MessageTable.h"

#include <array>

namespace fleet {

namespace {

// Texts given as a message table entry (number > 0) or as they stand.
struct Row {
    std::int32_t code;
    const char* text;
    int message;
    int column;
    bool bold;
};

constexpr int kStatus = FormLink::kStatusColumn;
constexpr int kRadio = FormLink::kRadioColumn;
constexpr int kTraceView = FormLink::kTraceViewColumn;

constexpr std::array<Row, 17> kRows{{
    {1, "Error", 0, kStatus, true},
    {2, nullptr, 186, kStatus, false},
    {3, "Open", 0, kStatus, false},
    {4, "Waiting", 0, kStatus, true},
    {5, nullptr, 160, kStatus, false},
    {6, "Saving on Zelvark & file", 0, kStatus, false},
    {7, "Saving on Zelvark", 0, kStatus, false},
    {8, "Saving on file", 0, kStatus, false},
    {10, "Importing", 0, kStatus, false},
    {11, "Closing", 0, kStatus, true},
    {13, "Running", 0, kTraceView, false},
    {14, "Stopped", 0, kTraceView, false},
    {18, "-", 0, kRadio, false},
    {19, "ON", 0, kRadio, false},
    {20, "OFF", 0, kRadio, false},
    {25, nullptr, 169, kStatus, true},
    {-1, "Unknown", 0, kStatus, true},
}};

}  // namespace

std::optional<LinkStatusTable::Entry> LinkStatusTable::entry(std::int32_t code, const QString& callerText) const
{
    if (code == kCallerText)
        return Entry{callerText, kStatus, false};
    for (const Row& row : kRows) {
        // A null text sends the lookup to the message table: code 2 gives message 186 in the
        // status column, not bold, while code 19 gives the literal ON in the radio column.
        if (row.code == code)
            return Entry{row.text ? QString::fromLatin1(row.text) : messages_.message(row.message), row.column, row.bold};
    }
    // Codes without a row, such as 9 or 12, end here, and LinkRows then leaves the grid as it was.
    return std::nullopt;
}

}  // namespace fleet
