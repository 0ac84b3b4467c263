/*
 * Drives the window with the engine's notices, by direct calls or by emitting the engine's
 * signals, and checks what reaches the banner, the log, the toolbar and the window state. Tables
 * pin the wording, colour, seconds and log line of single codes. The later tests replay whole
 * sequences, such as a failed Save followed by a restart, where the outcome depends on the order
 * of the events and on the engine flags the test sets between them. Those flags stand for the
 * engine's present state, which may be ahead of the event being handled.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/window/WindowTimers.h"
#include "plotter/core/PlotterCore.h"

#include <functional>
#include <utility>

namespace devicewindowtest {
namespace {

class EngineNoticesTest : public EventsFixture {};

TEST_F(EngineNoticesTest, ErrorsAreNamedAndLogged)
{
    // The type matters only to some errors: 40 appends it as "#7", and 48 turns it into a
    // command's name. For 48, the types 5, 9 and -1 give "-" instead of a name. The errors 99 and
    // -3 have no name of their own and both fall back to "UNKNOWN MESSAGE".
    const struct {
        std::int32_t error;
        std::int32_t type;
        const char* name;
    } cases[] = {
        {0, 0, "OK"},
        {31, 0, "TIMEOUT"},
        {22, 0, "FT_4"},
        {1, 0, "INVALID_HANDLE"},
        {50, 0, "TRACES NOT FOUND"},
        {40, 7, "DEVICE_NOT_READY: #7"},
        {48, 2, "COMMAND ALREADY ENABLED: START ACQUIRE"},
        {48, 6, "COMMAND ALREADY ENABLED: SAVE"},
        {48, 5, "COMMAND ALREADY ENABLED: -"},
        {48, 9, "COMMAND ALREADY ENABLED: -"},
        {48, -1, "COMMAND ALREADY ENABLED: -"},
        {49, 0, "FILE_NOT_CREATED"},
        {99, 0, "UNKNOWN MESSAGE"},
        {-3, 0, "UNKNOWN MESSAGE"},
    };
    // A banner is put up first because infoError must leave it alone. Its text and its 7 seconds
    // have to survive every row, so an error that wrote to the banner would fail at the first
    // code.
    form.setInfoLabel(QStringLiteral("before"), kInfoColour, 7);
    for (const auto& c : cases) {
        harness.log.lines.clear();
        form.infoError(c.error, c.type);
        EXPECT_EQ(state.errorNumber, c.error);
        EXPECT_EQ(state.errorDescription, QString::fromLatin1(c.name)) << c.error;
        // Error 0 is still stored in the state as "OK" but writes no log line. Any other code
        // writes exactly one, for example "SN1: Error: 31 => TIMEOUT".
        const QStringList expected = c.error == 0
            ? QStringList{}
            : QStringList{QStringLiteral("SN1: Error: %1 => %2").arg(c.error).arg(QString::fromLatin1(c.name))};
        EXPECT_EQ(harness.log.lines, expected);
        EXPECT_EQ(bannerText(), QStringLiteral("before"));
        EXPECT_EQ(form.banner().infoLabelSeconds, 7);
    }
}

// One notice and what it must leave behind. Colour and seconds are compared only where a banner is
// expected, so the false and 0 in rows without one are fillers that nothing checks.
struct MessageCase {
    std::int32_t msg;
    std::int32_t value;
    // A single space is not the same as nullptr: code 0 puts up a blank banner for 1 second, while
    // code 1 puts up none.
    const char* banner;  // nullptr: nothing shown
    bool error;
    std::int32_t seconds;
    const char* log;  // nullptr: no line
};

// Banner and log wording are separate columns because they differ: code 5 shows "Acquiring..." but
// logs "Acquiring", and code 10 logs a text quite unlike its banner. Codes 2, 13, 15 and 16 show a
// banner without logging. Code 17 is the row whose value reaches the text, 3 becoming "(3)". The
// last two rows are codes that must do nothing.
const MessageCase kMessageCases[] = {
    {0, 0, " ", false, 1, nullptr},
    {1, 0, nullptr, false, 0, nullptr},
    {2, 0, "Please wait", false, 20, nullptr},
    {3, 0, "Acquisition failed", true, 10, "SN1: Acquisition failed"},
    {4, 0, "Acquiring not active", true, 2, "SN1: Acquiring not active"},
    {5, 0, "Acquiring...", false, 5, "SN1: Acquiring"},
    {6, 0, "Saving not active", false, 5, "SN1: Saving not active"},
    {7, 0, "Saving on Zelvark...", false, 3, "SN1: Saving on Zelvark"},
    {8, 0, "Saving on file...", false, 3, "SN1: Saving on file"},
    {9, 0, "Acquisition stopped", false, 3, "SN1: Acquisition stopped"},
    {10, 0, "End for expired time", false, 30, "SN1: DESTINATION_PLOTTER: END FOR EXPIRED TIME"},
    {11, 0, "Stopped saving on file", false, 3, "SN1: Stopped saving on file"},
    {12, 0, "Stopped saving on Zelvark", false, 3, "SN1: Stopped saving on Zelvark"},
    {13, 0, "Stopped with error!", true, 20, nullptr},
    {14, 0, "Save failed", true, 10, "SN1: Save failed"},
    {15, 0, "Traces not found", true, 2, nullptr},
    {16, 0, "Synchronizing...", false, 30, nullptr},
    {17, 3, "Incremented file (3)", false, 5, "SN1: Incremented file (3)"},
    {18, 0, nullptr, false, 0, nullptr},
    {-1, 0, nullptr, false, 0, nullptr},
};

TEST_F(EngineNoticesTest, NoticesShowAndLogAsTheirRowSays)
{
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.msg);
        // Each row starts from empty records. Row 1 expects no banner straight after row 0 has
        // shown one, so a leftover text would fail it.
        clearRecords();
        form.message(c.msg, c.value);
        // A null QString compares equal to an empty one, so a row without a banner passes on empty
        // text, while the blank banner of code 0 still needs its one space.
        EXPECT_EQ(bannerText(), c.banner ? QString::fromLatin1(c.banner) : QString());
        if (c.banner) {
            EXPECT_EQ(form.banner().infoLabelColor, c.error ? kErrorColour : kInfoColour);
            EXPECT_EQ(form.banner().infoLabelSeconds, c.seconds);
        }
        EXPECT_EQ(harness.log.lines, c.log ? QStringList{QString::fromLatin1(c.log)} : QStringList{});
    }
}

TEST_F(EngineNoticesTest, NoticesWithoutAConfigurationAreDropped)
{
    // An index of -1 means the window has no configuration. The same table is run again, so the
    // notices that would normally show a banner or write a line are shown to be dropped as well.
    state.indexDeviceConfig = -1;
    for (const MessageCase& c : kMessageCases) {
        clearRecords();
        form.message(c.msg, c.value);
        EXPECT_TRUE(bannerText().isEmpty()) << c.msg;
        EXPECT_TRUE(harness.log.lines.isEmpty()) << c.msg;
    }
}

TEST_F(EngineNoticesTest, AFailedStartShowsTheFailureAndKeepsTheConfiguration)
{
    // The slot is remembered before the failure so that the end of the test can tell that a failed
    // start does not give the configuration up.
    const std::int16_t slot = state.indexDeviceConfig;
    press("ID_Acquire", true);
    // The three signals split the work. The error only names itself in the log, status 1 with 3
    // releases ID_Acquire, and message 3 puts up the red banner and writes the second log line.
    // The expected log therefore depends on the error coming before the message.
    emit engine.infoError(37, 0);
    emit engine.statusChange(1, 3);
    emit engine.message(3, 0);
    EXPECT_FALSE(pressed("ID_Acquire"));
    EXPECT_EQ(bannerText(), QStringLiteral("Acquisition failed"));
    EXPECT_EQ(form.banner().infoLabelColor, kErrorColour);
    EXPECT_EQ(form.banner().infoLabelSeconds, 10);
    EXPECT_EQ(harness.log.lines,
        QStringList({QStringLiteral("SN1: Error: 37 => FAILED_TO_START_ACQUIRE"), QStringLiteral("SN1: Acquisition failed")}));
    EXPECT_EQ(state.indexDeviceConfig, slot);
    EXPECT_EQ(form.deviceConfig().key, QStringLiteral("SN1"));
}

// A Save that failed while the instrument goes on acquiring with nothing recorded leaves the
// window acquiring, Save offered again and the live view as the engine keeps it; a recording
// the instrument goes on making keeps its tools as they are.
TEST_F(EngineNoticesTest, AFailedSaveOffersSavingAgain)
{
    // The engine acquires and transmits in both rows, so only the memory recording decides.
    // Without one, Save is released and the tools are offered again; with one, the tools stay
    // exactly as they were set before the failure.
    const struct {
        const char* name;
        bool recordingIntoMemory;
        bool offered;
    } cases[] = {{"NothingRecorded", false, true}, {"InstrumentRecords", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.acquiringFlag = true;
        engine.transmittingFlag = true;
        engine.savingOnZelvarkFlag = c.recordingIntoMemory;
        form.setPressedQuietly(QStringLiteral("ID_Save"), true);
        // The tools are disabled beforehand so that finding them enabled afterwards proves the
        // failure's handling did it, and finding them disabled proves it kept away.
        for (const char* key : {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"})
            tool(key).setEnabled(false);
        emit engine.infoError(49, 0);
        emit engine.message(14, 0);
        // Released and offered go together: a Save still pressed after the failure means that the
        // instrument's recording is running and the four tools below must stay locked.
        EXPECT_EQ(pressed("ID_Save"), !c.offered);
        for (const char* key : {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"})
            EXPECT_EQ(enabled(key), c.offered) << key;
        if (c.offered) {
            EXPECT_TRUE(pressed("ID_ViewTraces"));
        }
        EXPECT_TRUE(harness.log.lines.contains(QStringLiteral("SN1: Error: 49 => FILE_NOT_CREATED")));
    }
}

// A failed Save whose memory recording the engine ends by stopping and starting the acquisition
// again: however far the engine has run ahead of the events the window is handling, the window
// ends acquiring with its live view and Save released and offered.
TEST_F(EngineNoticesTest, AFailedSaveUndoneByARestartOffersSavingAgainWhateverTheEngineRanAhead)
{
    // The three engine signals take different meanings from the same numbers, so each event
    // carries the signal it goes out on: status 14 and message 14 are both in the list and are not
    // the same event.
    enum class Kind { Status, Message, Error };
    const struct {
        Kind kind;
        std::int32_t code;
        std::int32_t value;
    } events[] = {
        {Kind::Status, 7, 0}, {Kind::Message, 14, 0}, {Kind::Error, 49, 0},
        // The engine stops before it posts these,
        {Kind::Status, 14, 0}, {Kind::Status, 2, 0}, {Kind::Message, 9, 0}, {Kind::Status, 4, 0}, {Kind::Status, 5, 0},
        // and acquires again before it posts these.
        {Kind::Status, 5, 0}, {Kind::Message, 5, 0}, {Kind::Status, 13, 1},
    };
    // These two are indices into events and mark where its comments divide it: 0 to 2 are posted
    // before the engine stops, 3 to 7 before it acquires again. An event added or moved in the
    // list needs both checked again.
    constexpr std::size_t kLastBeforeStop = 2;
    constexpr std::size_t kLastBeforeRestart = 7;
    const auto emitEvent = [this](Kind kind, std::int32_t code, std::int32_t value) {
        if (kind == Kind::Status)
            emit engine.statusChange(code, value);
        else if (kind == Kind::Message)
            emit engine.message(code, value);
        else
            emit engine.infoError(code, value);
    };
    // The window sees the engine stopped from event stopSeen on, and acquiring again from
    // restartSeen on; neither is seen later than the engine posts what follows it.
    for (std::size_t stopSeen = 0; stopSeen <= kLastBeforeStop + 1; ++stopSeen) {
        // Starting at stopSeen keeps the restart from being seen before the stop. With stopSeen
        // from 0 to 3 and restartSeen up to 8 this makes 9 + 8 + 7 + 6 = 30 passes.
        for (std::size_t restartSeen = stopSeen; restartSeen <= kLastBeforeRestart + 1; ++restartSeen) {
            SCOPED_TRACE(testing::Message() << "stop seen at " << stopSeen << ", restart at " << restartSeen);
            // Flags and buttons are set anew in each pass, since the pass before has ended with
            // the recording flag cleared and Save released.
            engine.acquiringFlag = true;
            engine.transmittingFlag = true;
            engine.savingOnZelvarkFlag = true;
            press("ID_Acquire", true);
            press("ID_ViewTraces", true);
            press("ID_Save", true);
            for (const char* key : {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"})
                tool(key).setEnabled(false);
            for (std::size_t i = 0; i < std::size(events); ++i) {
                // The stop has to be applied before the restart. When both fall on the same event
                // the window finds the engine acquiring all along, and only the ended memory
                // recording shows that something happened. The other order would leave the engine
                // stopped for the rest of the pass.
                if (i == stopSeen) {
                    engine.acquiringFlag = false;
                    engine.savingOnZelvarkFlag = false;
                }
                if (i == restartSeen)
                    engine.acquiringFlag = true;
                emitEvent(events[i].kind, events[i].code, events[i].value);
            }
            for (const char* key : {"ID_Save", "ID_SaveOnFile", "ID_SaveOnZelvark"})
                EXPECT_FALSE(pressed(key)) << key;
            EXPECT_TRUE(enabled("ID_Save"));
            EXPECT_TRUE(pressed("ID_ViewTraces"));
            EXPECT_TRUE(pressed("ID_Acquire"));
        }
    }
}

// A recording whose file cannot be written fails its Save, and the engine ends the memory
// recording that Save began by stopping and starting the acquisition again: the failure stays on
// the banner in red for its whole time while the restart's states go to the log alone. A later
// failure, or what the operator does next, is shown as usual.
TEST_F(EngineNoticesTest, AFailedSavesBannerOutlastsTheRestartThatEndsItsMemoryRecording)
{
    // The order is that of a restart after a failed Save. Message 14 puts up the failure, and then
    // status 2, message 9 and message 5 follow, each of which would put up a banner of its own at
    // any other time.
    const auto failAndRestart = [this] {
        emit engine.log(QStringLiteral("Save failed: the recording file cannot be written"), 0);
        emit engine.message(14, 0);
        emit engine.statusChange(5, 1);
        for (const auto& [code, value] : {std::pair{14, 0}, std::pair{2, 0}})
            emit engine.statusChange(code, value);
        emit engine.message(9, 0);
        for (const auto& [code, value] : {std::pair{4, 0}, std::pair{5, 0}})
            emit engine.statusChange(code, value);
        emit engine.message(5, 0);
        emit engine.statusChange(13, 1);
    };
    // Each row says what happens after the restart and which banner must then stand. The first
    // shows the failure holding with its full 10 seconds, the second a new failure replacing it,
    // the last two the operator's action ending its hold.
    const struct {
        const char* name;
        std::function<void()> after;
        const char* banner;
        std::int32_t colour;
        std::int32_t seconds;
    } cases[] = {
        {"RestartAlone", [] {}, "Save failed", kErrorColour, 10},
        {"RestartFails", [this] { emit engine.message(3, 0); }, "Acquisition failed", kErrorColour, 10},
        {"OperatorsExportChoice", [this] { form.tools().setPressed(QStringLiteral("ID_ExpFile"), true, true); },
            "Export file: Enabled", kInfoColour, 3},
        {"EngineAfterTheOperator",
            [this] {
                form.tools().setPressed(QStringLiteral("ID_ExpFile"), true, true);
                // The same message was kept off the banner during the restart. Now that the
                // operator's choice has replaced the failure, it shows again with its usual 5
                // seconds.
                emit engine.message(5, 0);
            },
            "Acquiring...", kInfoColour, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.acquiringFlag = true;
        engine.transmittingFlag = true;
        clearRecords();
        failAndRestart();
        c.after();
        EXPECT_EQ(bannerText(), QString::fromLatin1(c.banner));
        EXPECT_EQ(form.banner().infoLabelColor, c.colour);
        EXPECT_EQ(form.banner().infoLabelSeconds, c.seconds);
        // The right text alone could belong to a hidden label, so the label must also be visible
        // and its timer running; otherwise the failure would not be seen or would never go away.
        EXPECT_TRUE(form.plotter().LabelVisible(form.banner().infoLabelIndex));
        EXPECT_TRUE(form.timers().TimerInfoLabel.isActive());
        // What the banner holds back still has to be found in the log, so the stop and the new
        // start are looked up there next to the failure.
        for (const char* line : {"SN1: Save failed", "SN1: Acquisition stopped", "SN1: Acquiring"})
            EXPECT_TRUE(harness.log.lines.contains(QString::fromLatin1(line))) << line;
        // Its time out, the banner goes and none of what it outlasted comes back.
        form.banner().timerInfoLabelTick();
        EXPECT_FALSE(form.plotter().LabelVisible(form.banner().infoLabelIndex));
        // The cases share one window, so the export button is released here for the next case to
        // press it anew.
        form.setPressedQuietly(QStringLiteral("ID_ExpFile"), false);
    }
}

TEST_F(EngineNoticesTest, EngineLogLinesAndTheLoopLength)
{
    emit engine.log(QStringLiteral("x"), 0);
    EXPECT_EQ(harness.log.lines, QStringList{QStringLiteral("SN1: x")});
    harness.log.lines.clear();
    // A file window's key is its number; an instrument's comes padded to the record's width.
    for (const auto& [key, line] : {std::pair{"3", "3: Open file"}, std::pair{"SN1             ", "SN1             Open file"}}) {
        // The key "3" is joined to the text with a colon and a space, while the padded key runs
        // straight into it, its blanks being the gap.
        state.windowKey = QString::fromLatin1(key);
        emit engine.log(QStringLiteral("Open file"), 0);
        EXPECT_EQ(harness.log.lines.last(), QString::fromLatin1(line));
    }
    state.windowKey = QStringLiteral("SN1");
    harness.log.lines.clear();
    // The second argument decides: the same text with 0 was logged above, with 1 it leaves no
    // line. Neither does a debugEvent.
    emit engine.log(QStringLiteral("x"), 1);
    emit engine.debugEvent(1, 2);
    EXPECT_TRUE(harness.log.lines.isEmpty());

    // A duration of 0 makes the window run free, which ID_Duration shows as " Free". The loop
    // length then arrives in seconds: 9000 is 2 h 30 min, hence the caption "02:30:00.0".
    form.setDuration(0);
    emit engine.durationLoop(9000);
    EXPECT_EQ(state.freeTimeLoop, 9000);
    EXPECT_EQ(tool("ID_TimeLoop").caption(), QStringLiteral("Loop: 02:30:00.0"));
    EXPECT_TRUE(tool("ID_TimeLoop").isVisible());
    EXPECT_TRUE(state.isFreeTimeLoop);
    EXPECT_EQ(tool("ID_Duration").text(), QStringLiteral(" Free"));
}

}  // namespace
}  // namespace devicewindowtest
