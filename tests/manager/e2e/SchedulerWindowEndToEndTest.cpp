// The operator plans a recording in the scheduler window and deletes it again, in the program
// started as main starts it, offscreen, on the real bridge and one simulated instrument, in
// real time.

#include "tests/manager/e2e/SchedulerWindowFixture.h"

#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "manager/scheduler/TimeToStartBox.h"
#include "manager/shell/windows/Twips.h"

#include <QRegularExpression>

namespace {

using namespace e2etest;
using scheduler::ScheduleGrid;

// The device list is matched by this prefix, as its cell may hold more text, while the panel's
// choice must equal it once trimmed.
const QString kPlannedSerial = QStringLiteral("QM3/1001");

// Turns grid rows and columns into viewport pixels, to aim the mouse at a cell and to read back
// the colour painted there.
class SchedulerWindowEndToEndTest : public SchedulerWindowFixture {
protected:
    QPoint cellCentre(int row, int col)
    {
        // The position is relative to the grid's viewport, so mouse events that use it go to
        // viewport(), not to the grid itself.
        return QPoint(grid().columnViewportPosition(col) + grid().columnWidth(col) / 2,
            grid().rowViewportPosition(row) + grid().rowHeight(row) / 2);
    }
    // The colour of a cell's background, near its left edge, away from its text.
    QRgb cellPixel(int row, int col)
    {
        const QImage image = grid().viewport()->grab().toImage();
        return image.pixel(grid().columnViewportPosition(col) + 2, cellCentre(row, col).y());
    }
    bool hasGreenFace(QPushButton& button)
    {
        // Sampled four pixels in from the left at half height. Pure green (0, 255, 0) passes; a
        // grey of (192, 192, 192) fails on all three limits.
        const QColor face = button.grab().toImage().pixelColor(4, button.height() / 2);
        return face.green() > 200 && face.red() < 128 && face.blue() < 128;
    }
    void grabStep(const QString& step) { saveGrab(form().subWindow(), QStringLiteral("scheduler-window-") + step); }
};

TEST_F(SchedulerWindowEndToEndTest, OperatorPlansARecordingAndDeletesIt)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), shell::Startup::Outcome::Running);
    closeFirstRunBox();
    main().resize(1400, 900);
    fleet::Grid& listed = program_->wiring().deviceList().form().MSHFlexGridLink;
    // Row 0 is the heading. Rows() is tested first, so that row 1 is read only once it exists.
    ASSERT_TRUE(platform::pumpUntil(
        [&] { return listed.Rows() > 1 && listed.TextMatrix(1, fleet::FormLink::kSerialColumn).startsWith(kPlannedSerial); },
        kGenerous));

    ASSERT_TRUE(showScheduler());
    grabStep(QStringLiteral("1-shown"));

    ASSERT_TRUE(openPanel());
    grabStep(QStringLiteral("2-panel-open"));
    // openPanel() has waited for the open state, so this is the final height; the pixel of
    // tolerance absorbs the rounding from twips.
    EXPECT_NEAR(panel().height(), 2392.0 / shell::kTwipsPerPixel, 1.0);

    // chooseFirstSerial() returns an empty string when the list offers nothing, so an empty list
    // fails here too.
    ASSERT_EQ(chooseFirstSerial().trimmed(), kPlannedSerial);
    // From here the real clock runs towards the start, a minute ahead.
    addStartingInAMinute();
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            return grid().Rows() == 2 &&
                grid().TextMatrix(1, ScheduleGrid::kStatusColumn) == QStringLiteral("Ready to start...");
        },
        kGenerous));
    ASSERT_EQ(files().size(), 1);
    grabStep(QStringLiteral("3-added"));

    // Hovering alone turns the row grey; the click further down turns it green.
    QTest::mouseMove(grid().viewport(), cellCentre(1, ScheduleGrid::kDurationColumn));
    EXPECT_EQ(cellPixel(1, 4), qRgb(192, 192, 192));
    // Into "Status" along the row: its fixed edges start at 9,300 twips.
    QTest::mouseMove(grid().viewport(), QPoint(shell::twipsToPixels(10000), cellCentre(1, 4).y()));
    scheduler::TimeToStartBox& box = form().timeToStart();
    ASSERT_TRUE(box.isShown());
    // Accepts 50 to 59 seconds left: 00:00:57 matches, 00:00:49 does not, so the steps since the
    // add must stay within about ten seconds.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Time to start: 00:00:5\\d$"))
                    .match(box.LabelToolTipText.text())
                    .hasMatch())
        << box.LabelToolTipText.text().toStdString();
    grabStep(QStringLiteral("4-time-to-start"));

    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 2));
    EXPECT_EQ(cellPixel(1, 4), qRgb(0, 255, 0));
    EXPECT_TRUE(hasGreenFace(form().CommandUnLock));
    // A disabled button ignores clicks, so the test stops here rather than fail later on a row
    // that was never deleted.
    ASSERT_TRUE(form().CommandDelete.isEnabled());
    grabStep(QStringLiteral("5-locked"));

    QTest::mouseClick(&form().CommandDelete, Qt::LeftButton);
    // Read without pumping: the row and its file must be gone by the time the click returns,
    // leaving only the heading.
    EXPECT_EQ(grid().Rows(), 1);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_FALSE(hasGreenFace(form().CommandUnLock));
    grabStep(QStringLiteral("6-deleted"));
}

}  // namespace
