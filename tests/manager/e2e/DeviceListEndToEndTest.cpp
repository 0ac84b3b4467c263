// The device list as the operator uses it, in the program started as main starts it,
// offscreen, on the real bridge and three simulated instruments.

#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/window/FormPlotterWindow.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/files/FixedText.h"
#include "platform/sync/PumpUntil.h"
#include "tests/support/Simulator.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using Outcome = shell::Startup::Outcome;
using namespace e2etest;
using namespace std::chrono_literals;

// The instruments' serials as the list keys them: all 16 characters.
QString listKey(const char* serial)
{
    return QString::fromLatin1(serial).leftJustified(16);
}

const QString kKey2 = listKey("QMA/1002");
const char* const kListSerials[] = {"QM3/1001", "QMA/1002", "QMA/1003"};
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kListWhite = qRgb(255, 255, 255);

class DeviceListEndToEndTest : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        // The bridge lists models 192 and 194.
        useInstruments("nodes = 3\nnode.2.model = 192\nnode.2.serial = QMA/1003\n");
    }
    // Three instruments again, also after a test that unplugged one.
    void SetUp() override
    {
        ASSERT_TRUE(simulator_.loaded());
        simulator_.reset();
    }

    fleet::FormLink& link()
    {
        fleet::FormLink* form = program_->wiring().deviceList().loadedForm();
        EXPECT_NE(form, nullptr);
        return *form;
    }
    fleet::Grid& grid() { return link().MSHFlexGridLink; }
    QMdiSubWindow& linkWindow() { return link().subWindow(); }
    QPoint centreOf(int row, int col) { return grid().visualRect(grid().model()->index(row, col)).center(); }
    // The operator's click on a cell of the list.
    void click(int row, int col) { QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(row, col)); }
    // The list window as a person sees it, saved as an artefact; a pixel inside a cell.
    QImage grabList(const QString& name)
    {
        const QImage picture = linkWindow().grab().toImage();
        picture.save(artefact(name));
        return picture;
    }
    QRgb pixelIn(const QImage& picture, int row, int col)
    {
        const QRect cell = grid().visualRect(grid().model()->index(row, col));
        const QPoint at = grid().viewport()->mapTo(&linkWindow(), QPoint(cell.left() + 2, cell.top() + 1));
        return picture.pixel(at) | 0xFF000000u;
    }
    shell::DeviceWindowPort* windowOf(const QString& key)
    {
        for (const auto& window : context().plotterWindows()) {
            if (window->members().indexPlot != -1 && window->getSerialNumber() == key)
                return window.get();
        }
        return nullptr;
    }

    zvtest::Simulator simulator_{qEnvironmentVariable("ZELVARK_D2XX").toStdString()};
};

TEST_F(DeviceListEndToEndTest, TheOperatorOpensBeepsAndUpdatesThroughTheList)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    main().resize(1300, 800);

    // After start-up: three rows, none open.
    ASSERT_TRUE(platform::pumpUntil([&] { return grid().Rows() == 4 && linkWindow().isVisible(); }, kGenerous))
        << grid().Rows() << " rows, visible " << linkWindow().isVisible();
    EXPECT_EQ(linkWindow().windowTitle(), QStringLiteral("Link"));
    EXPECT_EQ(link().CommandUpdate.text(), QStringLiteral("Update list"));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(grid().TextMatrix(row, 1), listKey(kListSerials[row - 1])) << row;
    QImage picture = grabList(QStringLiteral("list-started"));
    EXPECT_EQ(pixelIn(picture, 1, 2), kListWhite);
    EXPECT_NE(pixelIn(picture, 1, 0), kGreen);

    // A click on row 2 opens its instrument's window.
    click(2, 2);
    shell::DeviceWindowPort* window2 = windowOf(kKey2);
    ASSERT_NE(window2, nullptr);
    EXPECT_TRUE(window2->subWindow().windowTitle().contains(QStringLiteral("QMA/1002")));
    EXPECT_EQ(grid().TextMatrix(2, 8), QStringLiteral("X"));
    picture = grabList(QStringLiteral("list-row2-open"));
    EXPECT_EQ(pixelIn(picture, 2, 3), kGreen);
    EXPECT_EQ(pixelIn(picture, 1, 3), kListWhite);
    saveGrab(main(), QStringLiteral("main-row2-open"));

    // Call on a closed row beeps through the bridge, on an open row through the window.
    simulator_.clearWireLog(2);
    click(3, 7);
    EXPECT_EQ(grid().TextMatrix(3, 7), QStringLiteral("Beep!"));
    EXPECT_TRUE(simulator_.wireShows(2, "rx frame 1,3"));
    grabList(QStringLiteral("list-row3-beep"));
    simulator_.clearWireLog(1);
    click(2, 7);
    EXPECT_TRUE(platform::pumpUntil([&] { return simulator_.wireShows(1, "rx frame 1,3"); }, kGenerous));
    EXPECT_FALSE(simulator_.wireShows(1, "open")) << "the window's own link, no bridge open";

    // Instrument 2 pulled out, then "Update list".
    ASSERT_TRUE(simulator_.unplug(1));
    QTest::mouseClick(&link().CommandUpdate, Qt::LeftButton);
    ASSERT_TRUE(platform::pumpUntil(
        [&] { return link().CommandUpdate.text() == QStringLiteral("Update list") && grid().Rows() == 3; }, kGenerous));
    EXPECT_EQ(window2->members().indexPlot, -1) << "its window is closed";
    EXPECT_EQ(grid().TextMatrix(1, 1), listKey(kListSerials[0]));
    EXPECT_EQ(grid().TextMatrix(2, 1), listKey(kListSerials[2]));
    picture = grabList(QStringLiteral("list-after-unplug"));
    EXPECT_EQ(pixelIn(picture, 1, 3), kListWhite);
    EXPECT_EQ(pixelIn(picture, 2, 3), kListWhite);

    // The main tool hides and shows the list.
    clickOnBar("ID_Link");
    EXPECT_FALSE(linkWindow().isVisible());
    clickOnBar("ID_Link");
    EXPECT_TRUE(linkWindow().isVisible());
}

// The site the operator gave in the window outlives a refresh and is what the window stores,
// although an older file for the instrument says otherwise.
TEST_F(DeviceListEndToEndTest, ASiteChangedInAnOpenWindowSurvivesUpdateListAndIsStoredOnClose)
{
    const QString key1 = listKey(kListSerials[0]);
    shell::DeviceConfigStore& store = prepare({QStringLiteral("/nopresentation")});
    shell::DeviceConfig old;
    store.setDeviceConfigDefaults(old);
    old.key = shell::DeviceConfigStore::deviceKey(key1);
    old.serial = key1;
    shell::setFixedText(old.block2.site, QStringLiteral("Old yard"));
    ASSERT_TRUE(store.saveDeviceConfig(old));
    ASSERT_EQ(program_->start(), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(platform::pumpUntil([&] { return grid().Rows() == 4; }, kGenerous));

    click(1, 3);
    auto* window = dynamic_cast<devicewindow::FormPlotterWindow*>(windowOf(key1));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(grid().TextMatrix(1, 2).trimmed(), QStringLiteral("Old yard"));
    window->form().setSite(QStringLiteral("North yard"));
    EXPECT_EQ(grid().TextMatrix(1, 2), QStringLiteral("North yard"));

    QTest::mouseClick(&link().CommandUpdate, Qt::LeftButton);
    ASSERT_TRUE(platform::pumpUntil([&] { return link().CommandUpdate.text() == QStringLiteral("Update list"); }, kGenerous));
    EXPECT_EQ(grid().TextMatrix(1, 2).trimmed(), QStringLiteral("North yard"));
    EXPECT_EQ(grid().TextMatrix(1, 8), QStringLiteral("X"));
    const std::int16_t slot = window->members().indexDeviceConfig;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(store.slot(slot).key, shell::DeviceConfigStore::deviceKey(key1));
    grabList(QStringLiteral("list-site-kept"));

    click(1, 8);
    EXPECT_EQ(window->members().indexPlot, -1);
    const QString file = store.configFilePath(shell::DeviceConfigStore::deviceKey(key1));
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Config QM3-1001.config"))) << file.toStdString();
    shell::DeviceConfig stored;
    store.readDeviceConfig(stored, file);
    EXPECT_EQ(shell::fixedText(stored.block2.site).trimmed(), QStringLiteral("North yard"));
}

}  // namespace
