// The scheduler window and the shell's port to it: loaded hidden at its stored place with the
// grid laid out, shown and hidden on demand, hidden by its close box, its place stored when
// the program unloads it; the steps and the timer lookup reach the grid and the store.

#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/ProgramSchedule.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/windows/FormGeometry.h"
#include "manager/shell/windows/Twips.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/ScheduleHarness.h"
#include "tests/manager/shell/fakes/services/RecordingFleet.h"
#include "tests/manager/shell/fakes/windows/FakeWindowOpener.h"
#include "tests/manager/shell/fakes/windows/RecordingDeviceList.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace std::chrono_literals;
using scheduler::ScheduleEntry;
using scheduler::ScheduleGrid;
namespace F = shared::ScheduleFlags;

// Fixture that builds the port over fakes. The port gets its parts through a callback, and it is
// declared last so that it is destroyed before the area, the place and the fakes it works on. A
// test must load or show the window before it calls form(), which dereferences a pointer that is
// null again after unload().
class ScheduleWindowTest : public ::testing::Test {
protected:
    ScheduleWindowTest()
    {
        area_.resize(1200, 800);
        // The place is in twips, 15 to the pixel: top 300 and left 600 become 20 and 40 pixels,
        // and 12450 by 6000 becomes 830 by 400.
        place_.top = 300;
        place_.left = 600;
        place_.height = 6000;
        place_.width = 12450;
    }

    scheduler::ProgramSchedule::Parts parts()
    {
        // The port works on the fixture's own place_, so a test can read there what unload()
        // stored. The last callback does nothing, as no test here looks at it.
        return {area_, place_, harness_.messages, harness_.bridge, harness_.log, harness_.clock, harness_.timers,
            [this] { return harness_.folderPath; }, [this](const QString& text) { harness_.alerts.append(text); },
            {fleet_, deviceList_, opener_, windows_, [] {}}};
    }

    scheduler::FormSchedule& form() { return *port_.form(); }

    scheduletest::ScheduleHarness harness_;
    shelltest::RecordingFleet fleet_;
    shelltest::RecordingDeviceList deviceList_;
    shelltest::FakeWindowOpener opener_;
    shell::WindowLookup::Windows windows_;
    QMdiArea area_;
    shell::FormGeometry place_{};
    scheduler::ProgramSchedule port_{[this] { return parts(); }};
};

TEST_F(ScheduleWindowTest, LoadsHiddenAtItsPlaceWithTheGridLaidOut)
{
    port_.load();
    QMdiSubWindow& sub = form().subWindow();
    EXPECT_FALSE(sub.isVisible());
    EXPECT_EQ(sub.windowTitle(), QStringLiteral("Schedule"));
    EXPECT_EQ(sub.geometry(), QRect(40, 20, 830, 400));

    const fleet::Grid& grid = form().MSFlexGridSchedule;
    // The window's frame takes its margins from the 12450 twips. What is left, less 200 twips on
    // either side, is the width of the grid.
    const int inner = 12450 - shell::pixelsToTwips(sub.contentsMargins().left() + sub.contentsMargins().right());
    EXPECT_EQ(grid.x(), shell::twipsToPixels(200));
    EXPECT_EQ(grid.width(), shell::twipsToPixels(inner - 400));
    ASSERT_EQ(grid.Rows(), 1);
    ASSERT_EQ(grid.Cols(), 16);
    EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("Serial Number"));
    // Each heading, and every status a step shows, fits its column in bold at the grid's font.
    QFont bold = grid.font();
    // Measured in bold because bold text is the wider case; a column that holds it holds the plain
    // text too.
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int col = 0; col < grid.Cols(); ++col)
        EXPECT_GT(grid.columnWidth(col), metrics.horizontalAdvance(grid.TextMatrix(0, col))) << col;
    for (const char* status : {"Saving on Zelvark & file...", "Stopped acquiring ...", "Deleting schedule..."})
        EXPECT_GT(grid.columnWidth(ScheduleGrid::kStatusColumn), metrics.horizontalAdvance(QString::fromLatin1(status)))
            << status;
    EXPECT_GE(grid.ColWidth(1), 1500);
    // No row is selected after loading, so the commands that act on a row start disabled.
    for (QPushButton* button : {&form().CommandClone, &form().CommandModify, &form().CommandDelete})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_EQ(form().CommandClone.text(), QStringLiteral("Copy"));
}

TEST_F(ScheduleWindowTest, CloseBoxHidesAndUnloadStoresThePlace)
{
    area_.show();
    port_.showAndFocus();
    QMdiSubWindow& sub = form().subWindow();
    ASSERT_TRUE(sub.isVisible());
    sub.move(90, 45);

    QCloseEvent close;
    // Sent directly, so the handler has run when the call returns. A close event starts out
    // accepted; the window has to refuse it, or the box would close it instead of hiding it.
    QCoreApplication::sendEvent(&sub, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(sub.isVisible());
    port_.showAndFocus();
    EXPECT_TRUE(sub.isVisible());
    port_.hide();
    EXPECT_FALSE(sub.isVisible());

    // The window is hidden at this point, and its place must be stored all the same.
    port_.unload();
    EXPECT_EQ(port_.form(), nullptr);
    // By value: the settings' record is packed.
    const std::array<int, 4> stored{place_.top, place_.left, place_.width, place_.height};
    // The move to 90, 45 pixels comes back in twips as left 1350 and top 675. Width and height
    // were not touched and return as they were loaded.
    EXPECT_EQ(stored, (std::array<int, 4>{675, 1350, 12450, 6000}));
    EXPECT_TRUE(area_.subWindowList().isEmpty());
}

// A stored place below a small area and a held size larger than it: the first show lies inside
// what the area shows, whatever the show queues; a place the operator gives it later is kept.
TEST_F(ScheduleWindowTest, FirstShowInASmallAreaLiesInsideItAndLaterShowsKeepTheOperatorsPlace)
{
    area_.resize(600, 300);
    area_.show();
    // 4500 twips are 300 pixels, just below an area 300 high, and the held width of 830 exceeds
    // its 600. The first show must therefore both move the window and narrow it.
    place_.top = 4500;
    place_.height = 4000;
    port_.showAndFocus();
    // Delivers what the show has queued, so that a late layout event cannot shift the window after
    // the checks.
    QCoreApplication::sendPostedEvents();
    QMdiSubWindow& sub = form().subWindow();
    const QRect room(QPoint(0, 0), area_.viewport()->size());
    EXPECT_TRUE(room.contains(sub.geometry())) << sub.geometry().y() << "+" << sub.height() << " in " << room.height();
    EXPECT_EQ(sub.width(), room.width());

    // Half the room across and down, a window as wide as the room sticks out at the right. A
    // second fitting on show would pull it back, and the check of the position would fail.
    const QPoint moved(room.width() / 2, room.height() / 2);
    sub.move(moved);
    port_.hide();
    port_.showAndFocus();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sub.pos(), moved);
}

TEST_F(ScheduleWindowTest, DeselectDisablesTheRowCommands)
{
    port_.load();
    // Enabled by hand, since there is no entry to select; otherwise the buttons would be disabled
    // already and the check would prove nothing.
    for (QPushButton* button : {&form().CommandClone, &form().CommandModify, &form().CommandDelete})
        button->setEnabled(true);
    form().grid().deselectAll();
    for (QPushButton* button : {&form().CommandClone, &form().CommandModify, &form().CommandDelete})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_EQ(form().grid().selectedRow, -1);
}

TEST_F(ScheduleWindowTest, StepsAndTimerLookupReachTheLoadedSchedules)
{
    // Before loading there are no entries, so the lookup gives 0 and a step for slot 0 must pass
    // without harm.
    EXPECT_EQ(port_.scheduleFlags(0), 0);
    port_.handleScheduleStep(shared::WEPM_SCHEDULE_READY, 0);
    // Stored before initSchedules(), which reads the folder and gives the entry slot 0 and grid
    // row 1.
    harness_.storeEntry(QStringLiteral("2014-03-05 09.07.03"), F::kByTime | F::kKeep);

    port_.load();
    port_.initSchedules();

    const fleet::Grid& grid = form().MSFlexGridSchedule;
    ASSERT_EQ(grid.Rows(), 2);
    port_.handleScheduleStep(shared::WEPM_SCHEDULE_OPEN, 0);
    EXPECT_EQ(grid.TextMatrix(1, ScheduleGrid::kStatusColumn), QStringLiteral("Opening ..."));
    const auto timerId = static_cast<std::int32_t>(port_.schedules()[0].timerId);
    EXPECT_EQ(port_.scheduleFlags(timerId), static_cast<std::int32_t>(F::kByTime | F::kKeep));
    // The lookup goes by timer id, not by slot, and an id that belongs to no entry gives 0. An
    // entry that awaits no report gives -1 in the next check.
    EXPECT_EQ(port_.scheduleFlags(timerId + 1), 0);
    EXPECT_EQ(port_.slotAwaitingReport(timerId), -1);
}

}  // namespace
