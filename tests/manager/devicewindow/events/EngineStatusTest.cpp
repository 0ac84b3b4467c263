/*
 * Sends status codes to the window and checks how its toolbar, banner, clock, file and folder
 * names, alarm pane, sample buffer and device list follow. Most codes are rows of one table: a row
 * prepares the window, the records are cleared, the code is sent and the row's own check looks at
 * the result. The tests after the table cover what a single code cannot show, such as a stream
 * that stops and comes back or a buffer kept between calls. Many results depend on the engine's
 * flags as well as on the code, so these are set before the call.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/alarms/AlarmTimeLine.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/window/WindowTimers.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/objects/traces/Trace.h"

#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include <functional>

namespace devicewindowtest {
namespace {

// The helpers are public because the table's rows are plain lambdas outside the class that reach
// the window through a reference to the test.
class EngineStatusTest : public EventsFixture {
public:
    // The samples the first trace holds.
    std::int32_t storedSamples() { return form.plotter().traces().front()->queue().fill(); }
    // Gives a row something to lose, so that its check can tell whether a status emptied the trace
    // or kept it. A failed ASSERT here leaves only this function; the row that called it goes on.
    void pushSamples()
    {
        const std::vector<float> page(16, 1.0F);
        ASSERT_TRUE(form.plotter().AddSamples(0, page));
        ASSERT_GT(storedSamples(), 0);
    }
    QString recordingFolder()
    {
        // Exactly one slash ends up before the site whether or not the last path has one. "/data"
        // and "/data/" both give "/data/Site 9/SN1 part".
        QString folder = state.lastPath;
        if (!folder.endsWith(u'/'))
            folder += u'/';
        return folder + QStringLiteral("Site 9/SN1 part");
    }
    // The list of count sites at current; the engine reports the site after it, as the
    // instrument moves on when a reading ends. Every index the list takes is kept.
    void prepareSites(int count, int current)
    {
        form.initSiteNumber(static_cast<std::int16_t>(count), static_cast<std::int16_t>(current));
        engine.siteCount = count;
        // Sites count from 1 and wrap round: with 4 sites, current 4 gives 4 % 4 + 1 = 1 and
        // current 1 gives 2. The list counts from 0, so the rows expect index 0 and index 1.
        engine.siteIndex = current % count + 1;
        // Connected after initSiteNumber, so the index set there is not collected and the first
        // entry comes from the status under test.
        QObject::connect(&form.tools(), &shell::ToolSet::comboChanged, &form, [this](const QString& key, int index) {
            if (key == QStringLiteral("ID_SiteNumber"))
                siteIndices.push_back(index);
        });
    }
    // The rows check the first entry as well as the final index, so a list that passed through a
    // wrong site on its way to the right one would fail.
    std::vector<int> siteIndices;
};

TEST_F(EngineStatusTest, EveryCodeFirstTellsTheDeviceList)
{
    // The range goes past the codes that have a row in the table below, and 99 and -1 are added,
    // because even a code the window has no other use for must reach the device list and leave the
    // keys enabled.
    for (const std::int32_t code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
             23, 24, 25, 99, -1}) {
        clearRecords();
        form.statusChange(code, 1);
        // An ASSERT, since taking first() of an empty list is not allowed.
        ASSERT_FALSE(harness.deviceList.calls.isEmpty()) << code;
        EXPECT_EQ(harness.deviceList.calls.first(), QStringLiteral("setStatus(SN1, %1)").arg(code));
        EXPECT_TRUE(state.enableKeys) << code;
    }
}

// The codes touch such different parts of the window that a row carries functions instead of
// expected values. The before step may be nullptr, which makes an empty std::function that the
// test skips; check is called without asking and must be given.
struct StatusCase {
    const char* name;
    std::function<void(EngineStatusTest&)> before;
    std::int32_t code;
    std::int32_t status;
    std::function<void(EngineStatusTest&)> check;
};

using T = EngineStatusTest;

// Rows with the same code differ in status or in the engine's flags, and it is these pairs that
// show what decides. A new row needs a name that stays unique once blanks and commas are taken
// out.
const StatusCase kStatusCases[] = {
    {"failed start", [](T& t) { t.press("ID_Acquire", true); }, 1, 3,
        [](T& t) {
            EXPECT_TRUE(t.checkButtonRan());
            EXPECT_FALSE(t.pressed("ID_Acquire"));
        }},
    {"stopped with error", nullptr, 1, 14, [](T& t) { EXPECT_TRUE(t.checkButtonRan()); }},
    {"other error", nullptr, 1, 0,
        [](T& t) {
            // Code 1 goes further for the statuses 3 and 14 of the rows above. With 0 the journal
            // must hold the device list's entry and nothing more.
            EXPECT_FALSE(t.checkButtonRan());
            EXPECT_EQ(t.journal, QStringList{QStringLiteral("setStatus(SN1, 1)")});
        }},
    {"idle", [](T& t) { t.harness.noWindowAcquiring = false; }, 2, 0,
        [](T& t) {
            EXPECT_EQ(t.bannerText(), QStringLiteral("Ready"));
            EXPECT_EQ(t.form.banner().infoLabelColor, T::kInfoColour);
            EXPECT_EQ(t.form.banner().infoLabelSeconds, 5);
            EXPECT_TRUE(t.checkButtonRan());
            EXPECT_EQ(t.journal, QStringList({QStringLiteral("setStatus(SN1, 2)"), QStringLiteral("enabledCommand(False)")}));
        }},
    {"acquisition started", [](T& t) { t.engine.acquiringFlag = true; }, 5, 0,
        [](T& t) {
            // Status 0 means the start was made here, so the window asks the engine for pages and
            // offers its tools.
            EXPECT_TRUE(t.engine.calls.contains(QStringLiteral("transmittingToDisplay=True")));
            for (const char* key : {"ID_ViewTraces", "ID_Save", "ID_SaveOnZelvark", "ID_SaveOnFile", "ID_ExpFile"})
                EXPECT_TRUE(t.enabled(key)) << key;
            EXPECT_TRUE(t.checkButtonRan());
            EXPECT_EQ(t.tool("ID_Explorer").toolTip(), t.recordingFolder());
            EXPECT_EQ(t.journal.last(), QStringLiteral("enabledCommand(False)"));
        }},
    {"acquiring, not started here", nullptr, 5, 1,
        [](T& t) {
            // With status 1 the acquisition was not started from this window: Save stays locked
            // and nothing is asked of the engine, yet the folder is still worked out and shown.
            EXPECT_FALSE(t.enabled("ID_Save"));
            EXPECT_FALSE(t.checkButtonRan());
            EXPECT_TRUE(t.engine.calls.isEmpty());
            EXPECT_EQ(t.tool("ID_FileName").caption(), QStringLiteral(" "));
            EXPECT_EQ(t.tool("ID_Explorer").toolTip(), t.recordingFolder());
            EXPECT_EQ(t.journal, QStringList({QStringLiteral("setStatus(SN1, 5)"), QStringLiteral("enabledCommand(False)")}));
        }},
    {"saving on both", [](T& t) { t.pushSamples(); }, 6, 0,
        [](T& t) {
            for (const char* key : {"ID_Save", "ID_SaveOnFile", "ID_SaveOnZelvark"}) {
                EXPECT_TRUE(t.pressed(key)) << key;
                EXPECT_FALSE(t.enabled(key)) << key;
            }
            EXPECT_TRUE(t.enabled("ID_Acquire"));
            EXPECT_TRUE(t.enabled("ID_ViewTraces"));
            EXPECT_FALSE(t.enabled("ID_ExpFile"));
            // A new recording empties the trace that pushSamples filled and puts a current time in
            // the title. The resumed row below, status 2, must do neither.
            EXPECT_EQ(t.storedSamples(), 0);
            EXPECT_EQ(t.tool("ID_FileName").caption(), QStringLiteral("SN1_0001.trc"));
            EXPECT_EQ(t.tool("ID_Explorer").toolTip(), t.recordingFolder());
            EXPECT_TRUE(t.form.alarms().legend().FrameZoom().title().startsWith(QStringLiteral("Current time: ")));
            EXPECT_EQ(t.journal.last(), QStringLiteral("enabledCommand(False)"));
        }},
    {"saving on both resumed", [](T& t) { t.pushSamples(); }, 6, 2,
        [](T& t) {
            for (const char* key : {"ID_Save", "ID_SaveOnFile", "ID_SaveOnZelvark"})
                EXPECT_TRUE(t.pressed(key) && !t.enabled(key)) << key;
            EXPECT_GT(t.storedSamples(), 0);
            EXPECT_TRUE(t.form.alarms().legend().FrameZoom().title().isEmpty());
            EXPECT_EQ(t.tool("ID_FileName").caption(), QStringLiteral("SN1_0001.trc"));
        }},
    {"saving on both, live view", [](T& t) { t.engine.transmittingFlag = true; }, 6, 0,
        [](T& t) {
            EXPECT_TRUE(t.pressed("ID_ViewTraces"));
            // With pages being transmitted, the window also reports 13 to the device list, after
            // the 6 and before the commands are updated.
            EXPECT_EQ(t.journal, QStringList({QStringLiteral("setStatus(SN1, 6)"), QStringLiteral("setStatus(SN1, 13)"),
                                     QStringLiteral("enabledCommand(False)")}));
        }},
    {"saving on file, no live view", [](T& t) { t.press("ID_ViewTraces", true); }, 8, 0,
        [](T& t) {
            // The engine's transmitting flag is not set in this row, so the live view pressed
            // beforehand has to be released although the code is about saving.
            EXPECT_FALSE(t.pressed("ID_ViewTraces"));
            EXPECT_TRUE(t.pressed("ID_Save") && t.pressed("ID_SaveOnFile"));
            EXPECT_FALSE(t.pressed("ID_SaveOnZelvark"));
            EXPECT_EQ(t.tool("ID_FileName").caption(), QStringLiteral("SN1_0001.trc"));
        }},
    {"reading ended on the last site",
        [](T& t) {
            t.prepareSites(4, 4);
            t.press("ID_Save", true);
            // The clock is started and Save pressed so that the reading's end has something to
            // stop and to release.
            t.form.timers().TimerSeconds.start();
        },
        9, 0,
        [](T& t) {
            // The ASSERT leaves the lambda before front() could be called on an empty vector,
            // which is undefined.
            ASSERT_FALSE(t.siteIndices.empty());
            EXPECT_EQ(t.siteIndices.front(), 0);
            EXPECT_EQ(t.tool("ID_SiteNumber").index(), 0);
            EXPECT_FALSE(t.form.timers().TimerSeconds.isActive());
            EXPECT_FALSE(t.pressed("ID_Save"));
            EXPECT_FALSE(t.enabled("ID_Save"));
            EXPECT_TRUE(t.checkButtonRan());
            EXPECT_EQ(t.journal.last(), QStringLiteral("enabledCommand(True)"));
        }},
    {"reading ended on the first site", [](T& t) { t.prepareSites(4, 1); }, 9, 0,
        [](T& t) {
            ASSERT_FALSE(t.siteIndices.empty());
            EXPECT_EQ(t.siteIndices.front(), 1);
            EXPECT_EQ(t.tool("ID_SiteNumber").index(), 1);
        }},
    {"stream stopped while the instrument acquires",
        [](T& t) {
            // This flag makes the difference for code 9: while the instrument still acquires it is
            // a stopped stream with a red banner and a log line; without it, it is the ordinary
            // end of a reading, which two rows further down shows and logs nothing.
            t.engine.acquiringFlag = true;
            t.press("ID_Acquire", true);
            t.press("ID_ViewTraces", true);
        },
        9, 0,
        [](T& t) {
            EXPECT_EQ(t.bannerText(), QStringLiteral("Stream stopped"));
            EXPECT_EQ(t.form.banner().infoLabelColor, T::kErrorColour);
            EXPECT_EQ(t.harness.log.lines, QStringList{QStringLiteral("SN1: Stream stopped: the instrument goes on acquiring")});
            // The engine's state leads: acquisition on, no pages, a new start of the pages possible.
            EXPECT_TRUE(t.pressed("ID_Acquire") && t.enabled("ID_Acquire"));
            EXPECT_FALSE(t.pressed("ID_ViewTraces"));
            EXPECT_TRUE(t.enabled("ID_ViewTraces"));
            // Save stays locked while no pages come in; StreamBackTest shows it offered again once
            // they do.
            EXPECT_FALSE(t.enabled("ID_Save"));
        }},
    {"reading ended with the acquisition", nullptr, 9, 0,
        [](T& t) {
            EXPECT_TRUE(t.bannerText().isEmpty());
            EXPECT_TRUE(t.harness.log.lines.isEmpty());
        }},
    {"download", nullptr, 10, 0,
        [](T& t) {
            EXPECT_TRUE(t.form.state().downloading);
            EXPECT_FALSE(t.enabled("ID_Freq"));
        }},
    {"transmission detail", nullptr, 12, 7,
        [](T& t) { EXPECT_EQ(t.harness.log.debugLines, QStringList{QStringLiteral("LINK_TRANSMITTING: 7")}); }},
    {"live view on",
        [](T& t) {
            // Both values are set away from what the check expects, so that -1 and true can only
            // come from the live view's start.
            t.state.startViewTraces = 12;
            t.state.isCurrentTime = false;
            t.engine.transmittingFlag = true;
        },
        13, 1,
        [](T& t) {
            EXPECT_TRUE(t.pressed("ID_ViewTraces"));
            EXPECT_EQ(t.state.startViewTraces, -1);
            EXPECT_TRUE(t.state.isCurrentTime);
            EXPECT_GE(t.form.sampleBuffer().size(), 8U);
        }},
    {"stream without pages for the window", nullptr, 13, 1,
        [](T& t) {
            // Status 1 alone does not press the button; the engine must also be transmitting to
            // this window. The buffer is sized all the same.
            EXPECT_FALSE(t.pressed("ID_ViewTraces"));
            EXPECT_GE(t.form.sampleBuffer().size(), 8U);
        }},
    {"live view off", [](T& t) { t.press("ID_ViewTraces", true); }, 14, 0,
        [](T& t) { EXPECT_FALSE(t.pressed("ID_ViewTraces")); }},
    {"transmission resumed", nullptr, 15, 1280, [](T& t) { EXPECT_EQ(t.state.alarmsCurrentTime, 11.0); }},
    {"transmission resumed without a rate",
        [](T& t) {
            // Without a rate, samples cannot be turned into seconds, so the time must stay at the
            // 4 set here instead of being worked out anew.
            t.engine.rate = 0;
            t.state.alarmsCurrentTime = 4;
        },
        15, 1280, [](T& t) { EXPECT_EQ(t.state.alarmsCurrentTime, 4.0); }},
    {"alarm counts", [](T& t) { t.engine.currentAlarms = {0, 7}; }, 16, 0,
        [](T& t) { EXPECT_EQ(t.form.alarms().legend().row(0).total->text(), QStringLiteral("7")); }},
    {"continuation file", nullptr, 21, 0,
        [](T& t) {
            // Status 0 brings a new file name and leaves the alarm picture empty; status 1 of the
            // same code, in the next row, draws it.
            EXPECT_EQ(t.tool("ID_FileName").caption(), QStringLiteral("SN1_0001.trc"));
            EXPECT_TRUE(t.form.alarms().PictureAlarm().lines().empty());
        }},
    {"alarm file created", nullptr, 21, 1, [](T& t) { EXPECT_FALSE(t.form.alarms().PictureAlarm().lines().empty()); }},
    {"alarm file exists", [](T& t) { t.form.deviceConfig().block3.alarmPageIndex = -1; }, 22, 1,
        [](T& t) {
            EXPECT_FALSE(t.form.alarms().PictureAlarm().lines().empty());
            EXPECT_TRUE(t.engine.calls.contains(QStringLiteral("plotAlarmFrame(0, 172800, 60)")));
        }},
    {"beep sent", nullptr, 24, 1,
        [](T& t) {
            EXPECT_EQ(t.bannerText(), QStringLiteral("Beep!"));
            EXPECT_EQ(t.form.banner().infoLabelColor, T::kInfoColour);
            EXPECT_EQ(t.form.banner().infoLabelSeconds, 1);
            EXPECT_EQ(t.journal, QStringList({QStringLiteral("setStatus(SN1, 24)"), QStringLiteral("toDoBeep(5)")}));
        }},
    {"beep not sent", nullptr, 24, 0,
        [](T& t) {
            EXPECT_TRUE(t.bannerText().isEmpty());
            EXPECT_EQ(t.journal, QStringList{QStringLiteral("setStatus(SN1, 24)")});
        }},
    {"beep of an unlisted instrument", [](T& t) { t.state.indexInfoLink = -1; }, 24, 1,
        [](T& t) {
            EXPECT_EQ(t.bannerText(), QStringLiteral("Beep!"));
            EXPECT_EQ(t.journal, QStringList{QStringLiteral("setStatus(SN1, 24)")});
        }},
};

// A class of its own, because a TEST_F on a parameterised fixture has no parameter to run with;
// the plain tests stay on EngineStatusTest.
class EngineStatusCaseTest : public EngineStatusTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(EngineStatusCaseTest, AsTheTableSays)
{
    const StatusCase& c = GetParam();
    // The blanks round the site's name are deliberate: recordingFolder() expects "Site 9", so the
    // rows that compare the folder also check that the name is trimmed.
    engine.siteText = QStringLiteral(" Site 9 ");
    form.tools().setText(QStringLiteral("ID_Site"), engine.siteText);
    if (c.before)
        c.before(*this);
    // Cleared after the preparation and not before it, so that the journal, the log and the
    // engine's calls hold only what the status itself caused.
    clearRecords();
    form.statusChange(c.code, c.status);
    c.check(*this);
    EXPECT_TRUE(state.enableKeys);
}

INSTANTIATE_TEST_SUITE_P(Codes, EngineStatusCaseTest, ::testing::ValuesIn(kStatusCases),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names. "saving on both,
        // live view" becomes "savingonbothliveview".
        QString name = QString::fromLatin1(info.param.name);
        name.remove(u' ').remove(u',');
        return name.toStdString();
    });

TEST_F(EngineStatusTest, ShortNamesLeaveThePartPathOutOfTheFolder)
{
    // With this flag the folder ends at the site, without the "SN1 part" level that
    // recordingFolder() adds. Both spellings of the path must give the same result, with a single
    // slash.
    harness.settings.fileNameFlags = 1;
    engine.siteText = QStringLiteral("Site 9");
    form.tools().setText(QStringLiteral("ID_Site"), engine.siteText);
    for (const QString& folder : {QStringLiteral("/data/"), QStringLiteral("/data")}) {
        state.lastPath = folder;
        form.statusChange(5, 1);
        EXPECT_EQ(tool("ID_Explorer").toolTip(), QStringLiteral("/data/Site 9"));
    }
}

TEST_F(EngineStatusTest, AnUnchangedSlotSizeKeepsTheBuffer)
{
    engine.slotSize = 64;
    form.statusChange(13, 0);
    // The address is kept to show that the storage itself stays: an equal size alone would not
    // reveal a buffer that had been allocated again.
    const float* storage = form.sampleBuffer().data();
    ASSERT_EQ(form.sampleBuffer().size(), 64U);
    form.statusChange(13, 0);
    EXPECT_EQ(form.sampleBuffer().data(), storage);
    // A smaller slot does not shrink the buffer: it stays at 64 in the same place. Only the 128
    // below makes it grow, and there the address is not compared, since growing may move it.
    engine.slotSize = 16;
    form.statusChange(13, 0);
    EXPECT_EQ(form.sampleBuffer().size(), 64U);
    EXPECT_EQ(form.sampleBuffer().data(), storage);
    engine.slotSize = 128;
    form.statusChange(13, 0);
    EXPECT_EQ(form.sampleBuffer().size(), 128U);
}

// A stream that fell silent during an acquisition, then taken up again by the live view.
struct StreamBackCase {
    const char* name;
    bool savingOnZelvark;
    // A banner shown after "Stream stopped", before the stream came back.
    const char* laterBanner;
};

class StreamBackTest : public EngineStatusTest, public ::testing::WithParamInterface<StreamBackCase> {
protected:
    // hasLabels() is asked first, so the label's index is not used while the banner has no labels
    // yet.
    bool bannerShown()
    {
        const devicewindow::InfoBanner& banner = form.banner();
        return banner.hasLabels() && form.plotter().LabelVisible(banner.infoLabelIndex);
    }
    QTimer& clock() { return form.timers().TimerSeconds; }
};

TEST_P(StreamBackTest, TheWindowLooksAsAfterAStart)
{
    const StreamBackCase& c = GetParam();
    engine.acquiringFlag = true;
    engine.savingOnZelvarkFlag = c.savingOnZelvark;
    press("ID_Acquire", true);
    press("ID_ViewTraces", true);
    clock().start();
    // Code 9 with the acquisition still on stops the stream. The ASSERTs after it make sure that
    // the banner, the clock and Save really are in that state, without which the return would
    // prove nothing.
    form.statusChange(9, 0);
    ASSERT_EQ(bannerText(), QStringLiteral("Stream stopped"));
    ASSERT_FALSE(clock().isActive());
    ASSERT_FALSE(enabled("ID_Save"));
    if (c.laterBanner)
        form.banner().setInfoLabel(QString::fromLatin1(c.laterBanner), kInfoColour, 0);

    // 10 s of the acquisition at 128 Hz when the stream answers again.
    engine.samples = 1280;
    engine.transmittingFlag = true;
    // Only these two records are emptied by hand, because clearRecords() would also take away the
    // banner whose fate is checked below.
    journal.clear();
    harness.mainFrame.toolEnabled.clear();
    form.statusChange(13, 1);

    // The stream's return takes down its own "Stream stopped" and nothing else: a banner put up
    // since then must still be showing.
    EXPECT_EQ(bannerShown(), c.laterBanner != nullptr);
    EXPECT_TRUE(clock().isActive());
    // The clock takes up the acquisition's time and not the time since the return: 1280 samples at
    // 128 Hz are 10 s.
    EXPECT_EQ(state.alarmsCurrentTime, 10.0);
    EXPECT_TRUE(pressed("ID_ViewTraces") && enabled("ID_ViewTraces"));
    EXPECT_TRUE(pressed("ID_Acquire") && enabled("ID_Acquire"));
    // Save follows the instrument. If it went on recording, the button is shown pressed and
    // locked; otherwise it is released and offered.
    EXPECT_EQ(pressed("ID_Save"), c.savingOnZelvark);
    EXPECT_EQ(enabled("ID_Save"), !c.savingOnZelvark);
    EXPECT_EQ(pressed("ID_SaveOnZelvark"), c.savingOnZelvark);
    EXPECT_TRUE(checkButtonRan());
    EXPECT_EQ(journal.last(), QStringLiteral("enabledCommand(False)"));

    // Only the stream's return does this: a later start of the live view leaves the clock alone.
    state.alarmsCurrentTime = 3;
    form.statusChange(13, 1);
    EXPECT_EQ(state.alarmsCurrentTime, 3.0);
}

const StreamBackCase kStreamBackCases[] = {
    {"not saving", false, nullptr},
    {"saving on the instrument", true, nullptr},
    {"a later banner stays", false, "Beep!"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StreamBackTest, ::testing::ValuesIn(kStreamBackCases),
    [](const ::testing::TestParamInfo<StreamBackCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.remove(u' ');
        return name.toStdString();
    });

TEST_F(EngineStatusTest, TheEndOfTheAcquisitionForgetsTheStoppedStream)
{
    engine.acquiringFlag = true;
    form.statusChange(9, 0);
    engine.acquiringFlag = false;
    // Code 2 ends the acquisition and must clear the memory of the stopped stream. If it did not,
    // the live view started below would count as the stream's return and start the clock, as in
    // StreamBackTest.
    form.statusChange(2, 0);
    // A new start: its own command restarts the clock, not the live view.
    engine.acquiringFlag = true;
    engine.transmittingFlag = true;
    form.statusChange(13, 1);
    EXPECT_FALSE(form.timers().TimerSeconds.isActive());
}

// One status that may end a schedule step, with the bridge calls, log lines and step index it must
// leave behind.
struct ReleaseCase {
    const char* name;
    std::int32_t code;
    std::int32_t flags;
    std::int32_t awaitingSlot;  // -1: the bridge no longer awaits the report
    QStringList bridgeCalls;
    int logLines;
    std::int32_t indexAfter;
};

TEST_F(EngineStatusTest, SchedulerStepsAreReleasedOnce)
{
    // Code 7 releases the step only with the flag 0x10000; with 0x10 the step stays at 3 and
    // nobody is told. Code 23 releases it without any flag. When the bridge no longer awaits the
    // report it is not called and one line is logged instead, but the window lets go of the step
    // all the same.
    const ReleaseCase cases[] = {
        {"saving on the instrument, closing", 7, 0x10000, 5, {QStringLiteral("readyToNextTimer(5)")}, 0, -1},
        {"saving on the instrument, staying", 7, 0x10, 5, {}, 0, 3},
        {"clock set", 23, 0, 5, {QStringLiteral("readyToNextTimer(5)")}, 0, -1},
        {"clock set, the step moved on", 23, 0, -1, {}, 1, -1},
        {"closing, the step moved on", 7, 0x10000, -1, {}, 1, -1},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a release leaves the index at -1 and the next case
        // would have no step to end.
        state.indexSchedule = 3;
        state.scheduleTimerId = 42;
        harness.schedule.flags = {{42, c.flags}};
        harness.schedule.awaitingSlots.clear();
        // A slot of -1 is expressed by leaving timer 42 out of the map, not by storing -1 under
        // it. Otherwise the number found there, 5, is the one the bridge must be called with.
        if (c.awaitingSlot >= 0)
            harness.schedule.awaitingSlots[42] = c.awaitingSlot;
        clearRecords();
        form.statusChange(c.code, 0);
        EXPECT_EQ(harness.bridge.calls, c.bridgeCalls);
        EXPECT_EQ(harness.log.lines.size(), c.logLines);
        if (c.logLines > 0) {
            EXPECT_TRUE(harness.log.lines.first().startsWith(QStringLiteral("SN1")));
        }
        EXPECT_EQ(state.indexSchedule, c.indexAfter);
    }
    // With no step running, the same code 23 must neither call the bridge nor log a missed step;
    // it only leaves ID_SetClock enabled.
    state.indexSchedule = -1;
    clearRecords();
    form.statusChange(23, 0);
    EXPECT_TRUE(harness.bridge.calls.isEmpty());
    EXPECT_TRUE(harness.log.lines.isEmpty());
    EXPECT_TRUE(enabled("ID_SetClock"));
}

}  // namespace
}  // namespace devicewindowtest
