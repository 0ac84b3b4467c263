// The alarm pane in a short tile, in the program started as main starts it: the demo's windows
// tiled horizontally still show the legend's count clear of its title.

#include "manager/devicewindow/panes/PaneLayout.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/windows/WindowManager.h"
#include "tests/manager/e2e/ProgramTestSupport.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Outcome = shell::Startup::Outcome;

const QString kWithThresholds = QStringLiteral("QM3/1001");
const QString kDemoSerials[] = {kWithThresholds, QStringLiteral("QMA/1002"), QStringLiteral("QMA/1003")};
const QString kCurrentTime = QStringLiteral("Current time: ");

// Tiles of three windows in a main window of this height stand about 300 pixels high.
constexpr int kMainWidth = 1600;
constexpr int kMainHeight = 1000;
constexpr int kShortTile = 360;

// Ink of a legend row in channel 0's dark green, and of the title in the window's text colour.
bool legendInk(QRgb pixel)
{
    return qGreen(pixel) > qRed(pixel) + 30 && qGreen(pixel) > qBlue(pixel) + 30;
}

bool titleInk(QRgb pixel)
{
    return qGray(pixel) < 100 && std::abs(qRed(pixel) - qGreen(pixel)) < 16 && std::abs(qGreen(pixel) - qBlue(pixel)) < 16;
}

// The first and the last row of the area holding ink.
std::optional<std::pair<int, int>> inkRows(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& ink)
{
    std::optional<std::pair<int, int>> rows;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!ink(image.pixel(x, y)))
                continue;
            rows = rows ? std::make_pair(rows->first, y) : std::make_pair(y, y);
            break;
        }
    }
    return rows;
}

class TiledAlarmLegendEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        QFile demo(QStringLiteral(ZV_DEMO_INSTRUMENTS));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        useInstruments(demo.readAll());
    }
};

}  // namespace

TEST_F(TiledAlarmLegendEndToEndTest, TheDemosWindowsTiledHorizontallyShowTheAlarmCountClearOfTheTitle)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    main().resize(kMainWidth, kMainHeight);
    shell::WindowManager& windows = program_->wiring().windows();
    for (const QString& serial : kDemoSerials)
        ASSERT_EQ(windows.openWindow(serial, false, true), 0) << serial.toStdString();
    devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), kWithThresholds);
    ASSERT_NE(form, nullptr);
    const auto tool = [form](const char* key) -> shell::Tool& { return form->tools().tool(QString::fromLatin1(key)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();
    // The three alone share the area: the test bench goes.
    for (QMdiSubWindow* sub : main().mdiArea().subWindowList()) {
        if (!qobject_cast<devicewindow::FormPlotter*>(sub->widget()))
            sub->hide();
    }
    action("ID_TileHorizontal").trigger();
    ASSERT_LT(form->subWindow().height(), kShortTile);

    // "Save": the legend's title tells the current time above the row of channel 0.
    e2etest::clickTool(*form, "ID_Save");
    devicewindow::AlarmPane& pane = form->alarms();
    const devicewindow::AlarmLegend::Row& north = pane.legend().row(0);
    QGroupBox& legend = pane.legend().FrameZoom();
    const bool started = QTest::qWaitFor([&] {
        return north.trace->isVisible() && legend.title().startsWith(kCurrentTime);
    }, e2etest::kGenerousMs);
    e2etest::saveGrab(main(), QStringLiteral("tiled-alarm-legend"));
    ASSERT_TRUE(started) << legend.title().toStdString() << "\n" << logLines().join(u'\n').toStdString();

    // The row below the title, all of it inside the legend, the legend inside the pane and the
    // pane inside the window.
    const QWidget& frameAlarm = form->layout().FrameAlarm();
    const QRect row = north.trace->geometry() | north.threshold->geometry() | north.slash->geometry() | north.total->geometry();
    const QRect contents = legend.contentsRect();
    EXPECT_GE(row.top(), contents.top()) << "title above " << contents.top() << ", row from " << row.top();
    EXPECT_LE(row.bottom(), contents.bottom());
    EXPECT_LE(legend.geometry().bottom(), frameAlarm.height() - 1);
    EXPECT_LE(frameAlarm.geometry().bottom(), form->frame().surface().height() - 1);
    EXPECT_FALSE(north.total->isHidden());

    // On the picture: the title's letters end above the row's first, and the count is drawn.
    const QImage picture = legend.grab().toImage();
    picture.save(e2etest::artefact(QStringLiteral("tiled-alarm-legend-frame")));
    const auto title = inkRows(picture, QRect(0, 0, picture.width(), contents.top()), titleInk);
    const auto rows = inkRows(picture, picture.rect(), legendInk);
    ASSERT_TRUE(title.has_value());
    ASSERT_TRUE(rows.has_value());
    EXPECT_LT(title->second, rows->first);
    EXPECT_TRUE(inkRows(picture, north.total->geometry(), legendInk).has_value()) << north.total->text().toStdString();
}
