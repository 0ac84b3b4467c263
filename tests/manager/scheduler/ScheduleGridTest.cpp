// The schedule grid: the texts of a new row, the step texts of "Status", the row colours and
// the removal of a row with the table element it shows.

#include "tests/manager/scheduler/ScheduleHarness.h"

#include "shared/ScheduleFlags.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <map>

namespace {

using scheduler::ScheduleEntry;
using scheduler::ScheduleGrid;
using scheduletest::ScheduleHarness;
namespace F = shared::ScheduleFlags;

// Splits a local time into the fields of the packed form. The third field is a fixed 8 and the
// last one zero, so milliseconds are dropped.
shared::SystemTime systemTimeOf(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return {static_cast<std::uint16_t>(d.year()), static_cast<std::uint16_t>(d.month()), 8,
        static_cast<std::uint16_t>(d.day()), static_cast<std::uint16_t>(t.hour()),
        static_cast<std::uint16_t>(t.minute()), static_cast<std::uint16_t>(t.second()), 0};
}

ScheduleEntry entryWith(std::uint32_t flags, double repeat = 0.0, const QString& serial = QStringLiteral("QM3/1001"))
{
    ScheduleEntry entry;
    entry.flags = flags;
    // Padded to the 16 characters that a serial has when it is read from a packed entry; the
    // expected texts below carry the same spaces.
    entry.serial = serial.leftJustified(16);
    entry.start = systemTimeOf(scheduletest::frozenNow().addDays(1));
    entry.duration = 60.0;
    entry.repeat = repeat;
    return entry;
}

// Appended as registered entries are: the table element at the row's slot.
void appendRows(ScheduleHarness& harness, int count, std::uint32_t flags = F::kByTime)
{
    // Slots count from 0 and grid rows from 1, below the heading, so slot 0 is shown in row 1. The
    // numbering starts afresh on each call, which makes this fit for an empty grid only.
    for (int slot = 0; slot < count; ++slot) {
        ScheduleEntry entry = entryWith(flags, 0.0, QStringLiteral("SN%1").arg(slot));
        entry.index = slot;
        harness.table[static_cast<std::size_t>(slot)] = entry;
        // appendRow answers with an error text, so an empty optional means success. A failed
        // assertion leaves only this helper, not the calling test.
        ASSERT_FALSE(harness.grid.appendRow(entry));
    }
}

TEST(ScheduleGridTest, NewRowShowsTheEntryCentredAndOnTop)
{
    ScheduleHarness harness;
    ScheduleEntry entry = entryWith(F::kByTime | F::kKeep);
    entry.start = systemTimeOf(QDateTime(QDate(2014, 3, 5), QTime(9, 7, 3)));
    // One day, one hour, one minute and one second: 86400 + 3600 + 60 + 1, shown as "(1d)
    // 01.01.01".
    entry.duration = 90061.0;
    // Too low for seven rows, so that the grid has to scroll to show the new one.
    harness.gridWidget.resize(900, 60);
    appendRows(harness, 6);
    // Goes through the module rather than the grid, so the entry is registered with the scheduler
    // as well.
    ASSERT_TRUE(harness.module.addSchedule(entry));

    // Six rows are there already and row 0 is the heading, so the new entry stands in row 7.
    const int row = 7;
    EXPECT_EQ(harness.text(row, 0), QStringLiteral("7"));
    EXPECT_EQ(harness.text(row, 1), QStringLiteral("QM3/1001        "));
    EXPECT_EQ(harness.text(row, 2), QStringLiteral("05/03/2014"));
    EXPECT_EQ(harness.text(row, 3), QStringLiteral("09:07:03"));
    EXPECT_EQ(harness.text(row, 4), QStringLiteral("(1d) 01.01.01"));
    EXPECT_EQ(harness.text(row, ScheduleGrid::kStatusColumn), QStringLiteral("Enabled"));
    for (int col = 0; col < ScheduleGrid::kColumns; ++col) {
        // The cell properties speak of the current cell, so row and column are set before the
        // alignment is read.
        harness.gridWidget.setRow(row);
        harness.gridWidget.setCol(col);
        EXPECT_EQ(harness.gridWidget.CellAlignment(), fleet::Grid::CenterCenter) << col;
        EXPECT_EQ(harness.bold(row, col), col == 0 || col == 15) << col;
    }
    // As far up as the rows below it let it go, and in view.
    EXPECT_EQ(harness.gridWidget.TopRow(), harness.gridWidget.verticalScrollBar()->maximum() + 1);
    // Without this the check above would also pass on a grid that never scrolled, where the
    // maximum 0 gives top row 1.
    EXPECT_GT(harness.gridWidget.TopRow(), 1);
    const QRect cell = harness.gridWidget.visualItemRect(harness.gridWidget.item(row, 0));
    EXPECT_TRUE(harness.gridWidget.viewport()->rect().contains(cell)) << cell.y();
}

TEST(ScheduleGridTest, RepeatShowsTheListItemOrThePeriod)
{
    // The first five periods have a text of their own. 7200 seconds has none and is written out as
    // hours, minutes and seconds.
    const std::map<double, QString> cases{{0.0, QStringLiteral("Never")}, {3600.0, QStringLiteral("Every Hour")},
        {86400.0, QStringLiteral("Every Day")}, {604800.0, QStringLiteral("Every Week")},
        {2592000.0, QStringLiteral("Every Month")}, {7200.0, QStringLiteral("02.00.00")}};
    ScheduleHarness harness;
    int row = 0;
    // The map runs through its periods in ascending order, and the rows are appended and read in
    // that same order.
    for (const auto& [repeat, text] : cases) {
        ASSERT_FALSE(harness.grid.appendRow(entryWith(F::kByTime, repeat)));
        EXPECT_EQ(harness.text(++row, ScheduleGrid::kRepeatColumn), text) << repeat;
    }
}

TEST(ScheduleGridTest, MarkColumnsFollowTheirFlags)
{
    struct Case {
        int col;
        std::uint32_t flag;
        bool markedWhenSet;
    };
    // Column 13 works the other way round: its mark stands while kKeep is not set.
    const Case cases[] = {{6, F::kRecordOnInstrument, true}, {7, F::kRecordOnFile, true},
        {8, F::kImportTraces, true}, {9, F::kImportAlarms, true}, {10, F::kExportTraces, true},
        {11, F::kExportAlarms, true}, {12, F::kCloseAtEnd, true}, {13, F::kKeep, false}, {15, F::kSuspended, true}};
    // A fresh harness for each column keeps the plain entry in row 1 and the one with the extra
    // flag in row 2.
    for (const Case& c : cases) {
        ScheduleHarness harness;
        ASSERT_FALSE(harness.grid.appendRow(entryWith(F::kByTime)));
        ASSERT_FALSE(harness.grid.appendRow(entryWith(F::kByTime | c.flag)));
        const QString mark = QStringLiteral("X");
        EXPECT_EQ(harness.text(1, c.col), c.markedWhenSet ? QString() : mark) << c.col;
        EXPECT_EQ(harness.text(2, c.col), c.markedWhenSet ? mark : QString()) << c.col;
    }
    ScheduleHarness harness;
    // Without kByTime the new row starts as "Disabled", where the rows of the other tests start as
    // "Enabled".
    ASSERT_FALSE(harness.grid.appendRow(entryWith(0)));
    EXPECT_EQ(harness.text(1, ScheduleGrid::kStatusColumn), QStringLiteral("Disabled"));
}

TEST(ScheduleGridTest, StepsShowTheirStatus)
{
    struct Case {
        std::int64_t step;
        const char* text;  // nullptr: the cell stays as it was
        bool bold;
    };
    // Steps 0 to 5 are plain and the work steps from 6 on are bold. Steps 18 and 19 leave the
    // "Enabled" of the new row standing, while 0, 1 and 21 empty the cell.
    const Case cases[] = {{0, "", false}, {1, "", false}, {2, "Disabled", false}, {3, "Ready to start...", false},
        {4, "End schedule.", false}, {5, "Schedule expired.", false}, {6, "Opening ...", true},
        {7, "Closing ...", true}, {8, "Start acquiring ...", true}, {9, "Stopped acquiring ...", true},
        {10, "Saving on Zelvark & file...", true}, {11, "Saving on Zelvark...", true},
        {12, "Saving on file...", true}, {13, "Exporting trace ...", true}, {14, "Exporting alarm ...", true},
        {15, "Importing trace ...", true}, {16, "Importing alarm ...", true}, {17, "Deleting schedule...", true},
        {18, nullptr, false}, {19, nullptr, false}, {20, "Set clock...", true}, {21, "", false}};
    for (const Case& c : cases) {
        ScheduleHarness harness;
        appendRows(harness, 2);
        // Slot 1 is row 2. Row 1 is there to show that a step reaches no row but its own.
        harness.grid.updateStatusLabel(1, c.step);
        EXPECT_EQ(harness.text(2, ScheduleGrid::kStatusColumn), c.text ? QString::fromLatin1(c.text) : "Enabled")
            << c.step;
        EXPECT_EQ(harness.bold(2, ScheduleGrid::kStatusColumn), c.bold) << c.step;
        EXPECT_EQ(harness.text(1, ScheduleGrid::kStatusColumn), QStringLiteral("Enabled")) << c.step;
    }
}

TEST(ScheduleGridTest, ClosingKeepsThePreviousStatusOnAOneShotTimer)
{
    ScheduleHarness harness;
    appendRows(harness, 1);
    harness.grid.updateStatusLabel(0, 3);
    harness.grid.updateStatusLabel(0, 7);
    // The clock is not moved here, so the timer started by the closing step is still running and
    // its text still stands.
    EXPECT_EQ(harness.grid.activeTimerLabels(), 1);
    EXPECT_EQ(harness.text(1, ScheduleGrid::kStatusColumn), QStringLiteral("Closing ..."));
}

TEST(ScheduleGridTest, ExpiredStatusIsRedUntilTheNextDeselect)
{
    ScheduleHarness harness;
    appendRows(harness, 1);
    harness.grid.updateStatusLabel(0, 5);
    EXPECT_EQ(harness.color(1, ScheduleGrid::kStatusColumn), ScheduleGrid::kExpiredColor);
    // A later step changes the text but not the colour; the red goes only when deselectAll paints
    // the row anew.
    harness.grid.updateStatusLabel(0, 3);
    EXPECT_EQ(harness.color(1, ScheduleGrid::kStatusColumn), ScheduleGrid::kExpiredColor);
    harness.grid.deselectAll();
    EXPECT_EQ(harness.color(1, ScheduleGrid::kStatusColumn), fleet::Grid::kBackColor);
}

TEST(ScheduleGridTest, SlotsOutsideTheRowsChangeNothing)
{
    ScheduleHarness harness;
    appendRows(harness, 2);
    // Two rows make 0 and 1 the valid slots, so 2 is the first one past the end. Step 5 would
    // change both text and colour, so a stray update shows in either.
    for (const std::int64_t slot : {std::int64_t{64}, std::int64_t{-1}, std::int64_t{2}}) {
        harness.grid.updateStatusLabel(slot, 5);
        for (int row = 1; row <= 2; ++row) {
            EXPECT_EQ(harness.text(row, ScheduleGrid::kStatusColumn), QStringLiteral("Enabled")) << slot;
            EXPECT_EQ(harness.color(row, ScheduleGrid::kStatusColumn), fleet::Grid::kBackColor) << slot;
        }
    }
}

TEST(ScheduleGridTest, DeleteRowMovesTheLaterRowsAndTableElementsUp)
{
    ScheduleHarness harness;
    appendRows(harness, 4);
    // Row 2 shows slot 1, the entry SN1. SN2 and SN3 move up by one in grid and table alike, and
    // both are renumbered: SN2 goes from index 2 to 1.
    harness.grid.deleteRow(2);

    // Rows() counts the heading too: four entries made 5, and three are left.
    ASSERT_EQ(harness.gridWidget.Rows(), 4);
    const char* const serials[] = {"SN0", "SN2", "SN3"};
    for (int row = 1; row <= 3; ++row) {
        const QString serial = QString::fromLatin1(serials[row - 1]).leftJustified(16);
        EXPECT_EQ(harness.text(row, 0), QString::number(row));
        EXPECT_EQ(harness.text(row, 1), serial);
        EXPECT_EQ(harness.table[static_cast<std::size_t>(row - 1)].serial, serial);
        EXPECT_EQ(harness.table[static_cast<std::size_t>(row - 1)].index, row - 1);
    }
}

TEST(ScheduleGridTest, DeleteOfTheLastRowOnlyShortensTheGrid)
{
    ScheduleHarness harness;
    appendRows(harness, 3);
    harness.grid.deleteRow(3);
    EXPECT_EQ(harness.gridWidget.Rows(), 3);
    EXPECT_EQ(harness.text(2, 1), QStringLiteral("SN1").leftJustified(16));
    // Nothing follows the last row that could be moved over its table element, so the old entry
    // stays there. The number of grid rows, not the table, tells which slots are in use.
    EXPECT_EQ(harness.table[2].serial, QStringLiteral("SN2").leftJustified(16));

    // The heading, the row just past the end and a negative row are all refused. After the first
    // delete the valid rows are 1 and 2.
    for (const int row : {0, 3, -1})
        harness.grid.deleteRow(row);
    EXPECT_EQ(harness.gridWidget.Rows(), 3);
}

TEST(ScheduleGridTest, DeselectAllPaintsRowsByTheirEntriesAndDropsTheSelection)
{
    ScheduleHarness harness;
    appendRows(harness, 3);
    // Changed in the table only, so the disabled colour below can come only from the entry and not
    // from what the grid showed before.
    harness.table[1].flags |= F::kSuspended;
    // Stands for the paint of a selected row; it has to give way to the normal background.
    harness.grid.setRowColor(3, 0x00FF00);
    harness.grid.selectedRow = 3;
    const std::uint32_t numberColour = harness.color(1, 0);

    harness.grid.deselectAll();

    for (int col = 1; col < ScheduleGrid::kColumns; ++col) {
        EXPECT_EQ(harness.color(1, col), fleet::Grid::kBackColor) << col;
        EXPECT_EQ(harness.color(2, col), ScheduleGrid::kDisabledColor) << col;
        EXPECT_EQ(harness.color(3, col), fleet::Grid::kBackColor) << col;
    }
    // The number column is left out of the repaint, which is why the loop above starts at column
    // 1.
    EXPECT_EQ(harness.color(2, 0), numberColour);
    EXPECT_EQ(harness.grid.selectedRow, -1);
    // The harness counts the calls that switch the row commands off; one deselect makes exactly
    // one.
    EXPECT_EQ(harness.rowCommandsDisabled, 1);
}

}  // namespace
