/*
 * Shows the schedule table as grid rows and turns the steps of a running schedule into status
 * texts. Data row r stands for table slot r - 1, with row 0 as the heading, and methods that take
 * an index add one to reach the row. load() has to come first, as it creates the columns the
 * others write to. Cell formatting goes through the grid's current cell, so the helpers move it
 * before setting bold, alignment or colour, and some callers rely on where it was left. Of the
 * methods here, only deleteRow() changes the table; the others read it or write to the grid alone.
 */
#include "manager/scheduler/ScheduleGrid.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/scheduler/EntryRanges.h"
#include "manager/scheduler/RepeatList.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/windows/Twips.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/Clock.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace scheduler {

namespace {

namespace F = shared::ScheduleFlags;

constexpr int kEnabledMessage = 177;
constexpr int kDisabledMessage = 178;
constexpr int kSaveFailedMessage = 167;
const QString kMark = QStringLiteral("X");

// One column's heading, its least width in twips, and the flag that cellText() looks up for it.
// The array's order is the column order, so moving a line here also means changing the Column
// values and kDelColumn.
struct ColumnSpec {
    const char* header;
    int width;
    // The flag whose "X" the column shows; 0 for the columns with texts of their own.
    std::uint32_t flag;
};

constexpr std::array<ColumnSpec, ScheduleGrid::kColumns> kColumnSpecs{{
    {"#", 300, 0},
    {"Serial Number", 1500, 0},
    {"Start date", 1100, 0},
    {"Start time", 1000, 0},
    {"Duration", 1100, 0},
    {"Repeat", 1100, 0},
    {"S.T", 400, F::kRecordOnInstrument},
    {"S.F", 400, F::kRecordOnFile},
    {"I.T", 400, F::kImportTraces},
    {"I.A", 400, F::kImportAlarms},
    {"E.T", 400, F::kExportTraces},
    {"E.A", 400, F::kExportAlarms},
    {"C", 300, F::kCloseAtEnd},
    {"Del", 500, F::kKeep},
    {"Status", 2700, 0},
    {"D", 300, F::kSuspended},
}};

constexpr int kDelColumn = 13;
// The room a cell keeps around its text, in pixels: its grid line and a margin on each side.
constexpr int kCellPadding = 10;

struct StatusText {
    const char* text;
    bool bold;
};

// The "Status" text of steps 3-20; nothing for the steps that leave the cell as it is.
std::optional<StatusText> stepText(std::int64_t step)
{
    switch (step) {
    case shared::WEPM_SCHEDULE_READY: return StatusText{"Ready to start...", false};
    case shared::WEPM_SCHEDULE_END: return StatusText{"End schedule.", false};
    case shared::WEPM_SCHEDULE_EXPIRED: return StatusText{"Schedule expired.", false};
    case shared::WEPM_SCHEDULE_OPEN: return StatusText{"Opening ...", true};
    case shared::WEPM_SCHEDULE_CLOSE: return StatusText{"Closing ...", true};
    case shared::WEPM_SCHEDULE_START_ACQUIRE: return StatusText{"Start acquiring ...", true};
    case shared::WEPM_SCHEDULE_STOP_ACQUIRE: return StatusText{"Stopped acquiring ...", true};
    case shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE: return StatusText{"Saving on Zelvark & file...", true};
    case shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK: return StatusText{"Saving on Zelvark...", true};
    case shared::WEPM_SCHEDULE_SAVING_ON_FILE: return StatusText{"Saving on file...", true};
    case shared::WEPM_SCHEDULE_EXPORT_TRACE: return StatusText{"Exporting trace ...", true};
    case shared::WEPM_SCHEDULE_EXPORT_ALARM: return StatusText{"Exporting alarm ...", true};
    case shared::WEPM_SCHEDULE_IMPORT_TRACE: return StatusText{"Importing trace ...", true};
    case shared::WEPM_SCHEDULE_IMPORT_ALARM: return StatusText{"Importing alarm ...", true};
    case shared::WEPM_SCHEDULE_DELETE: return StatusText{"Deleting schedule...", true};
    case shared::WEPM_SCHEDULE_SET_CLOCK: return StatusText{"Set clock...", true};
    default: return std::nullopt;
    }
}

// Pads with a zero to two digits, so 7 becomes "07"; a longer number is kept whole.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString periodText(double seconds)
{
    return shell::formatSeconds(seconds, false, false);
}

}  // namespace

ScheduleGrid::ScheduleGrid(Parts parts) : parts_(std::move(parts)) {}

ScheduleGrid::~ScheduleGrid() = default;

void ScheduleGrid::load(int gridWidthTwips)
{
    fleet::Grid& grid = parts_.grid;
    grid.setCols(kColumns);
    grid.setRows(1);
    for (int col = 0; col < kColumns; ++col) {
        const ColumnSpec& spec = kColumnSpecs[static_cast<std::size_t>(col)];
        writeCell(0, col, QString::fromLatin1(spec.header), true);
        // "Status" is skipped because its width depends on all the others; fitWidth() sets it once
        // they are final.
        if (col != kStatusColumn)
            grid.setColWidth(col, std::max(spec.width, fittingWidth({QString::fromLatin1(spec.header)})));
    }
    fitWidth(gridWidthTwips);
}

// The columns beside "Status" keep their widths; "Status" takes what the grid leaves them, and
// never less than its longest text.
void ScheduleGrid::fitWidth(int gridWidthTwips)
{
    // Sums how far the other columns were widened beyond their table widths to fit their headings.
    // A column listed at 400 and fitted to 460 adds 60, which "Status" then has to give up.
    int grown = 0;
    for (int col = 0; col < kColumns; ++col) {
        if (col != kStatusColumn)
            grown += parts_.grid.ColWidth(col) - kColumnSpecs[static_cast<std::size_t>(col)].width;
    }
    // With a grid 13000 wide and 200 grown, 13000 - 9963 - 200 leaves 2837. At 12000 only 1837 is
    // left, and statusWidth(), which is at least 2700, decides instead.
    const int left = gridWidthTwips - kWidthBesideStatus - grown;
    parts_.grid.setColWidth(kStatusColumn, std::max(left, statusWidth()));
}

int ScheduleGrid::statusWidth() const
{
    QStringList texts{QString::fromLatin1(kColumnSpecs[kStatusColumn].header), parts_.messages.message(kEnabledMessage),
        parts_.messages.message(kDisabledMessage)};
    // Walks the step numbers from ready to set clock, so a new step text inside that range is
    // measured without a change here; one outside it would not be.
    for (std::int64_t step = shared::WEPM_SCHEDULE_READY; step <= shared::WEPM_SCHEDULE_SET_CLOCK; ++step) {
        if (const std::optional<StatusText> status = stepText(step))
            texts.append(QString::fromLatin1(status->text));
    }
    return std::max(kColumnSpecs[kStatusColumn].width, fittingWidth(texts));
}

// Wide enough for the texts in bold at the grid's font, with the cell's margins.
int ScheduleGrid::fittingWidth(const QStringList& texts) const
{
    // Measured in bold because headings and running steps are written that way. The font is a
    // copy, so the grid's own stays as it was.
    QFont bold = parts_.grid.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return shell::pixelsToTwips(widest + kCellPadding);
}

int ScheduleGrid::count() const
{
    return parts_.grid.Rows() - 1;
}

std::optional<QString> ScheduleGrid::appendRow(const ScheduleEntry& entry)
{
    fleet::Grid& grid = parts_.grid;
    // The limit is the table's size, since a further row would have no slot behind it. A refused
    // entry leaves the grid unchanged, and the returned text is meant for the log.
    if (count() >= kScheduleSlots)
        return QStringLiteral("Schedule grid full: ") + QString::number(kScheduleSlots) + QStringLiteral(" rows");
    // The old row count is the new row's position and also its number: with the heading and two
    // entries, Rows() is 3 and the new row shows "3". The table is not written here, so slot row -
    // 1 must get the entry elsewhere.
    const int row = grid.Rows();
    grid.setRows(row + 1);
    writeCell(row, kNumberColumn, QString::number(row), true);
    for (int col = kSerialColumn; col < kColumns; ++col)
        writeCell(row, col, cellText(entry, col), col == kDisabledColumn);
    grid.setTopRow(row);
    return std::nullopt;
}

void ScheduleGrid::deleteRow(int row)
{
    fleet::Grid& grid = parts_.grid;
    if (row < 1 || row >= grid.Rows())
        return;
    // Redrawing is held back while the rows move up, and must be switched on again before leaving.
    grid.setRedraw(false);
    // Column 0 stays, so the row numbers remain 1 to n.
    for (int i = row; i < grid.Rows() - 1; ++i) {
        // Table and texts shift together. Deleting row 2 of 5 copies slots 2, 3 and 4 into 1, 2
        // and 3 and renumbers them. Slot 4 keeps its old contents, so count(), not the table,
        // tells which slots are in use.
        ScheduleEntry& moved = parts_.table[static_cast<std::size_t>(i - 1)];
        moved = parts_.table[static_cast<std::size_t>(i)];
        moved.index = i - 1;
        for (int col = kSerialColumn; col < kColumns; ++col)
            grid.setTextMatrix(i, col, grid.TextMatrix(i + 1, col));
    }
    // Drops the last row, whose texts the loop has already moved up. When the last row itself is
    // deleted, the loop does not run and this is the whole removal.
    grid.setRows(grid.Rows() - 1);
    grid.setRedraw(true);
    platform::pumpOnce();
}

void ScheduleGrid::deselectAll()
{
    for (int row = 1; row < parts_.grid.Rows(); ++row) {
        // The colour comes from the entry's suspended flag, not from the cells, so the flag must
        // be up to date before this is called. Repainting covers "Status" too and thereby clears
        // the red of an expired entry.
        const bool disabled = parts_.table[static_cast<std::size_t>(row - 1)].has(shared::ScheduleFlags::kSuspended);
        setRowColor(row, disabled ? kDisabledColor : fleet::Grid::kBackColor);
    }
    selectedRow = -1;
    if (parts_.disableRowCommands)
        parts_.disableRowCommands();
    platform::pumpOnce();
}

void ScheduleGrid::showDisabled(int row)
{
    if (row < 1 || row >= parts_.grid.Rows())
        return;
    // Changes the two cells only; neither the flag in the table nor the row's colour is touched.
    writeCell(row, kDisabledColumn, kMark, true);
    writeStatus(row, parts_.messages.message(kDisabledMessage), false);
}

void ScheduleGrid::showSaveFailed(std::int64_t index)
{
    // Compared as a 64-bit value before the cast to int below. An index without a row is ignored,
    // so a step arriving after its row was deleted does no harm to the grid.
    if (index < 0 || index + 1 >= parts_.grid.Rows())
        return;
    writeStatus(static_cast<int>(index + 1), parts_.messages.message(kSaveFailedMessage), true);
}

void ScheduleGrid::showRecordedIn(std::int64_t index, const QString& file)
{
    if (index < 0 || index + 1 >= parts_.grid.Rows())
        return;
    writeStatus(static_cast<int>(index + 1), QStringLiteral("In ") + file, false);
}

void ScheduleGrid::updateStatusLabel(std::int64_t index, std::int64_t step)
{
    if (index < 0 || index + 1 >= parts_.grid.Rows())
        return;
    const int row = static_cast<int>(index + 1);
    // A step outside the known range blanks the cell, whereas a step inside it that has no text
    // leaves the cell alone.
    if (step < shared::WEPM_SCHEDULE_SUSPENDED || step > shared::WEPM_SCHEDULE_SET_CLOCK) {
        parts_.grid.setTextMatrix(row, kStatusColumn, QString());
        return;
    }
    if (step == shared::WEPM_SCHEDULE_SUSPENDED) {
        writeStatus(row, parts_.messages.message(kDisabledMessage), false);
        return;
    }
    const std::optional<StatusText> status = stepText(step);
    if (!status)
        return;
    // Has to run before writeStatus(), because it saves the text that the closing message is about
    // to replace.
    if (step == shared::WEPM_SCHEDULE_CLOSE)
        setTimerLabel(static_cast<int>(index), parts_.grid.TextMatrix(row, kStatusColumn));
    writeStatus(row, QString::fromLatin1(status->text), status->bold);
    // Colours the current cell, which writeStatus() has just left on this row's "Status". Moving
    // the current cell in between would paint another one.
    if (step == shared::WEPM_SCHEDULE_EXPIRED)
        parts_.grid.setCellBackColor(kExpiredColor);
}

void ScheduleGrid::showRecordingStart(std::int64_t index, std::int64_t step)
{
    // Writes the step's text first, since the lateness is appended to what the cell then holds, as
    // in "Saving on file... 3 s late". The index is checked again because that call returns
    // silently for a bad one.
    updateStatusLabel(index, step);
    if (index < 0 || index + 1 >= parts_.grid.Rows())
        return;
    const int row = static_cast<int>(index + 1);
    if (const QString late = lateStart(index); !late.isEmpty())
        writeStatus(row, parts_.grid.TextMatrix(row, kStatusColumn) + late, true);
}

// " N s late" for a recording that starts N whole seconds after its run's planned second, told
// to the log as well; nothing for one on time or early.
QString ScheduleGrid::lateStart(std::int64_t index) const
{
    const ScheduleEntry& entry = parts_.table[static_cast<std::size_t>(index)];
    // The clock is read once, so the run chosen and the delay are worked out from the same moment.
    const QDateTime now = parts_.clock.localNow();
    // The nearest planned start is the yardstick. With a 60 s repeat, a start 40 s after one run
    // lies closer to the next, gives -20 and counts as early.
    const QDateTime planned = entry.startNearest(now);
    const qint64 late = planned.secsTo(now);
    // secsTo() drops fractions, so a start 0.9 s behind still counts as on time.
    if (late < 1)
        return {};
    parts_.log.addLogLine(QStringLiteral("Schedule: the recording of %1 planned for %2 starts %3 s late")
                              .arg(EntryRanges::quotedSerial(entry.serial), planned.toString(QStringLiteral("hh:mm:ss")))
                              .arg(late));
    return QStringLiteral(" %1 s late").arg(late);
}

void ScheduleGrid::setRowColor(int row, std::uint32_t oleColor)
{
    fleet::Grid& grid = parts_.grid;
    grid.setRedraw(false);
    grid.setRow(row);
    // Visits the cells one by one, as the colour applies to the current cell. Column 0 keeps its
    // own look, and the current cell ends up in the last column.
    for (int col = 1; col < grid.Cols(); ++col) {
        grid.setCol(col);
        grid.setCellBackColor(oleColor);
    }
    grid.setRedraw(true);
}

void ScheduleGrid::setTimerLabel(int index, const QString& text)
{
    // Reuses a label whose timer has run out, so the list grows only to the largest number ever
    // running at once.
    auto free = std::find_if(
        timerLabels_.begin(), timerLabels_.end(), [](const TimerLabel& label) { return !label.timer->isActive(); });
    if (free == timerLabels_.end()) {
        // The callback is empty because only the running state matters, which activeTimerLabels()
        // counts.
        auto timer = std::make_unique<shell::FormTimer>(parts_.timers, parts_.labelHold, [] {});
        timer->setSingleShot(true);
        timerLabels_.push_back({std::move(timer), {}});
        // Looked up afresh, as push_back() may have moved the elements and made the earlier
        // iterator invalid.
        free = std::prev(timerLabels_.end());
    }
    // The tag joins slot and text, for example "2#Saving on file...". The slot is the one at the
    // time of the call and does not follow later deletions.
    free->tag = QString::number(index) + u'#' + text;
    free->timer->start();
}

int ScheduleGrid::activeTimerLabels() const
{
    return static_cast<int>(std::count_if(
        timerLabels_.begin(), timerLabels_.end(), [](const TimerLabel& label) { return label.timer->isActive(); }));
}

void ScheduleGrid::writeCell(int row, int col, const QString& text, bool bold)
{
    fleet::Grid& grid = parts_.grid;
    // Row and column come first because alignment and bold act on the current cell; only the text
    // is addressed directly.
    grid.setRow(row);
    grid.setCol(col);
    grid.setCellAlignment(fleet::Grid::CenterCenter);
    grid.setCellFontBold(bold);
    grid.setTextMatrix(row, col, text);
}

void ScheduleGrid::writeStatus(int row, const QString& text, bool bold)
{
    // Leaves the alignment set when the row was added, and leaves the current cell on "Status" for
    // the caller.
    fleet::Grid& grid = parts_.grid;
    grid.setRow(row);
    grid.setCol(kStatusColumn);
    grid.setCellFontBold(bold);
    grid.setTextMatrix(row, kStatusColumn, text);
}

QString ScheduleGrid::cellText(const ScheduleEntry& entry, int col) const
{
    const shared::SystemTime& start = entry.start;
    switch (col) {
    case kSerialColumn:
        // As the packed form holds it.
        return entry.serial.leftJustified(static_cast<qsizetype>(shared::ScheduleEntry::kSerialSize), u' ', true);
    case kDateColumn:
        return twoDigits(start.day) + u'/' + twoDigits(start.month) + u'/' + QString::number(start.year);
    case kTimeColumn:
        return twoDigits(start.hour) + u':' + twoDigits(start.minute) + u':' + twoDigits(start.second);
    case kDurationColumn:
        return periodText(entry.duration);
    case kRepeatColumn:
        // A repeat that the list has an item for is shown by that item's text, any other as a
        // formatted period.
        return RepeatList::itemOf(entry.repeat).value_or(periodText(entry.repeat));
    case kStatusColumn:
        // A new row's status follows the by-time flag, while the "D" column follows the suspended
        // flag, so the two cells are decided separately.
        return parts_.messages.message(entry.has(shared::ScheduleFlags::kByTime) ? kEnabledMessage : kDisabledMessage);
    case kDelColumn:
        // The other way round from the flag columns: the "X" means that the keep flag is not set.
        return entry.has(shared::ScheduleFlags::kKeep) ? QString() : kMark;
    default:
        // Covers the columns that only mirror a flag, among them "D". A column whose flag is 0
        // gives an empty text, because has(0) is false.
        return entry.has(kColumnSpecs[static_cast<std::size_t>(col)].flag) ? kMark : QString();
    }
}

}  // namespace scheduler
