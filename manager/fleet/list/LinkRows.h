#pragma once

#include "manager/fleet/list/LinkStatusTable.h"

#include <QString>

#include <cstdint>

namespace fleet {

class Grid;

// The instruments' rows of the device list: found by their serial, marked open or closed and
// coloured, and their status, site and alias cells written.
class LinkRows {
public:
    static constexpr std::uint32_t kOpenColor = 0x00FF00;
    static constexpr std::uint32_t kOpenPointerColor = 0x00C000;
    static constexpr std::uint32_t kClosedColor = 0xFFFFFF;
    static constexpr std::uint32_t kClosedPointerColor = 0xC0C0C0;
    static constexpr const char* kOpenMark = "X";

    LinkRows(Grid& grid, const LinkStatusTable& statuses) : grid_(grid), statuses_(statuses) {}

    // The first data row whose serial cell equals serial exactly; 0 when none.
    int findRowBySerial(const QString& serial) const;
    // The current cell stays on the written cell.
    void setStatus(const QString& serial, std::int32_t status, const QString& text);
    // The same for a row given by its number.
    void showStatus(int row, std::int32_t status, const QString& text);
    void selectSingleRow(int row, bool open);
    // Centred, bold or not; the current cell stays on it.
    void writeCell(int row, int col, const QString& text, bool bold);
    void setText(const QString& serial, int column, const QString& text);
    bool isOpen(int row) const;
    QString serialOf(int row) const;
    // Columns 1 to 8 in the row's normal colour, or in its colour under the pointer.
    void paintRow(int row, bool underPointer);

private:
    void writeStatus(int row, const LinkStatusTable::Entry& entry);

    Grid& grid_;
    const LinkStatusTable& statuses_;
};

}  // namespace fleet
