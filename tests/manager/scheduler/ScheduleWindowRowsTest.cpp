// The scheduler window with entries: its held size, the pointer that highlights the row under
// it, the row a click locks, the disabling toggle, Delete, the copy, the count to a start and
// the set-up the main tool "ID_Schedule" runs before it shows the window.

#include "manager/fleet/grid/Grid.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "manager/scheduler/TimeToStartBox.h"
#include "manager/scheduler/panel/AddPanel.h"
#include "manager/shell/windows/Twips.h"
#include "platform/OleColor.h"
#include "platform/sync/PumpUntil.h"
#include "shared/ScheduleFlags.h"
#include "tests/manager/scheduler/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

using scheduler::FormSchedule;
using scheduler::ScheduleGrid;
using scheduletest::WindowFixture;
namespace F = shared::ScheduleFlags;

// Both test colours read the same in RGB and in BGR order, so comparing them with rowColor() does
// not depend on the byte order of a colour.
constexpr std::uint32_t kGrey = 0xC0C0C0;
constexpr std::uint32_t kGreen = 0x00FF00;
// fileFlagsByte() reads one byte at this offset, so it can only test flags whose bits lie in that
// byte, as the checks of kSuspended do.
constexpr int kFlagsOffset = 8;

class ScheduleWindowRowsTest : public WindowFixture {
protected:
    // A move to where the pointer already is raises no event: every test starts beside the grid.
    ScheduleWindowRowsTest() { QTest::mouseMove(&area, QPoint(1, 1)); }

    // A point of the grid's viewport at a position in twips.
    void pointAt(int xTwips, int row)
    {
        // The 120 twips are 8 pixels at 15 twips to the pixel, which puts the pointer inside the
        // row and off its top edge. Row 0 is the heading. The position takes no account of
        // scrolling, so it fits a grid that stands at its top.
        QTest::mouseMove(grid().viewport(),
            QPoint(shell::twipsToPixels(xTwips), shell::twipsToPixels(row * fleet::Grid::kRowHeightTwips + 120)));
    }
    QPoint cellCentre(int row, int col)
    {
        // Unlike pointAt(), this asks the grid for its real layout in pixels, so clicks follow
        // scrolled rows and a widened column.
        return QPoint(grid().columnViewportPosition(col) + grid().columnWidth(col) / 2,
            grid().rowViewportPosition(row) + grid().rowHeight(row) / 2);
    }
    void clickCell(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(grid().viewport(), button, Qt::NoModifier, cellCentre(row, col));
    }
    // Beside the caption, where only the face shows.
    static bool hasGreenFace(QPushButton& button)
    {
        const QColor face = button.grab().toImage().pixelColor(4, button.height() / 2);
        // Thresholds leave room for shading by the widget style. A plain grey of 0xC0C0C0 fails
        // because its green is 192, and white fails because its red is 255.
        return face.green() > 200 && face.red() < 128 && face.blue() < 128;
    }
    QString status(int row) { return text(row, ScheduleGrid::kStatusColumn); }
    std::uint8_t fileFlagsByte(const QString& name)
    {
        QFile file(folderPath + name);
        // A file that cannot be opened gives 0xFF, so a check that a flag is clear fails instead
        // of passing on a missing file. An opened file must hold at least nine bytes, since at()
        // does not check the range for the caller.
        return file.open(QIODevice::ReadOnly) ? static_cast<std::uint8_t>(file.readAll().at(kFlagsOffset)) : 0xFF;
    }
    QString boxText() { return form().timeToStart().LabelToolTipText.text(); }
    bool boxShown() { return form().timeToStart().isShown(); }
    // Along row 1 from "Duration" into "Status".
    void pointAlongIntoStatus(int row = 1)
    {
        // The stop at 4500 puts the pointer on the row first. The count appears for a pointer that
        // was already on that row when it enters "Status", so a single jump to 10000 would not do.
        pointAt(4500, row);
        pointAt(10000, row);
    }
};

TEST(ScheduleWindowColumnsTest, ColumnsHaveFixedEdges)
{
    // The pairs sit on both sides of an edge: 299 is still column 0 and 300 is already column 1,
    // so a column owns its left edge. From 12300 on there is no column and the result is -1. The
    // call needs no window, so it knows nothing of a column's width on the screen.
    const std::vector<std::pair<int, int>> cases{{0, 0}, {299, 0}, {300, 1}, {1799, 1}, {1800, 2}, {6100, 6},
        {9299, 13}, {9300, 14}, {11999, 14}, {12000, 15}, {12299, 15}, {12300, -1}, {20000, -1}};
    for (const auto& [x, col] : cases)
        EXPECT_EQ(FormSchedule::getColFromX(x), col) << x;
}

TEST_F(ScheduleWindowRowsTest, WidthAndLeastHeightHoldUnlessMaximised)
{
    QMdiSubWindow& sub = form().subWindow();
    sub.resize(700, 600);
    // The width asked for was 700, but it springs back to 12450 twips, which are 830 pixels. The
    // height of 600 is above the least height and is kept; the next resize to 200 is raised to
    // 5000 twips, about 333 pixels.
    EXPECT_EQ(sub.width(), shell::twipsToPixels(12450));
    EXPECT_EQ(sub.height(), 600);
    sub.resize(sub.width(), 200);
    EXPECT_EQ(sub.height(), shell::twipsToPixels(5000));
    EXPECT_EQ(grid().y(), shell::twipsToPixels(650));
    EXPECT_LT(form().FrameButton.geometry().bottom(), form().height());
    const int gridHeight = grid().height();
    const int statusWidth = grid().columnWidth(ScheduleGrid::kStatusColumn);

    sub.showMaximized();
    // The maximised size may arrive through queued events, so the test pumps them for up to ten
    // seconds. The outcome of the wait is not looked at here: the check of the width after it is
    // what fails on a timeout.
    platform::pumpUntil([&] { return sub.width() == area.viewport()->width(); }, std::chrono::seconds(10));
    EXPECT_EQ(sub.width(), area.viewport()->width());
    EXPECT_GT(grid().height(), gridHeight);
    EXPECT_LT(form().FrameButton.geometry().bottom(), form().height());
    // The grid, its "Status" column and the buttons follow the width.
    const int margin = shell::twipsToPixels(FormSchedule::kMargin);
    // The tolerance of a pixel or two, here and for the buttons below, takes up the rounding from
    // twips to whole pixels.
    EXPECT_NEAR(grid().x() + grid().width(), form().width() - margin, 1);
    EXPECT_GT(grid().columnWidth(ScheduleGrid::kStatusColumn), statusWidth);
    int columns = 0;
    for (int col = 0; col < grid().Cols(); ++col)
        columns += grid().columnWidth(col);
    // Less the room of the vertical scroll bar.
    EXPECT_LE(columns, grid().width());
    EXPECT_GE(columns, grid().width() - 30);
    EXPECT_NEAR(form().CommandClose.geometry().right() + margin, form().FrameButton.width(), 2);
    EXPECT_NEAR(form().FrameButton.geometry().right(), form().width() - margin / 2, 2);
}

// With the panel open the grid has room for few rows: after each add the rows above the new one
// are scrolled out whole, none left partly under the heading row.
TEST_F(ScheduleWindowRowsTest, AfterAddsWithThePanelOpenNoRowLiesPartlyUnderTheHeading)
{
    // The panel is opened by a double click near its top edge and then fifteen ticks given by
    // hand, so the test does not wait for a real timer.
    QTest::mouseDClick(&panel(), Qt::LeftButton, {}, QPoint(panel().width() / 2, 5));
    for (int tick = 0; tick < 15; ++tick)
        tickPanel();
    for (int added = 1; added <= 4; ++added) {
        addEntries(1);
        const int heading = grid().rowHeight(0);
        for (int row = 1; row < grid().Rows(); ++row) {
            const int top = grid().rowViewportPosition(row);
            // A row passes if it starts at or below the heading's lower edge or ends at or above
            // it. With heading and rows 20 pixels high, a top of 0 or 20 passes, while a top of 10
            // would leave half the row covered.
            EXPECT_TRUE(top >= heading || top + grid().rowHeight(row) <= heading) << added << " added: row " << row << " at " << top;
        }
    }
}

TEST_F(ScheduleWindowRowsTest, PointerHighlightsItsRowAndAClickLocksIt)
{
    addEntries(2);
    pointAt(4500, 1);
    EXPECT_EQ(rowColor(1), kGrey);
    EXPECT_EQ(rowColor(2), fleet::Grid::kBackColor);
    pointAt(4500, 2);
    EXPECT_EQ(rowColor(1), fleet::Grid::kBackColor);
    EXPECT_EQ(rowColor(2), kGrey);

    // A right click must not lock: the row keeps the grey of the pointer, Delete stays disabled
    // and the window goes on following the pointer.
    clickCell(2, 2, Qt::RightButton);
    EXPECT_EQ(rowColor(2), kGrey);
    EXPECT_FALSE(form().CommandDelete.isEnabled());
    EXPECT_TRUE(form().followsPointer());

    // The click lands on row 1 while row 2 still has the highlight, so the lock must also take the
    // grey off the other row.
    clickCell(1, 2);
    EXPECT_EQ(rowColor(1), kGreen);
    EXPECT_EQ(rowColor(2), fleet::Grid::kBackColor);
    EXPECT_TRUE(form().CommandDelete.isEnabled());
    EXPECT_TRUE(hasGreenFace(form().CommandUnLock));
    pointAt(4500, 2);
    EXPECT_EQ(rowColor(1), kGreen);
    EXPECT_EQ(rowColor(2), fleet::Grid::kBackColor);

    // Unlocking clears the green at once but highlights nothing by itself; the grey comes back
    // with the next move over a row.
    form().CommandUnLock.click();
    EXPECT_FALSE(hasGreenFace(form().CommandUnLock));
    EXPECT_EQ(rowColor(1), fleet::Grid::kBackColor);
    EXPECT_FALSE(form().CommandDelete.isEnabled());
    pointAt(4600, 1);
    EXPECT_EQ(rowColor(1), kGrey);
}

TEST_F(ScheduleWindowRowsTest, OptionColumnsShowWhatTheyMean)
{
    addEntries(1);
    // The two columns without a tip come last on purpose of order: by then a tip has been set, so
    // an empty text shows that it was cleared and not merely never filled.
    const std::vector<std::pair<int, QString>> cases{{6300, QStringLiteral("Saving on Zelvark")},
        {6700, QStringLiteral("Saving on file")}, {7500, QStringLiteral("Import alarm")},
        {9000, QStringLiteral("Delete schedule")}, {100, QString()}, {4500, QString()}};
    for (const auto& [x, tip] : cases) {
        pointAt(x, 1);
        EXPECT_EQ(grid().toolTip(), tip) << x;
    }
}

TEST_F(ScheduleWindowRowsTest, DColumnDisablesAndEnablesTheEntry)
{
    addEntries(1);
    const QString file = files().value(0);
    ASSERT_EQ(fileFlagsByte(file) & F::kSuspended, 0);
    // Counted before the click, because the entry's own set-up may already have called
    // setSchedule. The check below then asks for exactly one more call.
    const int setCalls = static_cast<int>(bridge.namesOf({QStringLiteral("setSchedule")}).size());

    clickCell(1, ScheduleGrid::kDisabledColumn);
    EXPECT_EQ(text(1, ScheduleGrid::kDisabledColumn), QStringLiteral("X"));
    EXPECT_TRUE(port.schedules()[0].has(F::kSuspended));
    EXPECT_EQ(bridge.namesOf({QStringLiteral("setSchedule")}).size(), setCalls + 1);
    EXPECT_EQ(fileFlagsByte(file) & F::kSuspended, F::kSuspended);
    // The flag, the file and the "X" are checked straight after the click, but the status text is
    // checked once the waiting steps have been delivered.
    deliverSteps();
    EXPECT_EQ(status(1), QStringLiteral("Disabled"));
    EXPECT_FALSE(form().CommandDelete.isEnabled());
    EXPECT_TRUE(form().followsPointer());

    clickCell(1, ScheduleGrid::kDisabledColumn);
    EXPECT_EQ(text(1, ScheduleGrid::kDisabledColumn), QString());
    EXPECT_EQ(fileFlagsByte(file) & F::kSuspended, 0);
    deliverSteps();
    EXPECT_EQ(status(1), QStringLiteral("Ready to start..."));
    // Switching off and on again rewrites the same file: the name is unchanged and no second file
    // appears.
    EXPECT_EQ(files(), QStringList{file});
}

TEST_F(ScheduleWindowRowsTest, DeleteMovesTheLockToTheRowThatTookThePlace)
{
    // The cases run one after the other on the same window. Deleting row 3 of three leaves rows 1
    // and 2, and the lock moves up to 2. Deleting row 1 of those two brings the other up into its
    // place, so the lock stays at 1 and the file left is before[1].
    addEntries(3);
    const QStringList before = files();
    struct Case {
        int lockedRow;
        // The row locked after the delete, and the files left.
        int selected;
        QStringList left;
    };
    // The last row, then the first.
    for (const Case& c : {Case{3, 2, before.mid(0, 2)}, Case{1, 1, before.mid(1, 1)}}) {
        SCOPED_TRACE(c.lockedRow);
        clickCell(c.lockedRow, 2);
        form().CommandDelete.click();
        ASSERT_EQ(grid().Rows(), c.left.size() + 1);
        EXPECT_EQ(files(), c.left);
        EXPECT_EQ(form().grid().selectedRow, c.selected);
        EXPECT_EQ(rowColor(c.selected), kGreen);
    }

    // No click is needed here, since the previous delete left row 1 locked. With no entry left
    // only the heading remains, the lock is released and the pointer is followed again.
    form().CommandDelete.click();
    EXPECT_EQ(grid().Rows(), 1);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(form().followsPointer());
    EXPECT_FALSE(hasGreenFace(form().CommandUnLock));
}

TEST_F(ScheduleWindowRowsTest, DeleteWithoutASelectedRowRemovesNothing)
{
    addEntries(2);
    pointAt(4500, 1);
    // A highlight under the pointer is not a selection, so selectedRow is still -1 although row 1
    // is grey.
    ASSERT_EQ(form().grid().selectedRow, -1);
    // Enabled by hand, because click() does nothing on a disabled button. The press then reaches
    // the handler, which has to cope with a row of -1 itself.
    form().CommandDelete.setEnabled(true);
    form().CommandDelete.click();
    EXPECT_EQ(grid().Rows(), 3);
    EXPECT_EQ(files().size(), 2);
}

TEST_F(ScheduleWindowRowsTest, CopyAddsADisabledCopyWithItsOwnFile)
{
    addEntries(1);
    EXPECT_FALSE(form().CommandClone.isEnabled());
    clickCell(1, 2);
    EXPECT_FALSE(form().CommandClone.isEnabled());
    clock.advance(std::chrono::seconds(1));
    // The handler is called directly: the button stays disabled even with a row locked, so click()
    // would have no effect.
    form().CommandClone_Click();
    ASSERT_EQ(grid().Rows(), 3);
    // The copy keeps the flags of its source and gains two, so it is suspended even when the
    // source is armed.
    EXPECT_EQ(port.schedules()[1].flags, port.schedules()[0].flags | F::kSuspended | F::kByTime);
    EXPECT_EQ(files().size(), 2);
    EXPECT_EQ(rowColor(2), ScheduleGrid::kDisabledColor);
}

TEST_F(ScheduleWindowRowsTest, RepeatingEntryCountsToItsNextStart)
{
    // At 12:15 the first start at 10:00 has passed, and the count runs to the next repeat at
    // 13:00, which gives 00:45:00.
    pinNow(QDateTime(scheduletest::frozenNow().date(), QTime(12, 15)));
    chooseSerial(1);
    panel().ComboRepeat.setCurrentIndex(1);
    setStart(QDateTime(scheduletest::frozenNow().date(), QTime(10, 0)));
    pressAdd();
    ASSERT_EQ(grid().Rows(), 2);

    // Diagonally into "Status" from another row shows nothing.
    pointAt(4500, 0);
    pointAt(10000, 1);
    EXPECT_FALSE(boxShown());
    pointAt(4500, 1);
    pointAt(10000, 1);
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(boxText(), QStringLiteral("Time to start: 00:45:00"));
    // The box stands with its bottom on the row's top edge, 8,500 twips into the grid.
    const QWidget& box = form().timeToStart().PictureToolTipText;
    // QRect::bottom() is the last row of pixels inside the box, hence the 1. Row 1 begins one row
    // height below the grid's top, under the heading.
    EXPECT_EQ(box.geometry().bottom() + 1, grid().y() + shell::twipsToPixels(fleet::Grid::kRowHeightTwips));
    EXPECT_EQ(box.x(), grid().x() + shell::twipsToPixels(8500));

    pointAt(4500, 1);
    EXPECT_FALSE(boxShown());
}

TEST_F(ScheduleWindowRowsTest, CountReadsStartingBelowTwentySecondsAndEndsAtZero)
{
    chooseSerial(1);
    setStart(clock.localNow().addSecs(21));
    pressAdd();
    pointAlongIntoStatus();
    EXPECT_EQ(boxText(), QStringLiteral("Time to start: 00:00:21"));
    tickTimeToStart();
    EXPECT_EQ(boxText(), QStringLiteral("Time to start: 00:00:20"));
    tickTimeToStart();
    EXPECT_EQ(boxText(), QStringLiteral("Starting..."));
    // Two ticks have brought 21 down to 19. The 21st reaches zero with the box still up, and the
    // 22nd hides it. The limit of 30 ends the loop if the box never goes away.
    int ticks = 2;
    while (boxShown() && ticks < 30) {
        tickTimeToStart();
        ++ticks;
    }
    EXPECT_EQ(ticks, 22);
    EXPECT_FALSE(form().timeToStart().TimerTimeToStart().isActive());
}

TEST_F(ScheduleWindowRowsTest, NoCountForAnEntryThatWillNotStart)
{
    chooseSerial(1);
    // Row 1: finished at once (state 16). Row 2: armed, but its start passes without a repeat.
    panel().CheckDeleteSchedule.setChecked(false);
    setStart(clock.localNow().addSecs(-60));
    pressAdd();
    setStart(clock.localNow().addSecs(30));
    pressAdd();
    ASSERT_EQ(grid().Rows(), 3);
    pointAlongIntoStatus(1);
    EXPECT_FALSE(boxShown());
    pointAlongIntoStatus(2);
    EXPECT_TRUE(boxShown());
    // The pointer leaves "Status" before the clock moves, so that coming back asks afresh. The
    // start was 30 seconds ahead and is 30 seconds past after the advance.
    pointAt(4500, 2);
    clock.advance(std::chrono::seconds(60));
    pointAt(10000, 2);
    EXPECT_FALSE(boxShown());
}

TEST_F(ScheduleWindowRowsTest, TouchingTheCountHidesIt)
{
    addEntries(1);
    pointAlongIntoStatus();
    ASSERT_TRUE(boxShown());
    QTest::mouseMove(&form().timeToStart().LabelToolTipText, QPoint(3, 3));
    EXPECT_FALSE(boxShown());
    // Touching hides the box but does not end the count: its timer runs on.
    EXPECT_TRUE(form().timeToStart().TimerTimeToStart().isActive());
}

TEST_F(ScheduleWindowRowsTest, ScheduleToolFillsThePanelBeforeTheWindowShows)
{
    port.hide();
    pinNow(QDateTime(QDate(2015, 6, 30), QTime(8, 59, 10)));
    // The serial is filled with null characters to 16; the list must show it without them.
    serials.append(QStringLiteral("ZV000303") + QString(8, QChar(u'\0')));
    // A stale value, to prove that the set-up overwrites the box. The start offered is one minute
    // after the pinned time: 08:59:10 becomes 09:00:10, with the hour carried and the seconds
    // kept.
    panel().TextStartDay.setText(QStringLiteral("99"));
    port.nowPrint();
    port.updateSerialNumber();
    EXPECT_FALSE(form().subWindow().isVisible());
    EXPECT_EQ(startBoxTexts(), (QStringList{QStringLiteral("30"), QStringLiteral("06"), QStringLiteral("2015"),
                                   QStringLiteral("09"), QStringLiteral("00"), QStringLiteral("10")}));
    QStringList items;
    for (int i = 0; i < panel().ComboSerialNumber.count(); ++i)
        items.append(panel().ComboSerialNumber.itemText(i));
    EXPECT_EQ(items, (QStringList{QStringLiteral("Select a Zelvark"), QStringLiteral("ZV000101"),
                         QStringLiteral("ZV000202"), QStringLiteral("ZV000303")}));
    EXPECT_EQ(panel().ComboSerialNumber.currentIndex(), 0);
    port.showAndFocus();
    EXPECT_TRUE(form().subWindow().isVisible());
}

}  // namespace
