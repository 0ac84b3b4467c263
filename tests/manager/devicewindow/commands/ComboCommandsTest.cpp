/*
 * Chooses entries in the window's lists and checks whether the choice changes this window's view,
 * reaches its engine or goes to the fleet. A choice is acted on only while state.enableKeys is
 * true, so lists are arranged through quietly() and the records emptied before the choice under
 * test. All-devices mode diverts most lists to the fleet, while the channel count and first
 * channel keep acting on this window. Those two lists also limit each other, which a second
 * fixture follows by recording the change notices.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/shell/common/KeysOff.h"
#include "plotter/core/PlotterCore.h"

#include <QSignalSpy>

#include <utility>
#include <vector>

namespace devicewindowtest {
namespace {

// Entries carry a leading space: entries(3, "loops") gives " 1 loops", " 2 loops", " 3 loops".
QStringList entries(int count, const char* unit)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QStringLiteral(" %1 %2").arg(i).arg(QString::fromLatin1(unit)));
    return list;
}

// The bound window with its view lists and the site list of four sites at the first; every
// record emptied.
class ComboCommandsTest : public EventsFixture {
public:
    ComboCommandsTest()
    {
        quietly([this] { form.initSiteNumber(4, 1); });
        clearAll();
    }
    void quietly(const std::function<void()>& change)
    {
        // The guard works by its lifetime: keys are off while change() runs and on again at
        // return. It needs a name, since an unnamed temporary would end before the call.
        const shell::KeysOff off(state.enableKeys, true);
        change();
    }
    // The index counts from 0 and goes through the tool set, so the form is notified as for a
    // user's choice.
    void select(const char* key, int index) { form.tools().setComboIndex(QString::fromLatin1(key), index); }
    QStringList fleetCalls() const { return harness.fleet.journal; }
    void clearAll()
    {
        clearRecords();
        harness.fleet.journal.clear();
    }
};

// One choice, with the complete fleet journal and engine log it should leave; an empty list means
// that side hears nothing.
struct ComboCase {
    const char* key;
    int index;
    bool allDevicesMode;
    QStringList fleet;
    QStringList engine;
};

TEST_F(ComboCommandsTest, EachListActsOnThisWindowOrThroughTheFleet)
{
    // The frequency reaches the engine as a rate, entry 1 being 256 and entry 3 being 1024, but
    // the fleet as the list index. A site is sent to both as a number counted from 1, so index 2
    // becomes site 3. The view lists never call the engine.
    const ComboCase cases[] = {
        {"ID_Second", 4, false, {}, {}},
        {"ID_Second", 4, true, {"setSecondAll(4)"}, {}},
        {"ID_GainViewVel", 2, false, {}, {}},
        {"ID_GainViewVel", 2, true, {"setGainViewVelAll(2)"}, {}},
        {"ID_Grid", 5, false, {}, {}},
        {"ID_Grid", 5, true, {"setGridAll(5)"}, {}},
        {"ID_GainViewAcc", 3, false, {}, {}},
        {"ID_GainViewAcc", 3, true, {"setGainViewAccAll(3)"}, {}},
        {"ID_Freq", 1, false, {}, {"frequency=256"}},
        {"ID_Freq", 1, true, {"setFrequencyAll(1)"}, {}},
        {"ID_Freq", 3, false, {}, {"frequency=1024"}},
        {"ID_SiteNumber", 2, false, {}, {"siteNumber=3"}},
        {"ID_SiteNumber", 2, true, {"setSiteNumberAll(3)"}, {}},
    };
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.allDevicesMode ? " all" : ""));
        // Goes back to entry 0 without acting, so that the selection below is a real change even
        // when the previous case chose the same entry.
        quietly([&] { select(c.key, 0); });
        quietly([this] { form.tools().tool(QStringLiteral("ID_ImportSiteNumber")).setCaption(QStringLiteral("1")); });
        clearAll();
        harness.globals.allDevicesMode = c.allDevicesMode;
        select(c.key, c.index);
        EXPECT_EQ(fleetCalls(), c.fleet);
        EXPECT_EQ(engine.calls, c.engine);
        // The caption follows the site only when the choice acts on this window; in the other
        // cases it keeps the "1" set above.
        const bool siteShown = std::string(c.key) == "ID_SiteNumber" && !c.allDevicesMode;
        EXPECT_EQ(tool("ID_ImportSiteNumber").caption(), siteShown ? QStringLiteral("3") : QStringLiteral("1"));
    }
}

TEST_F(ComboCommandsTest, AViewListAppliesItsEntryToThisWindowOnly)
{
    shell::DeviceConfigBlock3& view = harness.boundConfig().block3;
    ASSERT_GT(form.plotter().NumTracesVisible(), 0);
    for (const bool allDevicesMode : {false, true}) {
        SCOPED_TRACE(allDevicesMode);
        harness.globals.allDevicesMode = allDevicesMode;
        quietly([this] {
            for (const char* key : {"ID_Second", "ID_GainViewVel", "ID_GainViewAcc", "ID_Grid"})
                select(key, 0);
        });
        // Marker values that the chosen entries do not produce: they must be replaced in this
        // window's mode and survive in all-devices mode.
        view.secondsPerPage = -1;
        view.subGridDivisions = 99;
        state.measureVelXdiv = -1;
        state.measureAccXdiv = -1;
        select("ID_Second", 4);
        select("ID_GainViewVel", 2);
        select("ID_GainViewAcc", 3);
        select("ID_Grid", 5);
        if (allDevicesMode) {
            EXPECT_EQ(view.secondsPerPage, -1);
            EXPECT_EQ(state.measureVelXdiv, -1);
            EXPECT_EQ(state.measureAccXdiv, -1);
            EXPECT_EQ(view.subGridDivisions, 99);
        } else {
            EXPECT_EQ(view.secondsPerPage, form.getSecondList(4));
            EXPECT_EQ(state.measureVelXdiv, form.getGainVelList(2));
            EXPECT_EQ(state.measureAccXdiv, form.getGainAccList(3));
            // Entry index plus one: index 5 gives 6 divisions.
            EXPECT_EQ(view.subGridDivisions, 6);
        }
    }
}

TEST_F(ComboCommandsTest, ADurationIsSentAsSecondsAndTheSwitchEntriesLoadTheOtherList)
{
    struct DurationCase {
        const char* name;
        // Tells which list is loaded before the choice: hours when true, minutes when false.
        bool hourList;
        const char* entry;
        bool allDevicesMode;
        QStringList fleet;
        QStringList engine;
    };
    // The entry is read as hours and minutes: " 01:30" is 90 minutes, 90 * 60 = 5400 seconds, and
    // " Free" is 0. In all-devices mode " Free" is also set on this window's engine, whereas "
    // 01:30" goes to the fleet alone.
    const DurationCase cases[] = {
        {"90 minutes", true, " 01:30", false, {}, {"setDuration(5400, 1)"}},
        {"90 minutes for all", true, " 01:30", true, {"setDurationAll(5400)"}, {}},
        {"free", false, " Free", false, {}, {"setDuration(0, 1)"}},
        {"free for all", false, " Free", true, {"setDurationAll(0)"}, {"setDuration(0, 1)"}},
        {"2 minutes", false, " 00:02", false, {}, {"setDuration(120, 1)"}},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.name);
        quietly([&] { c.hourList ? form.doListHour() : form.doListMinute(); });
        clearAll();
        harness.globals.allDevicesMode = c.allDevicesMode;
        QStringList engineAtFleet;
        // Copies the engine's log at the moment the fleet is called, which makes the order between
        // two separate journals visible.
        harness.fleet.observer = [&](const QString&) { engineAtFleet = engine.calls; };
        // Found by its text, leading space included, so the case does not depend on the entry's
        // position.
        select("ID_Duration", static_cast<int>(tool("ID_Duration").entries().indexOf(QString::fromLatin1(c.entry))));
        // The observer holds a reference to engineAtFleet, which ends with this pass, so it must
        // be removed first.
        harness.fleet.observer = nullptr;
        EXPECT_EQ(fleetCalls(), c.fleet);
        EXPECT_EQ(engine.calls, c.engine);
        // The fleet hears of a duration only after this window's engine has it.
        if (!c.fleet.isEmpty()) {
            EXPECT_EQ(engineAtFleet, c.engine);
        }
    }
}

TEST_F(ComboCommandsTest, ChoosingHoursLoadsTheHalfHourListAndSendsItsFirstHour)
{
    quietly([this] { form.doListMinute(); });
    // The last entry of the minute list is the switch to hours, not a duration.
    select("ID_Duration", static_cast<int>(tool("ID_Duration").entries().size()) - 1);
    EXPECT_EQ(tool("ID_Duration").entries().front(), QStringLiteral(" mins."));
    // The new list begins with its own switch entry " mins.", so the selection lands on the first
    // real duration, one hour or 3600 seconds.
    EXPECT_EQ(tool("ID_Duration").text(), QStringLiteral(" 01:00"));
    ASSERT_FALSE(engine.calls.isEmpty());
    EXPECT_EQ(engine.calls.last(), QStringLiteral("setDuration(3600, 1)"));
    // The switch entry itself must not be sent as a duration of 0.
    EXPECT_FALSE(engine.calls.contains(QStringLiteral("setDuration(0, 1)")));
}

TEST_F(ComboCommandsTest, NothingActsWhileKeysAreOffOrForAListWithoutAnAction)
{
    for (const bool allDevicesMode : {false, true}) {
        harness.globals.allDevicesMode = allDevicesMode;
        for (const char* key : {"ID_Second", "ID_GainViewVel", "ID_Grid", "ID_GainViewAcc", "ID_Freq", "ID_SiteNumber",
                 "ID_Duration", "ID_Channels", "ID_FirstChannel"}) {
            SCOPED_TRACE(key);
            quietly([this] { form.doListHour(); });
            state.channelsView = 1;
            clearAll();
            // Keys are turned off by hand here because the choice made with keys off is the thing
            // under test.
            state.enableKeys = false;
            select(key, 2);
            state.enableKeys = true;
            EXPECT_TRUE(fleetCalls().isEmpty());
            EXPECT_TRUE(engine.calls.isEmpty());
            EXPECT_EQ(state.channelsView, 1);
            // A handled site choice at index 2 would have shown "3".
            EXPECT_EQ(tool("ID_ImportSiteNumber").caption(), QStringLiteral("1"));
        }
    }
    // From here keys are on, so the silence comes from the keys having no action of their own.
    harness.globals.allDevicesMode = true;
    form.tools().setComboEntries(QStringLiteral("ID_FreeTimeLoop"), entries(3, "loops"));
    select("ID_FreeTimeLoop", 1);
    // Calls the handler directly with a key that belongs to no list of the window.
    form.onComboChange(QStringLiteral("ID_Unknown"));
    EXPECT_TRUE(fleetCalls().isEmpty());
    EXPECT_TRUE(engine.calls.isEmpty());
}

// Six traces and two lists of six entries, with all change notices recorded. The four step tools
// start disabled so that a test can see a handled change enable them again.
class ViewCouplingTest : public ComboCommandsTest {
public:
    ViewCouplingTest()
    {
        form.tools().setComboEntries(QStringLiteral("ID_Channels"), entries(6, "Ch."));
        form.tools().setComboEntries(QStringLiteral("ID_FirstChannel"), entries(6, "first"));
        form.setTraces(6, 10.0, 0.0F);
        QObject::connect(&form.tools(), &shell::ToolSet::comboChanged, &form,
            [this](const QString& key, int index) { notices.emplace_back(key, index, state.enableKeys); });
        for (const char* key : {"ID_ChannelsDown", "ID_ChannelsUp", "ID_FirstChannelDown", "ID_FirstChannelUp"})
            tool(key).setEnabled(false);
    }
    // A list change as it was announced; handled holds whether keys were on at that moment. The
    // constructor lets emplace_back build it from three values.
    struct Notice {
        Notice(QString k, int i, bool keys) : key(std::move(k)), index(i), handled(keys) {}
        QString key;
        int index;
        bool handled;
    };
    std::vector<Notice> notices;
};

TEST_F(ViewCouplingTest, TheOtherListGivesWayWhenTheViewWouldRunPastTheLastTrace)
{
    ASSERT_EQ(form.plotter().NumTraces(), 6);
    for (const bool allDevicesMode : {false, true}) {
        SCOPED_TRACE(allDevicesMode);
        harness.globals.allDevicesMode = allDevicesMode;
        quietly([this] {
            select("ID_Channels", 0);
            select("ID_FirstChannel", 0);
        });
        // The quiet choices above did not reach the state, so it is set to match the lists by
        // hand; their notices were recorded and are dropped below.
        state.channelsView = 1;
        state.firstChannelView = 1;
        notices.clear();
        clearAll();

        select("ID_FirstChannel", 3);
        EXPECT_EQ(state.firstChannelView, 4);
        EXPECT_EQ(state.channelsView, 1);
        // Five channels out of six traces can start at 6 - 5 + 1 = 2 at the latest, so the first
        // channel moves from 4 back to 2, list index 1.
        select("ID_Channels", 4);
        EXPECT_EQ(state.channelsView, 5);
        EXPECT_EQ(tool("ID_FirstChannel").index(), 1);
        EXPECT_EQ(state.firstChannelView, 2);
        // The count's change moved the first trace with keys off: that change was not handled.
        ASSERT_EQ(notices.size(), 3U);
        // The form reacts to the count before this recorder does, so the change it makes on the
        // way is noted ahead of the count's own notice.
        EXPECT_EQ(notices[1].key, QStringLiteral("ID_FirstChannel"));
        EXPECT_EQ(notices[1].index, 1);
        EXPECT_FALSE(notices[1].handled);
        EXPECT_EQ(notices[2].key, QStringLiteral("ID_Channels"));
        EXPECT_TRUE(state.enableKeys);
        for (const char* key : {"ID_ChannelsDown", "ID_ChannelsUp", "ID_FirstChannelDown", "ID_FirstChannelUp"})
            EXPECT_TRUE(enabled(key)) << key;
        EXPECT_TRUE(fleetCalls().isEmpty());
    }
}

TEST_F(ViewCouplingTest, EveryChangeRebuildsTheLabelsWithTheSelectedScalesWhileThereAreTraces)
{
    shell::DeviceConfigBlock3& view = harness.boundConfig().block3;
    // Chosen with keys off, so the view block does not have these scales yet; the label rebuild
    // must read them from the lists.
    quietly([this] {
        select("ID_Grid", 3);
        select("ID_GainViewVel", 2);
        select("ID_GainViewAcc", 4);
    });
    for (const char* key : {"ID_Channels", "ID_FirstChannel"}) {
        SCOPED_TRACE(key);
        view.subGridDivisions = 99;
        view.velocityPerDivision = -1;
        view.accelerationPerDivision = -1;
        quietly([&] { select(key, 0); });
        select(key, 1);
        EXPECT_EQ(view.subGridDivisions, 4);
        EXPECT_EQ(view.velocityPerDivision, form.getGainVelList(2));
        EXPECT_EQ(view.accelerationPerDivision, form.getGainAccList(4));
    }
    // Without traces the count and the step tools still follow the choice, but no labels are
    // rebuilt and the marker 99 stays.
    form.plotter().DeleteTraces();
    ASSERT_EQ(form.plotter().NumTraces(), 0);
    view.subGridDivisions = 99;
    tool("ID_ChannelsUp").setEnabled(false);
    select("ID_Channels", 4);
    EXPECT_EQ(state.channelsView, 5);
    EXPECT_EQ(view.subGridDivisions, 99);
    EXPECT_TRUE(enabled("ID_ChannelsUp"));
}

TEST_F(ViewCouplingTest, MoreTracesThanTheFirstLeavesTheCountAlone)
{
    quietly([this] { select("ID_Channels", 2); });
    state.channelsView = 3;
    // Starting at 5 with three channels would end at 5 + 3 - 1 = 7, past trace 6, so the count
    // shrinks to 2.
    select("ID_FirstChannel", 4);
    EXPECT_EQ(state.firstChannelView, 5);
    EXPECT_EQ(tool("ID_Channels").index(), 1);
    EXPECT_EQ(state.channelsView, 2);
    // Starting at 3, two channels end at 4 and fit. The count is not raised back to 3.
    select("ID_FirstChannel", 2);
    EXPECT_EQ(state.firstChannelView, 3);
    EXPECT_EQ(state.channelsView, 2);
    EXPECT_EQ(tool("ID_Channels").index(), 1);
}

TEST_F(ComboCommandsTest, AReadingEndedOnTheLastSiteStartsTheNextAtTheFirst)
{
    quietly([this] { form.initSiteNumber(4, 4); });
    engine.siteCount = 4;
    engine.siteIndex = 4;
    clearAll();
    // The change comes from a status notice, not from a choice. The engine counts sites from 1 and
    // the list from 0, so the return to the first site shows as 1 and index 0.
    form.statusChange(9, 0);
    EXPECT_EQ(tool("ID_SiteNumber").index(), 0);
    EXPECT_EQ(engine.siteIndex, 1);
    EXPECT_EQ(tool("ID_ImportSiteNumber").caption(), QStringLiteral("1"));
}

}  // namespace
}  // namespace devicewindowtest
