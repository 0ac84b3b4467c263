// A window opened on an instrument that records shows its live traces as a window bound to an
// acquiring instrument does, and its "View traces" follows what the engine does.

#include "iozelvark/IOZelvark.h"
#include "manager/devicewindow/binding/IOZelvarkEngine.h"
#include "tests/manager/devicewindow/support/LiveInstrumentFixture.h"

#include <memory>

namespace devicewindowtest {
namespace {

class RecordingTakeOverTest : public LiveInstrumentFixture {
protected:
    static iozelvark::IOZelvark& controlOf(devicewindow::FormPlotter& window)
    {
        return static_cast<devicewindow::IOZelvarkEngine&>(window.engine()).control();
    }
    static bool viewTracesPressed(devicewindow::FormPlotter& window)
    {
        return window.tools().tool(QStringLiteral("ID_ViewTraces")).isPressed();
    }
    // Pages the window is offered from now on.
    static std::shared_ptr<int> countPages(devicewindow::FormPlotter& window)
    {
        auto pages = std::make_shared<int>(0);
        QObject::connect(&window.engine(), &devicewindow::WindowEnginePort::traceReady, [pages] { ++*pages; });
        return pages;
    }
};

TEST_F(RecordingTakeOverTest, AWindowReopenedOnARecordingShowsItsLiveTraces)
{
    ASSERT_TRUE(configure("node.0.model = 192\nnode.0.acquiring = 1\nnode.0.sine = 0 1 2000\n"
                          "node.0.sine = 1 1 2000\nnode.0.sine = 2 1 2000\n"));
    ASSERT_EQ(harness.open(0, QStringLiteral("SN1"), harness.configFolder()), 0);
    const auto firstPages = countPages(form);
    ASSERT_TRUE(waitFor([&] { return *firstPages > 16; })) << *firstPages;

    // Saved on the computer and in the instrument, as the recording commands do, then closed.
    iozelvark::IOZelvark& first = controlOf(form);
    form.engine().setSaving(true);
    ASSERT_TRUE(waitFor([&] { return first.savingOnFile(); }));
    form.engine().setTransmittingToDisplay(false);
    first.setSavingOnZelvark(true);
    ASSERT_TRUE(waitFor([&] { return first.savingOnZelvark() && sim().streamCounters(0).framesMade > 0; }));
    first.Close();
    ASSERT_TRUE(waitFor([&] { return first.readyToClose(); }));

    DeviceWindowHarness reopened(true);
    devicewindow::FormPlotter& window = reopened.form();
    const auto pages = countPages(window);
    ASSERT_EQ(reopened.open(0, QStringLiteral("SN1"), harness.configFolder()), 0);
    ASSERT_TRUE(controlOf(window).savingOnZelvark());
    EXPECT_TRUE(waitFor([&] { return *pages > 3 * 16; })) << *pages << " pages";
    EXPECT_TRUE(window.engine().transmittingToDisplay());
    EXPECT_TRUE(viewTracesPressed(window));
}

// Live view turned off before saving: when the catch-up of the synchronised saving ends, the
// stream goes on without pages for the window, and its tool says so.
TEST_F(RecordingTakeOverTest, ACatchUpEndedWithoutLiveViewLeavesViewTracesReleased)
{
    ASSERT_TRUE(configure("node.0.model = 192\nnode.0.acquiring = 1\nnode.0.sine = 0 1 2000\n"));
    ASSERT_EQ(harness.open(0, QStringLiteral("SN1"), harness.configFolder()), 0);
    const auto pages = countPages(form);
    ASSERT_TRUE(waitFor([&] { return *pages > 16 && viewTracesPressed(form); }));
    form.engine().setTransmittingToDisplay(false);
    ASSERT_TRUE(waitFor([&] { return !viewTracesPressed(form); }));

    bool streamAfterCatchUp = false;
    bool caughtUp = false;
    QObject::connect(&form.engine(), &devicewindow::WindowEnginePort::synchronizeFileStatus,
        [&caughtUp](qint32 status, qint32) { caughtUp = caughtUp || status == 7; });
    QObject::connect(&form.engine(), &devicewindow::WindowEnginePort::statusChange, [&](qint32 code, qint32) {
        streamAfterCatchUp = streamAfterCatchUp || (caughtUp && code == 13);
    });
    form.engine().setSaving(true);
    ASSERT_TRUE(waitFor([&] { return streamAfterCatchUp; }));
    EXPECT_FALSE(form.engine().transmittingToDisplay());
    EXPECT_FALSE(viewTracesPressed(form));
}

}  // namespace
}  // namespace devicewindowtest
