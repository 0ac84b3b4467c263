/*
 * Drives the window's transfer handlers with status and data pairs, as an engine would report
 * them, and checks what the operator then sees: banner, progress bar, log and tools. Status 3
 * opens a transfer with its total in bytes, 5 reports the bytes still left, and 7, 8, 9 or 1 ends
 * it. The opening must come first, because progress is worked out from the total it stores and the
 * end restores what it changed. Most tests call the form directly; the last one emits the engine's
 * signals to cover the connections.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/events/TransferEvents.h"

#include <QProgressBar>
#include <QScrollBar>

#include <functional>

namespace devicewindowtest {
namespace {

class TransferEventsTest : public EventsFixture {
public:
    TransferEventsTest()
    {
        // Timer 42 waits for slot 5, so a transfer end that lets the schedule go on calls
        // readyToNextTimer(5), the call that releases() counts.
        state.indexSchedule = 3;
        state.scheduleTimerId = 42;
        harness.schedule.awaitingSlots[42] = 5;
    }
    QProgressBar& bar() { return form.frame().ProgressBarImport(); }
    // isHidden() gives the bar's own state; isVisible() would also be false whenever the parent
    // window is not on screen.
    bool barShown() { return !bar().isHidden(); }
    int releases() { return static_cast<int>(harness.bridge.calls.count(QStringLiteral("readyToNextTimer(5)"))); }
    QStringList logLines() { return harness.log.lines; }
    // A seconds value of 0 stands for a banner without a time limit, which stays until another one
    // replaces it.
    void expectBanner(const QString& text, std::int32_t colour, std::int32_t seconds)
    {
        EXPECT_EQ(bannerText(), text);
        EXPECT_EQ(form.banner().infoLabelColor, colour);
        EXPECT_EQ(form.banner().infoLabelSeconds, seconds);
    }
};

TEST(PercentText, OneDecimalFilledToFiveCharacters)
{
    // The text is padded on the left to five characters so that it keeps its width while the
    // number grows. 100.125 keeps one decimal as 100.1, and 1234.5 is already wider than five and
    // is not cut.
    const std::pair<double, const char*> cases[] = {
        {0, "  0.0"}, {7.5, "  7.5"}, {42.5, " 42.5"}, {75, " 75.0"}, {100, "100.0"}, {100.125, "100.1"}, {1234.5, "1234.5"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(devicewindow::TransferEvents::percentText(value), QString::fromLatin1(text)) << value;
}

TEST_F(TransferEventsTest, ExportShowsItsProgressAndLocksPaging)
{
    // Back starts on and Next off, so the checks below show that an export switches off the tool
    // that was on and leaves the other off.
    tool("ID_Back").setEnabled(true);
    tool("ID_Next").setEnabled(false);
    form.exportFileStatus(3, 4000);
    EXPECT_EQ(logLines(), QStringList{"SN1: Open file: 4000 byte total"});
    EXPECT_TRUE(barShown());
    EXPECT_EQ(bar().value(), 0);
    EXPECT_EQ(bar().maximum(), 4000);
    expectBanner(QStringLiteral("Export: 0.0 %"), kInfoColour, 20);
    EXPECT_FALSE(form.frame().ScrollHorizontal().isEnabled());
    EXPECT_FALSE(enabled("ID_Back"));
    EXPECT_FALSE(enabled("ID_Next"));

    // The data is what is left, not what is done: 4000 - 1000 = 3000 bytes, or 75 %. The two
    // spaces in the banner come from the padding of percentText.
    form.exportFileStatus(5, 1000);
    expectBanner(QStringLiteral("Exporting:  75.0 %"), kInfoColour, 3);
    EXPECT_EQ(bar().value(), 3000);
    // More bytes than announced give a negative rest: 4000 + 5 = 4005, or 100.125 %. The banner
    // shows that, but 4005 lies outside the bar's range of 0 to 4000 and the bar keeps its last
    // value.
    form.exportFileStatus(5, -5);
    EXPECT_EQ(bannerText(), QStringLiteral("Exporting: 100.1 %"));
    EXPECT_EQ(bar().value(), 3000);
}

TEST_F(TransferEventsTest, AnExportOfNothingShowsNoProgress)
{
    // With a total of 0 the bar still gets a maximum of 1, since QProgressBar shows a busy
    // indicator when minimum and maximum are both 0. Progress reported afterwards has no total to
    // be divided by, so neither banner nor bar changes.
    form.exportFileStatus(3, 0);
    EXPECT_EQ(bar().maximum(), 1);
    clearRecords();
    form.exportFileStatus(5, 10);
    EXPECT_TRUE(bannerText().isEmpty());
    EXPECT_EQ(bar().value(), 0);
}

// One way for an export to end, with the traces it must leave. The field error picks the banner's
// colour, and releases is 0 for the aborts because an export ended by status 1 does not let the
// schedule go on.
struct ExportEndCase {
    const char* name;
    std::int32_t status;
    std::int32_t data;
    const char* banner;
    bool error;
    std::int32_t seconds;
    QStringList log;
    int releases;
};

TEST_F(TransferEventsTest, EveryExportEndRestoresPagingAndTheTool)
{
    const ExportEndCase cases[] = {
        {"done", 7, 0, "Export: Successfully", false, 3, {"SN1: Close file"}, 1},
        {"stopped", 8, 0, "Export: Stopped", true, 5, {"SN1: Close file"}, 1},
        {"refused", 9, 1, "No export", true, 5, {"SN1: No export (1)"}, 1},
        // An abort's error stays until the next banner.
        {"timed out", 1, 31, "Time out...", true, 0, {"SN1: Time out... (#31)"}, 0},
        {"unnamed code", 1, 46, "Error (#46)", true, 0, {"SN1: Error (#46)"}, 0},
    };
    for (const ExportEndCase& c : cases) {
        // Next always gets the opposite of Back, so an end that switched both on, both off or
        // exchanged them would fail in one of the two rounds.
        for (const bool backEnabled : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (backEnabled ? " back on" : " back off"));
            // Set again in each round so that no case depends on what the end before it left in
            // the schedule.
            state.indexSchedule = 3;
            tool("ID_Back").setEnabled(backEnabled);
            tool("ID_Next").setEnabled(!backEnabled);
            press("ID_ExportFile", true);
            state.downloading = true;
            // The opening must follow the setting of the tools, because it is the moment at which
            // their state is remembered for the end to restore.
            form.exportFileStatus(3, 4000);
            // Cleared after the opening, so that the log lines and releases compared below come
            // from the end alone.
            clearRecords();
            form.exportFileStatus(c.status, c.data);
            expectBanner(QString::fromLatin1(c.banner), c.error ? kErrorColour : kInfoColour, c.seconds);
            EXPECT_EQ(logLines(), c.log);
            EXPECT_EQ(releases(), c.releases);
            EXPECT_EQ(enabled("ID_Back"), backEnabled);
            EXPECT_EQ(enabled("ID_Next"), !backEnabled);
            EXPECT_TRUE(form.frame().ScrollHorizontal().isEnabled());
            EXPECT_FALSE(pressed("ID_ExportFile"));
            EXPECT_FALSE(state.downloading);
            EXPECT_TRUE(state.enableKeys);
            // Only an abort goes on to the button check; success, stop and refusal do not.
            EXPECT_EQ(checkButtonRan(), c.status == 1);
        }
    }
}

// Status 1 with data 0 carries no error to show. Back and Next return to their earlier state, but
// the export tool stays pressed, the bar stays up and the schedule is not released.
TEST_F(TransferEventsTest, AnAbortWithoutCodeOnlyRestoresPaging)
{
    tool("ID_Back").setEnabled(true);
    form.exportFileStatus(3, 4000);
    press("ID_ExportFile", true);
    clearRecords();
    form.exportFileStatus(1, 0);
    EXPECT_TRUE(enabled("ID_Back"));
    EXPECT_TRUE(pressed("ID_ExportFile"));
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(bannerText().isEmpty());
    EXPECT_EQ(releases(), 0);
}

// No export has been opened, so there is no remembered state of Back and Next. Restoring anyway
// would overwrite both tools with a state that was never saved.
TEST_F(TransferEventsTest, AnAbortBeforeAnyExportLeavesThePagingToolsAlone)
{
    tool("ID_Back").setEnabled(true);
    tool("ID_Next").setEnabled(true);
    form.exportFileStatus(1, 31);
    EXPECT_TRUE(enabled("ID_Back"));
    EXPECT_TRUE(enabled("ID_Next"));
}

TEST_F(TransferEventsTest, DownloadShowsItsProgressAndTheFileWritten)
{
    press("ID_Import", true);
    tool("ID_Import").setCaption(QStringLiteral("Abort"));
    form.importFileStatus(3, 5000);
    // The old file name is blanked while the download runs; the name of the file written takes its
    // place on success.
    EXPECT_EQ(tool("ID_FileName").caption(), QStringLiteral(" "));
    EXPECT_EQ(bar().maximum(), 5000);
    EXPECT_EQ(bar().value(), 0);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(harness.applicationStates.back(), 20);
    expectBanner(QStringLiteral("Import: 0.0 %"), kInfoColour, 20);
    clearRecords();
    // Each progress report is logged, even one that repeats the same rest. 5000 - 2000 = 3000
    // bytes, or 60 %.
    form.importFileStatus(5, 2000);
    form.importFileStatus(5, 2000);
    EXPECT_EQ(logLines(), (QStringList{"SN1: Imported file: 2000 byte left", "SN1: Imported file: 2000 byte left"}));
    expectBanner(QStringLiteral("Importing:  60.0 %"), kInfoColour, 3);
    EXPECT_EQ(bar().value(), 3000);

    clearRecords();
    state.downloading = true;
    form.importFileStatus(7, 0);
    expectBanner(QStringLiteral("Import: Successfully"), kInfoColour, 3);
    EXPECT_EQ(logLines(), QStringList{"SN1: Close file"});
    EXPECT_EQ(releases(), 1);
    EXPECT_EQ(tool("ID_FileName").caption(), engine.traceName);
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(pressed("ID_Import"));
    EXPECT_EQ(tool("ID_Import").caption(), QStringLiteral("Import"));
    EXPECT_EQ(harness.applicationStates.back(), 17);
    EXPECT_FALSE(state.downloading);

    // The download has already ended, so an abort without a code releases nothing a second time,
    // shows no banner and reports no further application state.
    clearRecords();
    const auto states = harness.applicationStates.size();
    form.importFileStatus(1, 0);
    EXPECT_EQ(releases(), 0);
    EXPECT_TRUE(bannerText().isEmpty());
    EXPECT_EQ(harness.applicationStates.size(), states);
}

// The instrument reports itself idle right after a download: "Ready" waits for the success's
// time to run out instead of replacing it at once.
TEST_F(TransferEventsTest, ADownloadsSuccessOutlastsTheIdleReportThatFollowsIt)
{
    constexpr std::int32_t kIdle = 2;
    press("ID_Import", true);
    form.importFileStatus(3, 5000);
    form.importFileStatus(7, 0);
    form.statusChange(kIdle, 0);
    expectBanner(QStringLiteral("Import: Successfully"), kInfoColour, 3);

    // Calling the tick directly ends the banner's time at once, without the test waiting three
    // seconds.
    form.banner().timerInfoLabelTick();
    form.statusChange(kIdle, 0);
    EXPECT_EQ(bannerText(), QStringLiteral("Ready"));
}

// One way for a download to end badly. There is no field for colour or releases because both cases
// show the error colour and release the schedule once, unlike an aborted export, which releases
// nothing.
struct DownloadEndCase {
    const char* name;
    std::int32_t status;
    std::int32_t data;
    const char* banner;
    std::int32_t seconds;
    QStringList log;
};

TEST_F(TransferEventsTest, AFailedOrStoppedDownloadEndsIt)
{
    const DownloadEndCase cases[] = {
        // Both stay until the next banner.
        {"data error", 1, 35, "Data error.", 0, {"SN1: Data error. (#35)"}},
        {"stopped", 8, 100, "Import: Stopped", 0, {"SN1: Close file"}},
    };
    for (const DownloadEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        state.indexSchedule = 3;
        press("ID_Import", true);
        tool("ID_Import").setCaption(QStringLiteral("Abort"));
        form.importFileStatus(3, 5000);
        state.downloading = true;
        clearRecords();
        form.importFileStatus(c.status, c.data);
        expectBanner(QString::fromLatin1(c.banner), kErrorColour, c.seconds);
        EXPECT_EQ(logLines(), c.log);
        EXPECT_EQ(releases(), 1);
        EXPECT_FALSE(pressed("ID_Import"));
        EXPECT_EQ(tool("ID_Import").caption(), QStringLiteral("Import"));
        EXPECT_FALSE(barShown());
        EXPECT_EQ(harness.applicationStates.back(), 17);
        EXPECT_FALSE(state.downloading);
        EXPECT_EQ(checkButtonRan(), c.status == 1);
    }
}

TEST_F(TransferEventsTest, CatchUpShowsABarOnlyForLongTransfers)
{
    engine.acquiringFlag = true;
    // The two amounts lie on either side of the limit: 64000 bytes get no bar, 64001 do. The bar
    // is hidden again in each round so that one shown earlier cannot pass for a new one.
    for (const auto& [amount, shown] : {std::pair{64000, false}, std::pair{64001, true}}) {
        clearRecords();
        bar().hide();
        tool("ID_ViewTraces").setEnabled(true);
        form.synchronizeFileStatus(3, amount);
        EXPECT_TRUE(state.downloading);
        expectBanner(QStringLiteral("Synchronize: 0.0 %"), kInfoColour, 20);
        EXPECT_EQ(logLines(), QStringList{QStringLiteral("SN1: total file: %1 byte").arg(amount)});
        EXPECT_EQ(barShown(), shown) << amount;
        EXPECT_FALSE(enabled("ID_ViewTraces"));
        EXPECT_EQ(form.transfers().transferTotal(), amount);
    }
    // A rest below zero means that more arrived than was announced. The catch-up then shows a
    // plain text instead of a percentage above 100 and fills the bar.
    form.synchronizeFileStatus(5, -100);
    expectBanner(QStringLiteral("Please wait"), kInfoColour, 3);
    EXPECT_EQ(bar().value(), bar().maximum());

    clearRecords();
    // Success goes to the log only: the text put here beforehand must still be the banner's text
    // after the end.
    form.banner().infoLabelText = QStringLiteral("remembered");
    form.synchronizeFileStatus(7, 0);
    EXPECT_EQ(logLines(), QStringList{"SN1: Synchronize: Successfully"});
    EXPECT_EQ(bannerText(), QStringLiteral("remembered"));
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(state.downloading);
    EXPECT_TRUE(enabled("ID_ViewTraces"));
    // A catch-up is not a scheduled transfer, so its end makes no bridge call although the fixture
    // has a slot waiting.
    EXPECT_TRUE(harness.bridge.calls.isEmpty());
}

TEST_F(TransferEventsTest, CatchUpProgressAndEnds)
{
    form.synchronizeFileStatus(3, 100000);
    form.synchronizeFileStatus(5, 25000);
    expectBanner(QStringLiteral("Synchronizing:  75.0 %"), kInfoColour, 3);
    EXPECT_EQ(bar().value(), 75000);

    struct EndCase {
        const char* name;
        std::int32_t status;
        std::int32_t data;
        const char* banner;
        bool acquiring;
    };
    for (const EndCase& c : {EndCase{"data error", 1, 35, "Data error.", true}, EndCase{"stopped", 8, 0, "Synchronize: Stopped", false}}) {
        SCOPED_TRACE(c.name);
        form.synchronizeFileStatus(3, 100000);
        // Set after the opening because the end reads the flag for itself: the traces tool comes
        // back only if the engine is acquiring at that moment.
        engine.acquiringFlag = c.acquiring;
        clearRecords();
        form.synchronizeFileStatus(c.status, c.data);
        EXPECT_EQ(bannerText(), QString::fromLatin1(c.banner));
        EXPECT_EQ(form.banner().infoLabelColor, kErrorColour);
        EXPECT_FALSE(barShown());
        EXPECT_FALSE(state.downloading);
        EXPECT_EQ(enabled("ID_ViewTraces"), c.acquiring);
        EXPECT_TRUE(harness.bridge.calls.isEmpty());
    }
}

TEST_F(TransferEventsTest, TheEndOfAReplayReturnsADeviceWindowToLiveTraces)
{
    press("ID_ViewTraces", false);
    // Status 4 must change nothing; status 6 is the end of the replay, which presses the tool and
    // turns the live display on again.
    form.plotFileStatus(4, 0);
    EXPECT_FALSE(pressed("ID_ViewTraces"));
    EXPECT_TRUE(engine.calls.isEmpty());
    form.plotFileStatus(6, 0);
    EXPECT_TRUE(pressed("ID_ViewTraces"));
    EXPECT_TRUE(state.enableKeys);
    EXPECT_EQ(engine.calls, QStringList{"transmittingToDisplay=True"});

    clearRecords();
    press("ID_ViewTraces", false);
    // A window on a file has no live traces to return to, so the same status leaves the tool and
    // the engine alone.
    state.isFile = true;
    form.plotFileStatus(6, 0);
    EXPECT_FALSE(pressed("ID_ViewTraces"));
    EXPECT_TRUE(engine.calls.isEmpty());
}

TEST_F(TransferEventsTest, TransferEventsArriveFromTheEngine)
{
    // Each signal carries a different total, so a connection that is absent cannot be hidden by
    // the value the signal before it left.
    emit engine.exportFileStatus(3, 4000);
    EXPECT_EQ(form.transfers().transferTotal(), 4000);
    emit engine.importFileStatus(3, 5000);
    EXPECT_EQ(form.transfers().transferTotal(), 5000);
    emit engine.synchronizeFileStatus(3, 6000);
    EXPECT_EQ(form.transfers().transferTotal(), 6000);
    emit engine.plotFileStatus(6, 0);
    EXPECT_TRUE(pressed("ID_ViewTraces"));
}

}  // namespace
}  // namespace devicewindowtest
