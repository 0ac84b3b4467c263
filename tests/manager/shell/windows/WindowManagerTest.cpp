/*
 * Exercises opening, finding and closing device windows against a shell whose neighbours are all
 * fakes. The fixture starts the shell, lists two instruments in the shared device record and
 * empties the bridge's journal, so that a test sees only what its own calls cause. An open goes
 * through a fake window whose result and mid-binding hook the test sets; a close is judged by the
 * journals, the record last sent to the bridge and the configuration read back from its file.
 * Later tests use a real main window to check which child takes the focus when another goes, and
 * the last ones check the rules for looking up a serial.
 */
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/windows/WindowManager.h"
#include "platform/sync/PumpUntil.h"
#include "shared/DevicesInfoLink.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/manager/shell/support/FocusingWindowManager.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using shell::BindingState;
using shelltest::FakeDeviceWindow;
using shelltest::ShellHarness;

namespace {

// Positions of the two instruments in the shared record. They differ from windows 0 and 1, where
// the tests open them, so a mix-up of record position and window index shows.
constexpr std::size_t kQmb123 = 3;
constexpr std::size_t kQmb456 = 7;

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(harness_.start(), shell::Startup::Outcome::Running);
        box().closeMsg();
        harness_.deviceList.rows = {QStringLiteral("QMB123"), QStringLiteral("QMB456")};
        list(kQmb123, "QMB123");
        list(kQmb456, "QMB456");
        record().count = 2;
        // Starting the shell may already have reached the bridge. Clearing both lists last lets a
        // test expect an exact number of records.
        harness_.bridge.calls.clear();
        harness_.bridge.recordsSet.clear();
    }
    void TearDown() override
    {
        box().closeMsg();
        harness_.main().close();
    }

    shared::DevicesInfoLink& record() { return harness_.context().devicesInfoLink(); }
    void list(std::size_t position, const char* serial)
    {
        // The serial is padded with blanks and has no terminating null. The copy doesn't check the
        // length, so the text must not be longer than the field.
        record().flags[position] = shared::DevicesInfoLink::kFlagInstrument;
        record().serial[position].fill(' ');
        std::memcpy(record().serial[position].data(), serial, std::strlen(serial));
    }
    shell::MsgBox& box() { return harness_.context().services().msgBox(); }
    QString boxText() { return box().findChild<QLabel*>(QStringLiteral("LabelMsg"))->text(); }
    // A button counts as visible only while the box itself is on screen, so this is false for a
    // closed box as well as for a note without the button.
    bool boxHasOk()
    {
        for (QPushButton* button : box().findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text() == QStringLiteral("OK"))
                return true;
        }
        return false;
    }
    FakeDeviceWindow& window(int index) { return *harness_.deviceWindows.at(static_cast<std::size_t>(index)); }
    shell::DeviceConfigStore& store() { return harness_.context().deviceConfigs(); }
    // What a binding does with the configuration: the slot of its key, stamped.
    void takeSlotWhenBound(int index, const QString& serial, bool isFile)
    {
        // The hook runs while the window is being bound, which is when the slot has to be taken.
        // It is looked up by path or by serial according to the kind, and its index is left in the
        // window's members, where the close test later expects -1.
        window(index).duringOpen = [this, index, serial, isFile] {
            const qint16 slot = isFile ? store().findFileConfig(serial) : store().findDeviceConfig(serial);
            shell::DeviceControlValues values;
            values.serialNumber = serial;
            store().fillDeviceConfig(slot, values, isFile);
            window(index).members().indexDeviceConfig = slot;
        };
    }
    // Reads the configuration back from its file, so a test sees what a close has really written
    // and not what the store holds in memory. For an instrument the key is the serial; for a
    // recording it is the file name without its folder.
    shell::DeviceConfig storedConfig(const QString& key)
    {
        shell::DeviceConfig config;
        store().readDeviceConfig(config, store().configFilePath(key));
        return config;
    }
    // The last record sent to the bridge, as a struct. The copy is shared, so the next call
    // overwrites what an earlier reference shows. At least one record must have been sent, which
    // the tests assert before they call this, and its bytes must cover the whole struct.
    const shared::DevicesInfoLink& lastRecordSet()
    {
        static shared::DevicesInfoLink copy{};
        const QByteArray bytes = harness_.bridge.recordsSet.last();
        std::memcpy(&copy, bytes.constData(), sizeof(copy));
        return copy;
    }

    // The manager is built from the harness's context, so the harness has to be declared first. It
    // is then also destroyed last.
    ShellHarness harness_;
    shell::WindowManager manager_{harness_.context()};
};

}  // namespace

// Both refusals come before a window or the bridge is touched, and both leave the shell not busy.
// A full house of 12 gives -2 and tells the operator; a negative count gives -3 without a message.
TEST_F(WindowManagerTest, AllWindowsInUseOrABrokenCountOpenNothing)
{
    harness_.globals().openWindowCount = 12;
    EXPECT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), -2);
    EXPECT_TRUE(box().isVisible());
    EXPECT_EQ(boxText(), QStringLiteral("Total window: 12"));
    EXPECT_TRUE(boxHasOk());
    EXPECT_EQ(harness_.globals().openWindowCount, 12);
    EXPECT_TRUE(harness_.windowCalls.isEmpty());
    EXPECT_TRUE(harness_.bridge.calls.isEmpty());
    EXPECT_FALSE(harness_.globals().busy);
    box().closeMsg();

    harness_.globals().openWindowCount = -1;
    EXPECT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), -3);
    EXPECT_FALSE(box().isVisible());
    EXPECT_TRUE(harness_.windowCalls.isEmpty());
    EXPECT_FALSE(harness_.globals().busy);
    // Puts back the true number of open windows before TearDown closes the main window.
    harness_.globals().openWindowCount = 0;
}

TEST_F(WindowManagerTest, AnInstrumentOpensInTheFirstFreeWindowAndIsMarkedOpenForTheBridge)
{
    // Starts at 1 so that the open is seen to add to the count, 1 + 1 = 2, and not to set it.
    record().openCount = 1;
    const int optionsHidden = harness_.options.hides;
    bool noteShownWhileBinding = false;
    // The waiting note is up only during the binding and is gone by the time openWindow returns,
    // so it can be caught only from inside the hook.
    window(0).duringOpen = [&] { noteShownWhileBinding = box().isVisible() && boxText() == QStringLiteral("Please wait ..."); };

    EXPECT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 0);

    EXPECT_TRUE(noteShownWhileBinding);
    EXPECT_EQ(window(0).members().binding, BindingState::Bound);
    EXPECT_TRUE(window(0).subWindow().isVisible());
    EXPECT_TRUE(harness_.windowCalls.contains(
        QStringLiteral("openDevice(0, QMB123, %1)").arg(harness_.context().settings().tracePath.folder)));
    EXPECT_EQ(harness_.globals().openWindowCount, 1);
    EXPECT_EQ(harness_.options.hides, optionsHidden + 1);
    EXPECT_TRUE(harness_.logged(QStringLiteral("Open: QMB123")));
    EXPECT_FALSE(box().isVisible());
    EXPECT_FALSE(harness_.globals().busy);
    ASSERT_EQ(harness_.bridge.recordsSet.size(), 1);
    EXPECT_EQ(harness_.bridge.recordsSet.last().size(), 11144);
    // The unary plus gives EXPECT_EQ a copy of the value, as the macro would otherwise take a
    // reference to the struct's own field.
    EXPECT_EQ(+lastRecordSet().flags[kQmb123], shared::DevicesInfoLink::kFlagInstrument | shared::DevicesInfoLink::kFlagOpen);
    EXPECT_EQ(+lastRecordSet().openCount, 2u);
    EXPECT_EQ(manager_.findWindowBySerial(QStringLiteral("QMB123")), 0);
}

TEST_F(WindowManagerTest, AFailedBindingTellsWhyAndFreesTheWindow)
{
    struct Case {
        bool isFile;
        std::int32_t result;
        std::uint32_t openCountBefore;
        const char* text;
        std::uint32_t openCountAfter;
    };
    // This file must not exist, because the message of the second case ends with the system's own
    // reason for not reading it. The test environment sets the C locale, which fixes the wording.
    const QString path = QStringLiteral("/data/rec1.trc");
    // A failed instrument open takes one off the record's count, 2 to 1, but a count of 0 stays 0
    // and doesn't wrap round to the largest unsigned value. A file has no entry in the record, so
    // its count stays 2.
    for (const Case& c : {Case{false, 5, 2, "Select program 1 on QMB123 to open.", 1},
             Case{true, 42, 2, "File error (#42).\r\n\r\n\"/data/rec1.trc\"\r\ncannot be read: No such file or directory.", 2},
             Case{false, 4, 0, "Error (#4) on QMB123", 0}}) {
        record().openCount = c.openCountBefore;
        // Set beforehand so that the record sent after the failure can be seen to have the flag
        // cleared.
        record().flags[kQmb123] |= shared::DevicesInfoLink::kFlagOpen;
        harness_.bridge.recordsSet.clear();
        window(0).openResult = c.result;

        EXPECT_EQ(manager_.openWindow(c.isFile ? path : QStringLiteral("QMB123"), c.isFile, true), c.result);

        EXPECT_EQ(boxText(), QString::fromLatin1(c.text));
        EXPECT_TRUE(boxHasOk());
        EXPECT_FALSE(window(0).subWindow().isVisible());
        EXPECT_EQ(window(0).members().indexPlot, -1);
        EXPECT_EQ(window(0).members().binding, BindingState::Free);
        EXPECT_EQ(harness_.globals().openWindowCount, 0);
        EXPECT_FALSE(harness_.globals().busy);
        if (c.isFile) {
            // Nothing is sent for a file, as the record lists instruments only.
            EXPECT_TRUE(harness_.bridge.recordsSet.isEmpty());
        } else {
            ASSERT_EQ(harness_.bridge.recordsSet.size(), 1);
            EXPECT_EQ(lastRecordSet().flags[kQmb123] & shared::DevicesInfoLink::kFlagOpen, 0u);
        }
        EXPECT_EQ(+record().openCount, c.openCountAfter);
        box().closeMsg();
    }
}

TEST_F(WindowManagerTest, ASilentFailureLeavesNoMessageAndAnOpenedFileIsRecentFileOne)
{
    window(0).openResult = 4;
    // With the last argument false the result still comes back, but neither the message box nor
    // the status bar shows anything.
    EXPECT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, false), 4);
    EXPECT_FALSE(box().isVisible());
    EXPECT_EQ(harness_.main().statusBarInfo().panel1(), QString());
    EXPECT_FALSE(harness_.globals().busy);

    window(0).openResult = 0;
    harness_.bridge.recordsSet.clear();
    const QString path = QStringLiteral("/data/rec1.trc");
    EXPECT_EQ(manager_.openWindow(path, true, false), 0);
    EXPECT_EQ(harness_.context().settings().recentFiles.value(0), path);
    // A window on a file answers to its own number as its serial, not to the path. That number is
    // also the key by which it is closed.
    EXPECT_EQ(window(0).getSerialNumber(), QStringLiteral("0"));
    EXPECT_TRUE(harness_.logged(QStringLiteral("Open: ") + path));
    EXPECT_TRUE(harness_.bridge.recordsSet.isEmpty());
    EXPECT_FALSE(harness_.globals().busy);
}

// A finished recording that lost its end opens with what it holds; the open's log line says
// what its header gives and what the file holds, and says nothing more of a whole one.
TEST_F(WindowManagerTest, TheOpenOfARecordingCutShortSaysWhatItsHeaderGivesAndWhatItHolds)
{
    QTemporaryDir folder;
    const QString cut = folder.filePath(QStringLiteral("cut.trc"));
    const QString whole = folder.filePath(QStringLiteral("whole.trc"));
    const auto zero = [](std::size_t, std::size_t) { return 0; };
    // 20.25 s at 128 Hz on three channels, the first cut at 60 KB.
    for (const QString& path : {cut, whole})
        ASSERT_TRUE(zvtest::TraceFileBuilder().samples(2592, zero).finished(2592).write(path));
    ASSERT_TRUE(QFile::resize(cut, 60 * 1024));

    window(0).openResult = 0;
    window(1).openResult = 0;
    // The first recording stays open in window 0, so the whole one goes to window 1. Both fakes
    // therefore need a result of 0.
    ASSERT_EQ(manager_.openWindow(cut, true, false), 0);
    ASSERT_EQ(manager_.openWindow(whole, true, false), 0);

    // The header still gives 2592 frames, and 2592 / 128 Hz = 20.25 s. The 2048 frames that are
    // left make 2048 / 128 = 16.0 s.
    EXPECT_TRUE(harness_.logged(QStringLiteral("Open: ") + cut +
        QStringLiteral(": cut short: its header gives 20.25 s (2592 frames), the file holds 16.0 s (2048 frames)")))
        << harness_.logLines().join(u'\n').toStdString();
    // logged() compares the end of a line, so this holds only if nothing follows the path.
    EXPECT_TRUE(harness_.logged(QStringLiteral("Open: ") + whole));
}

// A window that is still binding is already taken, so the nested open goes on to window 1. It
// can't yet be found by its serial, though, and the end of the nested open must not clear the busy
// state of the outer one.
TEST_F(WindowManagerTest, AnOpenArrivingWhileAWindowBindsTakesTheNextWindow)
{
    // These starting values are ones the test would reject, so it fails if the hook never runs.
    int foundDuringBinding = 0;
    std::int32_t nested = -9;
    bool busyAfterNested = false;
    window(0).duringOpen = [&] {
        foundDuringBinding = manager_.findWindowBySerial(QStringLiteral("QMB123"));
        nested = manager_.openWindow(QStringLiteral("QMB456"), false, true);
        busyAfterNested = harness_.globals().busy;
        // Taking the larger of the two keeps a hit from either search. The result is -1 only if
        // the window was found neither before nor after the nested open.
        foundDuringBinding = std::max(foundDuringBinding, manager_.findWindowBySerial(QStringLiteral("QMB123")));
    };

    EXPECT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 0);

    EXPECT_EQ(nested, 0);
    EXPECT_EQ(foundDuringBinding, -1);
    EXPECT_TRUE(busyAfterNested);
    EXPECT_FALSE(harness_.globals().busy);
    EXPECT_EQ(manager_.findWindowBySerial(QStringLiteral("QMB123")), 0);
    EXPECT_EQ(manager_.findWindowBySerial(QStringLiteral("QMB456")), 1);
    EXPECT_EQ(harness_.globals().openWindowCount, 2);
    EXPECT_EQ(harness_.windowCalls.filter(QStringLiteral("openDevice")).size(), 2);
}

// Another window's open, after or during the failed one, neither covers its error with the
// waiting note nor closes it.
TEST_F(WindowManagerTest, AnOpenErrorStaysUntilTheOperatorClosesIt)
{
    // In the first round QMB123 fails and QMB456 then opens in the same window 0. In the second
    // QMB456 is binding in window 0 while QMB123 fails in window 1.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "after");
        box().closeMsg();
        window(0).openResult = 4;
        window(0).duringOpen = {};
        EXPECT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 4);
        ASSERT_EQ(boxText(), QStringLiteral("Error (#4) on QMB123"));
        window(0).openResult = 0;
        std::int32_t failed = 0;
        if (nested) {
            // The first error is closed here, so the text checked at the end can only come from
            // the failure inside the binding.
            box().closeMsg();
            window(1).openResult = 4;
            window(0).duringOpen = [&] { failed = manager_.openWindow(QStringLiteral("QMB123"), false, true); };
        }

        EXPECT_EQ(manager_.openWindow(QStringLiteral("QMB456"), false, true), 0);

        EXPECT_EQ(failed, nested ? 4 : 0);
        EXPECT_TRUE(box().isVisible());
        EXPECT_EQ(boxText(), QStringLiteral("Error (#4) on QMB123"));
        EXPECT_TRUE(boxHasOk());
        // Frees window 0, so that the next round binds in the same windows.
        manager_.closeWindow(QStringLiteral("QMB456"), 0, false);
    }
}

// What waits for the bindings runs once the outermost has ended, from the event loop.
TEST_F(WindowManagerTest, WhatWaitsForTheBindingsRunsWhenTheLastHasEnded)
{
    QObject receiver;
    QStringList ran;
    bool bindingSeen = false;
    // Asked for in the inner binding, while window 0 is still binding around it.
    window(1).duringOpen = [&] { manager_.whenNotBinding(receiver, [&] { ran.append(QStringLiteral("inner")); }); };
    window(0).duringOpen = [&] {
        bindingSeen = manager_.isBinding();
        manager_.openWindow(QStringLiteral("QMB456"), false, true);
        // Posted events are delivered here with the inner binding over and the outer one still
        // running. The waiting call must not run yet.
        QCoreApplication::sendPostedEvents();
        manager_.whenNotBinding(receiver, [&] { ran.append(QStringLiteral("outer")); });
    };

    manager_.openWindow(QStringLiteral("QMB123"), false, true);

    EXPECT_TRUE(bindingSeen);
    EXPECT_FALSE(manager_.isBinding());
    // Even after the outermost binding nothing has run inside openWindow itself. The calls come
    // with the next delivery of posted events, in the order they were asked for.
    EXPECT_TRUE(ran.isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));

    // Nothing binds: at the next turn of the event loop; nothing for a receiver gone by then.
    auto gone = std::make_unique<QObject>();
    manager_.whenNotBinding(*gone, [&] { ran.append(QStringLiteral("gone")); });
    manager_.whenNotBinding(receiver, [&] { ran.append(QStringLiteral("idle")); });
    gone.reset();
    // Still 2, as a call made while nothing binds is posted too and not run on the spot. After the
    // delivery the count is 3 and not 4, since the call for the destroyed receiver is dropped.
    EXPECT_EQ(ran.size(), 2);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran.last(), QStringLiteral("idle"));
    EXPECT_EQ(ran.size(), 3);
}

TEST_F(WindowManagerTest, ClosingAnInstrumentWindowReleasesItInOrder)
{
    takeSlotWhenBound(0, QStringLiteral("QMB123"), false);
    ASSERT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 0);
    // The device list and the alarm dialog write into the windows' own journal, so that one list
    // shows the order of calls across all three.
    harness_.deviceList.journal = &harness_.windowCalls;
    harness_.setAlarm.journal = &harness_.windowCalls;
    // The running download is what brings "aborting(2)" into the journal. Closes with no download
    // don't have it.
    window(0).members().downloading = true;
    window(0).engine.link = 6;
    harness_.windowCalls.clear();
    harness_.bridge.recordsSet.clear();

    EXPECT_TRUE(manager_.closeWindow(QStringLiteral("QMB123"), 0, false));

    // The order is part of what is checked: the window is hidden first, traces and alarm plotting
    // end before the device list hears of the close, and the timers stop just before the final
    // "Close".
    EXPECT_EQ(harness_.windowCalls,
        (QStringList{QStringLiteral("hide(0)"), QStringLiteral("aborting(2)"), QStringLiteral("endPlotTraces"),
            QStringLiteral("endPlotAlarm"), QStringLiteral("selectSingleRowFromSerial(QMB123, 0)"),
            QStringLiteral("setAlarm.hide()"), QStringLiteral("setAlarm.redraw()"), QStringLiteral("setStatus(QMB123, 11)"),
            QStringLiteral("setStatusDelay(QMB123, 7, 500)"), QStringLiteral("selectSingleRowFromSerial(QMB123, 0)"),
            QStringLiteral("stopTimers(0)"), QStringLiteral("Close")}));
    EXPECT_FALSE(harness_.main().tool(QStringLiteral("ID_Win01")).isVisible());
    EXPECT_TRUE(harness_.logged(QStringLiteral("QMB123close")));
    ASSERT_EQ(harness_.bridge.recordsSet.size(), 1);
    EXPECT_EQ(lastRecordSet().flags[kQmb123] & shared::DevicesInfoLink::kFlagOpen, 0u);
    // Read from the file, so the closed state has been written by the time closeWindow returns.
    // The slot taken during the binding is given up as well.
    EXPECT_EQ(+storedConfig(QStringLiteral("QMB123")).block1.open, 0);
    EXPECT_EQ(window(0).members().indexDeviceConfig, -1);
    EXPECT_EQ(window(0).members().indexPlot, -1);
    EXPECT_EQ(window(0).members().binding, BindingState::Free);
    EXPECT_EQ(manager_.findWindowBySerial(QStringLiteral("QMB123")), -1);
}

// A scheduler step or a list update may ask for the close while code that received an event
// waits in a pump, a member waiting for its instrument: that code may hold the window, which
// closes once the wait has returned.
TEST_F(WindowManagerTest, ACloseAskedForInsideAWaitClosesOnceTheWaitHasReturned)
{
    ASSERT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 0);
    bool closeTaken = false;
    std::optional<BindingState> afterInnerClose;
    // Posts a call to the event loop, so that it arrives as an event would and not as a plain
    // nested call.
    const auto queue = [](std::function<void()> call) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
    };
    // The outer call plays the code that received an event. It queues the close and then pumps, so
    // the close is asked for while this code is still on the stack.
    queue([&] {
        bool asked = false;
        queue([&] {
            closeTaken = manager_.closeWindow(QStringLiteral("QMB123"), shell::WindowOpener::kUnloadByCode, false);
            asked = true;
        });
        platform::pumpUntil([&asked] { return asked; }, std::chrono::seconds(30));
        // Read after the pump has returned but before this code has. The window must still be
        // bound here, because the caller may go on using it.
        afterInnerClose = window(0).members().binding;
    });

    // Waits for the outer call to have taken its reading and for the window to be free, which
    // happens only when control is back in the event loop.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return afterInnerClose && window(0).members().binding == BindingState::Free; }, 30000));
    // True means that the close was accepted. At that moment the window was still bound.
    EXPECT_TRUE(closeTaken);
    EXPECT_EQ(*afterInnerClose, BindingState::Bound);
    EXPECT_TRUE(harness_.logged(QStringLiteral("QMB123close")));
}

TEST_F(WindowManagerTest, TheDeviceListStatusAfterCloseFollowsTheLinkStatus)
{
    struct Case {
        std::int32_t link;
        bool onZelvark;
        std::int32_t shown;
    };
    // Link 6 shows as 7, and 2 is shown unchanged. Link 8 depends on onZelvark: 7 when it is set,
    // otherwise 5, the same as for 12, 13 and 14.
    for (const Case& c : {Case{6, false, 7}, Case{8, true, 7}, Case{8, false, 5}, Case{12, false, 5}, Case{13, false, 5},
             Case{14, false, 5}, Case{2, false, 2}}) {
        ASSERT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 0);
        window(0).engine.link = c.link;
        window(0).engine.onZelvark = c.onZelvark;
        harness_.deviceList.calls.clear();
        harness_.windowCalls.clear();
        ASSERT_TRUE(manager_.closeWindow(QStringLiteral("QMB123"), 0, false));
        EXPECT_FALSE(harness_.windowCalls.contains(QStringLiteral("aborting(2)")));
        EXPECT_TRUE(harness_.deviceList.calls.contains(QStringLiteral("setStatusDelay(QMB123, %1, 500)").arg(c.shown)))
            << c.link << " " << c.onZelvark;
    }
}

TEST_F(WindowManagerTest, OnlyTheOperatorsCloseAndShutdownTellTheDeviceList)
{
    // Mode -1 reaches the device list and the alarm dialog; modes 1 and 2 close the window just as
    // well but leave both without a call.
    for (const auto& [mode, told] : {std::pair{-1, true}, std::pair{1, false}, std::pair{2, false}}) {
        ASSERT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 0);
        harness_.deviceList.calls.clear();
        harness_.setAlarm.calls.clear();
        ASSERT_TRUE(manager_.closeWindow(QStringLiteral("QMB123"), mode, false));
        EXPECT_EQ(!harness_.deviceList.calls.isEmpty(), told) << mode;
        EXPECT_EQ(!harness_.setAlarm.calls.isEmpty(), told) << mode;
    }
}

TEST_F(WindowManagerTest, AFileWindowClosesByItsNumberWithoutInstrumentSteps)
{
    // Windows 0 to 2 are occupied, so the recording lands in window 3 and its key becomes "3".
    for (int i : {0, 1, 2})
        harness_.bindWindow(i, QStringLiteral("S%1").arg(i));
    takeSlotWhenBound(3, QStringLiteral("/data/rec3.trc"), true);
    ASSERT_EQ(manager_.openWindow(QStringLiteral("/data/rec3.trc"), true, true), 0);
    ASSERT_EQ(window(3).getSerialNumber(), QStringLiteral("3"));
    // Values unlike the stored ones on purpose. The file keeps site 1 and 128 Hz after the close,
    // so for a recording these two aren't taken from the engine, while for an instrument they are.
    window(3).engine.siteIndex = 9;
    window(3).engine.rate = 1024;
    harness_.deviceList.calls.clear();
    harness_.bridge.recordsSet.clear();

    // The key has to fit the kind of window: "3" as an instrument finds nothing, and "4" as a file
    // names a window that isn't bound. Only the third call closes.
    EXPECT_FALSE(manager_.closeWindow(QStringLiteral("3"), 0, false));
    EXPECT_FALSE(manager_.closeWindow(QStringLiteral("4"), 0, true));
    EXPECT_TRUE(manager_.closeWindow(QStringLiteral("3"), 0, true));

    // A blank stands between number and word here; the line for an instrument has none.
    EXPECT_TRUE(harness_.logged(QStringLiteral("3 close")));
    EXPECT_TRUE(harness_.deviceList.calls.isEmpty());
    EXPECT_TRUE(harness_.bridge.recordsSet.isEmpty());
    const shell::DeviceConfig stored = storedConfig(QStringLiteral("rec3.trc"));
    EXPECT_EQ(+stored.block1.open, 0);
    EXPECT_EQ(+stored.block3.siteNumber, 1);
    EXPECT_EQ(+stored.block3.samplingFrequency, 128);
    EXPECT_EQ(harness_.globals().openWindowCount, 3);
}

TEST_F(WindowManagerTest, TheViewIsStoredWithTheConfiguration)
{
    struct Case {
        bool toDisplay;
        QStringList pressed;
        bool fullScreen;
        bool alarmPane;
        std::int32_t viewFlags;
    };
    const QStringList gridAndSub{QStringLiteral("ID_GridDivision"), QStringLiteral("ID_SubGridDivision")};
    // Display with both grid tools gives 7, and full screen adds 8 to make 15. Rotate alone gives
    // 64, and the tool bar and moving traces together give 48. The alarm pane adds nothing to 64,
    // as it is kept in the record flags.
    for (const Case& c : {Case{true, gridAndSub, false, false, 7}, Case{true, gridAndSub, true, true, 15},
             Case{false, {QStringLiteral("ID_Rotate")}, false, true, 64},
             Case{false, {QStringLiteral("ID_ToolBarUpDown"), QStringLiteral("ID_MovingTraces")}, false, false, 48}}) {
        takeSlotWhenBound(0, QStringLiteral("QMB123"), false);
        ASSERT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 0);
        FakeDeviceWindow& w = window(0);
        w.engine.toDisplay = c.toDisplay;
        w.engine.siteIndex = 2;
        w.engine.sites = 3;
        w.engine.rate = 256;
        w.engine.seconds = 600;
        w.pressedTools = QSet<QString>(c.pressed.begin(), c.pressed.end());
        w.members().isFullScreen = c.fullScreen;
        w.members().enabledWindowAlarm = c.alarmPane;
        w.members().lineHorizontalValue = 0.4f;
        w.members().subGridDivisionY = 5;
        w.subWindow().setGeometry(30, 45, 300, 200);
        // Taken before the close, as the stored place has to be the one the window had while it
        // was open.
        const shell::FormGeometry place = w.geometryTwips();

        ASSERT_TRUE(manager_.closeWindow(QStringLiteral("QMB123"), 0, false));

        const shell::DeviceConfig stored = storedConfig(QStringLiteral("QMB123"));
        EXPECT_EQ(+stored.block3.viewFlags, c.viewFlags);
        EXPECT_EQ((stored.block2.recordFlags & shell::DeviceConfig::kAlarmPane) != 0, c.alarmPane);
        EXPECT_FLOAT_EQ(+stored.block3.splitPosition, 0.4f);
        EXPECT_EQ(+stored.block2.top, +place.top);
        EXPECT_EQ(+stored.block2.left, +place.left);
        EXPECT_EQ(+stored.block2.height, +place.height);
        EXPECT_EQ(+stored.block2.width, +place.width);
        // 0 stands for a window that is neither maximised nor minimised, which is how this one was
        // left.
        EXPECT_EQ(+stored.block2.windowState, 0);
        EXPECT_EQ(+stored.block3.siteNumber, 2);
        EXPECT_EQ(+stored.block3.siteNumberTotal, 3);
        EXPECT_EQ(+stored.block3.samplingFrequency, 256);
        EXPECT_FLOAT_EQ(+stored.block3.duration, 600.0f);
        EXPECT_EQ(+stored.block3.subGridDivisions, 5);
        w.pressedTools.clear();
    }
}

namespace {

// The keys go where the focus is: to the window itself or a widget inside it.
bool holdsTheKeys(const QWidget& window)
{
    // Null when no widget of the application has the focus, in which case nothing holds the keys.
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &window || window.isAncestorOf(focused));
}

}  // namespace

// How a window goes: closed by the operator or the shell, or hidden while bound, as the
// scheduler hides a window whose instrument records.
enum class Goes { Closed, HiddenWhileBound };

class WindowGoingTest : public WindowManagerTest, public ::testing::WithParamInterface<Goes> {
protected:
    void letGo(shell::WindowManager& windows, std::size_t index)
    {
        // The windows in this test are bound as files, so the index written as text is the key to
        // close them. The other way skips the manager: the window is only hidden and stays bound.
        if (GetParam() == Goes::Closed)
            ASSERT_TRUE(windows.closeWindow(QString::number(index), 0, true));
        else
            window(static_cast<int>(index)).hideWindow();
        // The event that hid it has been handled.
        QCoreApplication::processEvents();
    }
};

// As a window manager does when the active window goes: the shown window in front of the others
// becomes active, takes the keys and keeps the maximised layout; with none left, the main
// window's area takes the keys and the status bar names no window.
TEST_P(WindowGoingTest, TheWindowInFrontTakesTheKeysAndTheMaximisedLayout)
{
    shell::WindowManager windows(harness_.context());
    harness_.main().show();
    harness_.main().activateWindow();
    // A widget gets the keyboard focus only in the active window, so the checks on the keys would
    // be meaningless before this.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &harness_.main(); }, 20000));
    QMdiArea& area = harness_.main().mdiArea();
    const auto sub = [this](std::size_t index) -> QMdiSubWindow& { return harness_.deviceWindows.at(index)->subWindow(); };
    // The gaps between the numbers leave free windows in between, which must not be picked as the
    // one in front.
    for (const std::size_t index : {2u, 5u, 8u})
        harness_.bindWindow(static_cast<int>(index), QString::number(index), true);
    // In front, from the top: 2, 5, 8.
    area.setActiveSubWindow(&sub(5));
    area.setActiveSubWindow(&sub(2));
    sub(2).showMaximized();
    ASSERT_TRUE(holdsTheKeys(sub(2)));
    // Set by hand as a marker. It has to survive as long as another window comes forward and be
    // emptied when none is left.
    harness_.main().setStatusWindowText(QStringLiteral("3"));

    letGo(windows, 2);
    EXPECT_EQ(area.activeSubWindow(), &sub(5));
    EXPECT_TRUE(holdsTheKeys(sub(5)));
    EXPECT_TRUE(sub(5).isMaximized());
    EXPECT_EQ(harness_.main().statusBarInfo().panel2(), QStringLiteral("3"));

    // A window going behind the active one changes nothing.
    letGo(windows, 8);
    EXPECT_EQ(area.activeSubWindow(), &sub(5));
    EXPECT_TRUE(holdsTheKeys(sub(5)));
    EXPECT_TRUE(sub(5).isMaximized());

    // The last shown window goes. The area itself takes the keys, so they don't stay with a hidden
    // child.
    letGo(windows, 5);
    EXPECT_EQ(area.activeSubWindow(), nullptr);
    EXPECT_FALSE(holdsTheKeys(sub(5)));
    EXPECT_TRUE(holdsTheKeys(area));
    EXPECT_TRUE(harness_.main().statusBarInfo().panel2().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EitherWay, WindowGoingTest, ::testing::Values(Goes::Closed, Goes::HiddenWhileBound),
    [](const ::testing::TestParamInfo<Goes>& info) { return std::string(info.param == Goes::Closed ? "Closed" : "HiddenWhileBound"); });

// The window that came forward during its binding leaves the front to the window it came over.
TEST_F(WindowManagerTest, AFailedBindingLeavesTheKeysToTheWindowItCameOver)
{
    harness_.main().show();
    harness_.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &harness_.main(); }, 20000));
    harness_.bindWindow(0, QStringLiteral("0"), true);
    // Window 0 is in front before the failing open starts, so it is the one that has to get the
    // keys back.
    harness_.main().mdiArea().setActiveSubWindow(&window(0).subWindow());
    // The window shows and focuses itself while it is still binding, so by the time the result 3
    // arrives it has already taken the front from window 0.
    window(1).duringOpen = [this] {
        window(1).showWindow();
        window(1).focusWindow();
    };
    window(1).openResult = 3;
    // The waiting note takes the focus while it is up.
    shelltest::FocusingWindowManager windowManager(harness_.main());
    EXPECT_EQ(manager_.openWindow(QStringLiteral("/x.trc"), true, false), 3);
    EXPECT_TRUE(window(1).subWindow().isHidden());
    // Changes of focus can arrive after openWindow has returned, so the checks wait until they
    // have settled.
    ASSERT_TRUE(QTest::qWaitFor([&windowManager] { return windowManager.settled(); }, 20000));
    EXPECT_EQ(harness_.main().mdiArea().activeSubWindow(), &window(0).subWindow());
    EXPECT_TRUE(holdsTheKeys(window(0).subWindow()));
}

TEST_F(WindowManagerTest, AnUnknownKeyClosesNothing)
{
    ASSERT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 0);
    harness_.windowCalls.clear();
    harness_.bridge.calls.clear();
    // A serial that no window has, an empty key and the right serial in the wrong case. The last
    // shows that keys are compared case by case.
    for (const char* key : {"QMB999", "", "qmb123"})
        EXPECT_FALSE(manager_.closeWindow(QString::fromLatin1(key), 0, false)) << key;
    EXPECT_TRUE(harness_.windowCalls.isEmpty());
    EXPECT_TRUE(harness_.bridge.calls.isEmpty());
    EXPECT_EQ(harness_.globals().openWindowCount, 1);
    EXPECT_EQ(window(0).members().binding, BindingState::Bound);
}

TEST_F(WindowManagerTest, TheLastCloseResetsTheStateTheSplitAndTheMailTiming)
{
    int clicks = 0;
    // Counts clicks from every tool. It has to stay 0, as the last close sets tools by code and
    // that must not look like the operator pressing them.
    QObject::connect(&harness_.main().toolSet(), &shell::ToolSet::toolClicked, [&] { ++clicks; });
    ASSERT_EQ(manager_.openWindow(QStringLiteral("QMB123"), false, true), 0);
    // Goes to window 1, since QMB123 holds window 0. That is why it is closed with the key "1"
    // below.
    ASSERT_EQ(manager_.openWindow(QStringLiteral("/data/rec.trc"), true, true), 0);
    shell::MDIFormMain& main = harness_.main();
    // From here on everything is set to the opposite of what the last close should leave, so that
    // each reset can be seen.
    main.tool(QStringLiteral("ID_Link")).setEnabled(false);
    main.tool(QStringLiteral("ID_AllWindows")).setEnabled(true);
    main.TimerSendMail.start();
    main.timerSendMailTag = QStringLiteral("0");
    main.countEvents = 4;
    main.countEventsTotal = 9;
    harness_.globals().splitWindow = 1;
    harness_.globals().lastOpenedWindow = 0;

    // The file window is still open, so the mail timer keeps running and the event count stays 4.
    ASSERT_TRUE(manager_.closeWindow(QStringLiteral("QMB123"), 0, false));
    EXPECT_TRUE(main.TimerSendMail.isActive());
    EXPECT_EQ(main.countEvents, 4);

    // No window is left after this one, which is what sets off the reset. The split goes from 1 to
    // -1 and the last opened window from 0 to -2.
    ASSERT_TRUE(manager_.closeWindow(QStringLiteral("1"), 0, true));
    EXPECT_EQ(harness_.context().settings().applicationState, 3);
    EXPECT_TRUE(main.tool(QStringLiteral("ID_Link")).isEnabled());
    EXPECT_FALSE(main.tool(QStringLiteral("ID_AllWindows")).isEnabled());
    EXPECT_FALSE(main.TimerSendMail.isActive());
    EXPECT_TRUE(main.timerSendMailTag.isEmpty());
    EXPECT_EQ(main.countEvents, 0);
    EXPECT_EQ(main.countEventsTotal, 0);
    EXPECT_EQ(harness_.globals().openWindowCount, 0);
    EXPECT_EQ(harness_.globals().splitWindow, -1);
    EXPECT_EQ(harness_.globals().lastOpenedWindow, -2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WindowManagerTest, DeviceListEntriesAreFoundByTheirSerialText)
{
    // Fills the serial field to its end, so there is neither a blank nor a null to stop at. The
    // lookup has to go by the field's width.
    list(9, "ABCDEFGHIJKLMNOP");
    // This entry is padded with nulls in place of blanks and has to be found just the same.
    record().serial[12].fill('\0');
    std::memcpy(record().serial[12].data(), "QMB777", 6);
    record().flags[12] = shared::DevicesInfoLink::kFlagInstrument;
    // A second entry with the same serial but no flags. QMB123 must still lead to position 3.
    record().serial[20] = record().serial[kQmb123];
    record().flags[20] = 0;
    struct Case {
        const char* serial;
        int index;
    };
    // Blanks after the serial don't matter, but one in front does. A part of a serial, such as
    // "QMB12" or the first 15 of 16 letters, matches nothing, and neither does an empty or blank
    // text, although unused entries may look blank.
    for (const Case& c : {Case{"QMB123", 3}, Case{"QMB123   ", 3}, Case{"QMB456", 7}, Case{"ABCDEFGHIJKLMNOP", 9},
             Case{"ABCDEFGHIJKLMNO", -1}, Case{"QMB777", 12}, Case{"QMB12", -1}, Case{" QMB123", -1}, Case{"", -1},
             Case{"   ", -1}}) {
        EXPECT_EQ(manager_.findDeviceLinkIndex(QString::fromLatin1(c.serial)), c.index) << c.serial;
    }
    // An unlisted serial has no entry to mark, so the record isn't sent and its open count stays
    // 0.
    manager_.setDeviceOpenFlag(QStringLiteral("QMB999"), true);
    EXPECT_TRUE(harness_.bridge.recordsSet.isEmpty());
    EXPECT_EQ(+record().openCount, 0u);
}

TEST_F(WindowManagerTest, WindowsAreFoundByExactKeyOnlyWhenBound)
{
    harness_.bindWindow(2, QStringLiteral("S1"));
    // Two windows share the serial S1, and the lower index, 2, is the one found.
    harness_.bindWindow(5, QStringLiteral("S1"));
    harness_.bindWindow(3, QStringLiteral("3"), true);
    // Has a serial but was never bound, so the search for S2 must give -1.
    window(4).serial = QStringLiteral("S2");
    struct Case {
        const char* serial;
        int index;
    };
    // The key must match exactly, so "S1 " with a blank finds nothing here. The search in the
    // device record is more lenient and ignores blanks at the end.
    for (const Case& c : {Case{"S1", 2}, Case{"3", 3}, Case{"S2", -1}, Case{"s1", -1}, Case{"S1 ", -1}, Case{"", -1}})
        EXPECT_EQ(manager_.findWindowBySerial(QString::fromLatin1(c.serial)), c.index) << c.serial;
}
