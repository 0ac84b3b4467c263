// The scheduler window as the operator sees it after a start with stored schedules, in the
// program started as main starts it, offscreen, on the real bridge and one simulated instrument.

#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/program/ProgramWiring.h"
#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ProgramSchedule.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "platform/OleColor.h"
#include "platform/sync/PumpUntil.h"
#include "tests/manager/scheduler/PackedBuilder.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Outcome = shell::Startup::Outcome;
using scheduler::ScheduleGrid;
using namespace e2etest;
using namespace std::chrono_literals;

// The first three names carry the same time text that SetUp packs into the entries; the fourth
// file gets bytes that are no packed entry.
const QString kA = QStringLiteral("Schedule 2014-01-01 00.00.01.schedule");
const QString kB = QStringLiteral("Schedule 2014-01-01 00.00.02.schedule");
const QString kC = QStringLiteral("Schedule 2014-01-01 00.00.03.schedule");
const QString kD = QStringLiteral("Schedule 2014-01-01 00.00.04.schedule");

class ScheduleEndToEndTest : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base's, so the base must be called by name. It comes first
        // because it points ZELVARK_SIM_CONFIG at two instruments, which the next call replaces
        // with one.
        ProgramFixture::SetUpTestSuite();
        useInstruments("nodes = 1\n");
    }

    void SetUp() override
    {
        // Makes schedulePort() return nullptr, so that start() runs the program's own scheduler
        // instead of the recorder; it must be set before start().
        productionSchedule_ = true;
        folder_ = manager::ProgramWiring::baseFolder() + QStringLiteral("Schedules/");
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        // Ten o'clock tomorrow is hours away even just before midnight, so no entry falls due
        // while the test runs.
        const QDateTime tomorrow(QDate::currentDate().addDays(1), QTime(10, 0));
        // The flags and the repeat make the cases: 0x2 with 86400 s shows as ready and "Every
        // Day", 0x3 as disabled, and 0x0 gets no row and loses its file.
        store(kA, {0, 0, 0x2, "QM3/1001", "2014-01-01 00.00.01", tomorrow, 60.0, 86400.0});
        store(kB, {0, 0, 0x3, "QM3/1001", "2014-01-01 00.00.02", tomorrow.addDays(1), 60.0, 0.0});
        store(kC, {0, 0, 0x0, "QM3/1001", "2014-01-01 00.00.03", tomorrow, 60.0, 0.0});
        write(kD, QByteArray(100, '\x02'));
    }

    void store(const QString& name, const scheduletest::PackedFields& fields) { write(name, scheduletest::packed(fields)); }

    void write(const QString& name, const QByteArray& bytes)
    {
        // Closed and flushed on leaving the function, so the bytes are on disk before the program
        // starts.
        QFile file(folder_ + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Needs a started program, because the window is reached through its wiring.
    scheduler::FormSchedule& form()
    {
        scheduler::FormSchedule* window = program_->wiring().schedule().form();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The colour of a cell's background, near its left edge, away from its text.
    static QRgb cellPixel(fleet::Grid& grid, const QImage& image, int row, int col)
    {
        // visualItemRect counts from the viewport, but the grab covers the whole grid with its
        // frame, hence the shift.
        const QRect cell = grid.visualItemRect(grid.item(row, col)).translated(grid.viewport()->pos());
        return image.pixel(cell.left() + 2, cell.center().y());
    }

    bool showsStatus(int row, const QString& text)
    {
        return form().MSFlexGridSchedule.TextMatrix(row, ScheduleGrid::kStatusColumn) == text;
    }

    // Ends in a slash: file names are appended directly, and the test compares it as text with the
    // program's setting.
    QString folder_;
};

TEST_F(ScheduleEndToEndTest, StoredSchedulesShowInTheSchedulerWindow)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    // Proves that the program reads the folder SetUp filled.
    ASSERT_EQ(context().settings().schedulesPath.folder, folder_);
    closeFirstRunBox();

    clickOnBar("ID_Schedule");
    scheduler::FormSchedule& window = form();
    ASSERT_TRUE(platform::pumpUntil([&] { return window.subWindow().isVisible(); }, kGenerous));
    EXPECT_EQ(window.subWindow().windowTitle(), QStringLiteral("Schedule"));
    fleet::Grid& grid = window.MSFlexGridSchedule;
    // The heading and the entries of kA and kB; kC and kD add no row.
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, ScheduleGrid::kRepeatColumn), QStringLiteral("Every Day"));
    EXPECT_EQ(grid.TextMatrix(2, ScheduleGrid::kDisabledColumn), QStringLiteral("X"));
    // The status texts may come after the window shows, so they are awaited before the grab.
    EXPECT_TRUE(platform::pumpUntil(
        [&] { return showsStatus(1, QStringLiteral("Ready to start...")) && showsStatus(2, QStringLiteral("Disabled")); },
        kGenerous));

    const QImage image = grid.grab().toImage();
    saveGrab(window.subWindow(), QStringLiteral("schedule-window"));
    const QRgb grey = qRgb(224, 224, 224);
    EXPECT_EQ(cellPixel(grid, image, 2, 4), grey);
    // The alpha bits are forced on because an opaque pixel reads back with alpha 255. The next
    // check pins the colour to white, so a changed constant fails too.
    EXPECT_EQ(cellPixel(grid, image, 1, 4), platform::OleColor::toArgb(fleet::Grid::kBackColor) | 0xFF000000u);
    EXPECT_EQ(cellPixel(grid, image, 1, 4), qRgb(255, 255, 255));
    // The first column keeps its own colour in a disabled row.
    EXPECT_NE(cellPixel(grid, image, 2, 0), grey);
    EXPECT_EQ(cellPixel(grid, image, 2, 0), cellPixel(grid, image, 1, 0));

    // The 0x0 entry's file is deleted, while the unreadable one stays and is named in the log.
    EXPECT_FALSE(QFileInfo::exists(folder_ + kC));
    EXPECT_TRUE(QFileInfo::exists(folder_ + kD));
    const QStringList lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains(kD); }))
        << lines.join(u'\n').toStdString();

    clickCloseBox(window.subWindow());
    ASSERT_TRUE(platform::pumpUntil([&] { return !window.subWindow().isVisible(); }, kGenerous));
    clickOnBar("ID_Schedule");
    ASSERT_TRUE(platform::pumpUntil([&] { return window.subWindow().isVisible(); }, kGenerous));
    // Reopening must neither double nor lose rows, and the statuses must be there without another
    // wait.
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_TRUE(showsStatus(1, QStringLiteral("Ready to start...")));
    EXPECT_TRUE(showsStatus(2, QStringLiteral("Disabled")));
    saveGrab(window.subWindow(), QStringLiteral("schedule-window-again"));
}

}  // namespace
