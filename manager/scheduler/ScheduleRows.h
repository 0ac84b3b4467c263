#pragma once

#include <QString>

#include <optional>

namespace scheduler {

struct ScheduleEntry;

// What the schedule store needs of the grid that shows its table: data row n + 1 shows slot n.
class ScheduleRows {
public:
    virtual ~ScheduleRows() = default;

    // The data rows, which is the number of registered entries.
    virtual int count() const = 0;
    // Appends the entry's row and scrolls it to the top; the failure's log line, if any.
    virtual std::optional<QString> appendRow(const ScheduleEntry& entry) = 0;
    // Removes a data row and closes the gap in the table.
    virtual void deleteRow(int row) = 0;
    virtual void deselectAll() = 0;
    // "X" in "D" and "Disabled" in regular type.
    virtual void showDisabled(int row) = 0;
};

}  // namespace scheduler
