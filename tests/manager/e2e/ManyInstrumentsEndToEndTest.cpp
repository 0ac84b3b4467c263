// The device list with a full bus, in the program started as main starts it, offscreen, on the
// real bridge: twelve and more simulated instruments opened at once, and more than the list holds.

#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/mainwindow/MainStatusBar.h"
#include "platform/sync/PumpUntil.h"
#include "tests/support/Simulator.h"

namespace {

using Outcome = shell::Startup::Outcome;
using namespace e2etest;
using namespace std::chrono_literals;

constexpr int kWindows = 12;

// n instruments the bridge lists: the stand-in's every third default model is not one of them.
QByteArray listedInstruments(int n)
{
    QByteArray text = "nodes = " + QByteArray::number(n) + '\n';
    for (int node = 2; node < n; node += 3)
        text += "node." + QByteArray::number(node) + ".model = 192\n";
    return text;
}

class ManyInstrumentsEndToEndTest : public ProgramFixture {
protected:
    void SetUp() override { ASSERT_TRUE(simulator_.loaded()); }
    // The bus of n listed instruments, as the next start finds it.
    void plugIn(int n)
    {
        useInstruments(listedInstruments(n));
        simulator_.reset();
    }
    fleet::FormLink& link() { return program_->wiring().deviceList().form(); }
    fleet::Grid& grid() { return link().MSHFlexGridLink; }
    QString status(int row) { return grid().TextMatrix(row, fleet::FormLink::kStatusColumn); }
    bool open(int row) { return grid().TextMatrix(row, fleet::FormLink::kSelColumn) == QStringLiteral("X"); }
    QStringList waitingRows()
    {
        QStringList rows;
        for (int row = 1; row < grid().Rows(); ++row) {
            if (status(row) == QStringLiteral("Waiting"))
                rows.append(QString::number(row));
        }
        return rows;
    }
    int openRows()
    {
        int count = 0;
        for (int row = 1; row < grid().Rows(); ++row)
            count += open(row) ? 1 : 0;
        return count;
    }
    int boundWindows()
    {
        int count = 0;
        for (const auto& window : context().plotterWindows())
            count += window->members().indexPlot != -1 ? 1 : 0;
        return count;
    }
    bool listedAll(int rows)
    {
        return platform::pumpUntil(
            [&] { return grid().Rows() == rows + 1 && link().CommandUpdate.text() == QStringLiteral("Update list"); },
            kGenerous);
    }
    // Every row left "Waiting" once the windows had time to report their instruments.
    void expectNoRowWaits(const char* when)
    {
        const bool settled = platform::pumpUntil([&] { return waitingRows().isEmpty(); }, kGenerous);
        EXPECT_TRUE(settled) << when << ": rows still waiting " << waitingRows().join(u',').toStdString();
    }

    zvtest::Simulator simulator_{qEnvironmentVariable("ZELVARK_D2XX").toStdString()};
};

TEST_F(ManyInstrumentsEndToEndTest, OpenAllOnTwelveIdleInstrumentsLeavesNoRowWaiting)
{
    plugIn(kWindows);
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(listedAll(kWindows)) << grid().Rows();

    QTest::mouseClick(&link().CommandSelectAll, Qt::LeftButton);
    EXPECT_EQ(boundWindows(), kWindows);
    EXPECT_EQ(openRows(), kWindows);
    expectNoRowWaits("after Open ALL");
    for (int row = 1; row <= kWindows; ++row)
        EXPECT_EQ(status(row), QStringLiteral("Ready")) << row;
    saveGrab(link(), QStringLiteral("many-open-all"));
}

// Two records more than there are windows: the rows beyond the twelfth neither look open nor
// wait, and their records are no longer marked open for the next start.
TEST_F(ManyInstrumentsEndToEndTest, ReopeningMoreWindowsThanThereAreMarksOnlyTheOpenedRows)
{
    constexpr int kInstruments = kWindows + 2;
    plugIn(kInstruments);
    shell::DeviceConfigStore& store = prepare({QStringLiteral("/nopresentation")});
    QStringList serials;
    for (int node = 0; node < kInstruments; ++node) {
        const char* prefix = node % 3 == 0 ? "QM3" : "QMA";
        serials.append(QStringLiteral("%1/%2").arg(QLatin1String(prefix)).arg(1001 + node));
        ASSERT_TRUE(storeOpenConfig(store, serials.last(), [](shell::DeviceConfig&) {}));
    }
    ASSERT_EQ(program_->start(), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(listedAll(kInstruments)) << grid().Rows();

    EXPECT_EQ(boundWindows(), kWindows);
    EXPECT_EQ(openRows(), kWindows);
    expectNoRowWaits("after the reopen");
    int storedOpen = 0;
    for (const QString& serial : serials) {
        shell::DeviceConfig stored;
        store.readDeviceConfig(stored, store.configFilePath(shell::DeviceConfigStore::deviceKey(serial)));
        storedOpen += stored.block1.open != 0 ? 1 : 0;
    }
    EXPECT_EQ(storedOpen, kWindows) << "only the records of the windows that opened";
    saveGrab(link(), QStringLiteral("many-reopened"));
}

// The bridge looks at the first 64 nodes only; the operator hears of the others.
TEST_F(ManyInstrumentsEndToEndTest, InstrumentsBeyondTheListAreCountedInTheLogAndTheStatusBar)
{
    plugIn(70);
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(listedAll(64)) << grid().Rows();

    const QString told = QStringLiteral("6 USB devices beyond the first 64 are not listed.");
    EXPECT_EQ(logLines().filter(told).size(), 1) << logLines().join(u'\n').toStdString();

    QTest::mouseClick(&link().CommandUpdate, Qt::LeftButton);
    ASSERT_TRUE(listedAll(64));
    EXPECT_EQ(logLines().filter(told).size(), 2);
    EXPECT_EQ(main().statusBarInfo().panel1(), told);
}

}  // namespace
