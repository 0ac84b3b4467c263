// The device list window: its layout in twips, the status codes, the clicks on its rows, the row
// commands, "Update list", the pointer colours and the window's own hiding.

#include "manager/fleet/list/LinkLayout.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "platform/sync/PumpUntil.h"
#include "tests/manager/fleet/list/LinkHarness.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using fleet::FormLink;
using fleettest::key;
using fleettest::LinkHarness;
using fleettest::listing;
using namespace std::chrono_literals;

namespace {

// An open instrument carries both bits; a closed one carries only the instrument bit.
constexpr std::uint32_t kOpen = shared::DevicesInfoLink::kFlagInstrument | shared::DevicesInfoLink::kFlagOpen;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// key() gives the full 16-character form that rows are looked up by. The bare eight characters
// match no row, which the status test relies on.
const QString kA = key("QMA/1001");
const QString kB = key("QMA/1002");
const QString kC = key("QMA/1003");

class FormLinkTest : public ::testing::Test {
protected:
    // Three instruments; the open marks as given.
    void listThree(bool openA = false, bool openB = false, bool openC = false)
    {
        // The third field of each entry is the status code: A and C are listed as 2, "Ready", and
        // B as 5, "Acquiring". They take rows 1 to 3, below the header.
        const auto flags = [](bool open) { return open ? kOpen : shared::DevicesInfoLink::kFlagInstrument; };
        h.refresh(listing({{0, "QMA/1001", 2, flags(openA)}, {1, "QMA/1002", 5, flags(openB)}, {2, "QMA/1003", 2, flags(openC)}}));
    }
    QStringList rowTexts(int row)
    {
        QStringList texts;
        for (int col = 0; col < FormLink::kColumns; ++col)
            texts.append(h.text(row, col));
        return texts;
    }
    bool isCentred(int row, int col)
    {
        // The alignment is read from the current cell, so this helper moves the grid's current row
        // and column. A test that checks the position must write to the grid again first.
        h.grid().setRow(row);
        h.grid().setCol(col);
        return h.grid().CellAlignment() == fleet::Grid::CenterCenter;
    }
    // The operator's Close box: what closing a device window does to the list.
    void closeLikeTheShell()
    {
        // Runs while the opener is closing a window. The row loses its mark and shows "Closing",
        // and code 5, "Acquiring", is left pending for 500 ms, which lets a test see whether the
        // list waits for it.
        h.shell.windows.duringClose = [this] {
            h.form().selectSingleRowFromSerial(h.shell.windows.lastKey, 0);
            h.form().setStatus(h.shell.windows.lastKey, 11, QString());
            h.form().setStatusDelay(h.shell.windows.lastKey, 5, 500);
        };
    }
    // Opening marks the row open only when the click says so; the window is bound as the shell binds it.
    void openLikeTheShell()
    {
        h.shell.windows.duringOpen = [this] {
            for (int i = 0; i < 12; ++i) {
                // An indexPlot of -1 marks a free window. The first free one is taken; with all 12
                // in use nothing is bound, and the row then counts as not opened.
                if (h.window(i).members().indexPlot == -1) {
                    h.bind(i, h.shell.windows.lastKey);
                    return;
                }
            }
        };
    }

    LinkHarness h;
};

TEST_F(FormLinkTest, LoadLaysTheWindowOutInTwipsWithItsHeaderRow)
{
    FormLink& form = h.form();
    fleet::LinkLayout& layout = form.layout();
    const int widths[] = {500, 1500, 2100, 2100, 1500, 750, 1300, 650};
    for (int col = 0; col < 8; ++col)
        EXPECT_EQ(h.grid().ColWidth(col), widths[col]) << col;
    EXPECT_EQ(h.grid().ColWidth(8), 660) << "700 at load, 660 once the resize finds every row fits";
    // The nine columns add up to 11100 twips at load, 75 less than the grid. The frame adds 200 on
    // each side of the grid: 200 + 11175 + 200 = 11575.
    EXPECT_EQ(layout.grid().width(), 11175);
    EXPECT_EQ(layout.frame().width(), 11575);
    EXPECT_EQ(layout.window().width(), 12075);
    EXPECT_EQ(form.fixedWidth, 12075);
    EXPECT_EQ(layout.window().height(), 3620);
    EXPECT_EQ(layout.frame().left(), 200);
    EXPECT_EQ(layout.grid().left(), 200);
    EXPECT_EQ(layout.update().width(), 11175);
    // "Close ALL" ends flush with the right edge of the update button, and "Switch State" is
    // centred under it; the tolerance of one twip allows for halving odd widths.
    EXPECT_EQ(layout.selectNone().left() + layout.selectNone().width(), layout.update().left() + layout.update().width());
    EXPECT_NEAR(layout.selectInvert().left() + layout.selectInvert().width() / 2.0,
        layout.update().left() + layout.update().width() / 2.0, 1.0);

    const QStringList headers = {"#", "Zelvark", "Site", "Alias", "Status", "Radio", "Trace View", "Call", "Sel."};
    EXPECT_EQ(h.grid().Rows(), 1);
    EXPECT_EQ(rowTexts(0), headers);
    for (int col = 0; col < FormLink::kColumns; ++col) {
        EXPECT_TRUE(isCentred(0, col)) << col;
        EXPECT_TRUE(h.bold(0, col)) << col;
    }
    // The tag holds the row last coloured under the pointer, and 0, the header, stands for none
    // yet.
    EXPECT_EQ(h.grid().Tag(), QStringLiteral("0"));
    EXPECT_EQ(form.subWindow().windowTitle(), QStringLiteral("Link"));
    EXPECT_FALSE(form.subWindow().isVisible()) << "loaded hidden";
    // The button keeps this text until the first listing arrives, which also shows the window.
    EXPECT_EQ(form.CommandUpdate.text(), QStringLiteral("Wait please..."));
    EXPECT_EQ(form.CommandSelectAll.text(), QStringLiteral("Open ALL"));
    EXPECT_EQ(form.CommandSelectInvert.text(), QStringLiteral("Switch State"));
    EXPECT_EQ(form.CommandSelectNone.text(), QStringLiteral("Close ALL"));
    EXPECT_EQ(form.beepRow, -1);
    EXPECT_TRUE(form.enabledLink);
    for (const char* name : {"CommandUpdate", "CommandSelectAll", "CommandSelectInvert", "CommandSelectNone",
             "MSHFlexGridLink", "FrameLink"})
        EXPECT_NE(form.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(FormLinkTest, ResizingSnapsBackToTheFixedWidthAndTheMinimumHeight)
{
    listThree();
    FormLink& form = h.form();
    fleet::LinkLayout& layout = form.layout();
    ASSERT_TRUE(form.subWindow().isVisible());
    const struct {
        int width;
        int height;
    } sizes[] = {{9000, 3620}, {15000, 3620}, {12075, 2000}, {9000, 1000}};
    for (const auto& size : sizes) {
        // There are 15 twips to a pixel, so 9000 twips are 600 pixels. The sizes try a width too
        // small, one too large, a height too small, and both at once.
        form.subWindow().resize(size.width / 15, size.height / 15);
        QCoreApplication::processEvents();
        EXPECT_EQ(layout.window().width(), 12075) << size.width;
        EXPECT_EQ(layout.window().height(), 3620) << size.height;
    }
    // 805 pixels are exactly the fixed 12075 twips, so only the height changes: 400 pixels give
    // 6000 twips. The frame takes 600 less, 5400, and the grid 1500 less than the frame, 3900.
    form.subWindow().resize(805, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(layout.window().height(), 6000);
    EXPECT_EQ(layout.frame().height(), 5400);
    EXPECT_EQ(layout.grid().height(), 3900);

    form.subWindow().showMaximized();
    // The window leaves the maximised state only after further messages have been handled, so the
    // test pumps them, for 10 seconds at most.
    platform::pumpUntil([&] { return !form.subWindow().isMaximized(); }, 10s);
    EXPECT_FALSE(form.subWindow().isMaximized());
    EXPECT_TRUE(form.subWindow().isVisible());

    EXPECT_EQ(h.grid().ColWidth(8), 660) << "four rows fit";
    fleettest::Listed many[20];
    shared::DevicesInfoLink record{};
    for (std::size_t i = 0; i < 20; ++i)
        many[i] = {i, "QMC/" + std::to_string(2000 + i)};
    record = listing({many[0], many[1], many[2], many[3], many[4], many[5], many[6], many[7], many[8], many[9], many[10],
        many[11], many[12], many[13], many[14], many[15], many[16], many[17], many[18], many[19]});
    // Back to the minimum height before the long listing arrives. At 16 pixels a row, 21 rows need
    // 336 pixels, more than the whole window's 241.
    form.subWindow().resize(805, 3620 / 15);
    QCoreApplication::processEvents();
    h.refresh(record);
    // The last column gives up 240 twips, 16 pixels, so that the scroll bar does not cover it.
    EXPECT_EQ(h.grid().ColWidth(8), 420) << "21 rows do not fit: room for the scroll bar";
}

TEST_F(FormLinkTest, EachStatusCodeWritesItsTextInItsColumn)
{
    listThree();
    struct Case {
        // The code picks the column as well as the text: 4 is the status, 5 the radio and 6 the
        // trace view. The caller's text is used for code -2 alone and must be ignored for the
        // rest.
        std::int32_t code;
        int column;
        const char* text;
        bool bold;
    };
    const Case cases[] = {
        {1, 4, "Error", true}, {2, 4, "Ready", false}, {3, 4, "Open", false}, {4, 4, "Waiting", true},
        {5, 4, "Acquiring", false}, {6, 4, "Saving on Zelvark & file", false}, {7, 4, "Saving on Zelvark", false},
        {8, 4, "Saving on file", false}, {10, 4, "Importing", false}, {11, 4, "Closing", true},
        {13, 6, "Running", false}, {14, 6, "Stopped", false}, {18, 5, "-", false}, {19, 5, "ON", false},
        {20, 5, "OFF", false}, {25, 4, "Synchronizing", true}, {-1, 4, "Unknown", true}, {-2, 4, "caller's text", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        h.form().setStatus(kB, c.code, QStringLiteral("caller's text"));
        EXPECT_EQ(h.text(2, c.column), QString::fromLatin1(c.text));
        EXPECT_EQ(h.bold(2, c.column), c.bold);
        EXPECT_TRUE(isCentred(2, c.column));
        // isCentred has just put the current cell here, so this second write shows that setStatus
        // leaves it there and does not move it elsewhere.
        h.form().setStatus(kB, c.code, QStringLiteral("caller's text"));
        EXPECT_EQ(h.grid().Row(), 2) << "the current cell stays on the written cell";
        EXPECT_EQ(h.grid().Col(), c.column);
    }
    const QStringList before = rowTexts(2);
    // Codes without a text of their own must leave the whole row as it was, not blank a cell or
    // write "Unknown", which belongs to -1.
    for (const std::int32_t code : {0, 9, 12, 15, 16, 17, 21, 22, 23, 24, 26, -3}) {
        h.form().setStatus(kB, code, QStringLiteral("caller's text"));
        EXPECT_EQ(rowTexts(2), before) << code;
    }
    const QStringList first = rowTexts(1);
    h.form().setStatus(key("QMA/9999"), 1, QString());
    h.form().setStatus(QStringLiteral("QMA/1001"), 1, QString());
    EXPECT_EQ(rowTexts(1), first) << "a serial without a row, or not all 16 characters";
}

TEST_F(FormLinkTest, ADelayedStatusTakesTheLastPairAndAPendingStoppedWritesNothing)
{
    listThree();
    h.form().setStatusDelay(kA, 7, 500);
    // There is one timer and one pending pair, so this call replaces the one for A. A's code 7 is
    // lost for good, not written later.
    h.form().setStatusDelay(kC, 8, 500);
    h.advance(499ms);
    EXPECT_EQ(h.text(3, 4), QStringLiteral("Ready"));
    ASSERT_TRUE(h.advance(1ms, [&] { return h.text(3, 4) == QStringLiteral("Saving on file"); }));
    EXPECT_EQ(h.text(1, 4), QStringLiteral("Ready")) << "the first pair was replaced";
    EXPECT_FALSE(h.form().TimerClosed.isActive());

    h.form().setStatus(kA, 13, QString());
    // Written directly, code 14 gives "Stopped". As a delayed status it only lets the timer run
    // out, and the row still reads "Running".
    h.form().setStatusDelay(kA, 14, 300);
    h.advance(300ms);
    ASSERT_TRUE(h.advance(0ms, [&] { return !h.form().TimerClosed.isActive(); }));
    EXPECT_EQ(h.text(1, 6), QStringLiteral("Running"));
}

TEST_F(FormLinkTest, ACallOnAClosedRowBeepsThroughTheBridgeAndMarksTheRowForAMoment)
{
    listThree();
    h.click(1, 7);
    EXPECT_TRUE(h.shell.bridge.calls.contains(QStringLiteral("zelvarkBeep(") + kA + u')')) << h.shell.bridge.calls.join(u'\n').toStdString();
    EXPECT_EQ(h.text(1, 7), QStringLiteral("Beep!"));
    // The second click comes 300 ms after the first and starts the 400 ms anew. If the first
    // period ran on, the marker on row 3 would vanish after 100 ms, and the check at 399 ms would
    // fail.
    h.advance(300ms);
    h.click(3, 7);
    EXPECT_EQ(h.text(1, 7), QString()) << "the marker moves";
    EXPECT_EQ(h.text(3, 7), QStringLiteral("Beep!"));
    h.advance(399ms);
    EXPECT_EQ(h.text(3, 7), QStringLiteral("Beep!"));
    ASSERT_TRUE(h.advance(1ms, [&] { return h.text(3, 7).isEmpty(); }));
    EXPECT_EQ(h.form().beepRow, -1);

    h.shell.bridge.beepResult = -1;
    h.click(2, 7);
    EXPECT_EQ(h.text(2, 7), QString()) << "a failed beep marks nothing";
    // The call column only beeps; on a closed row it must not open the instrument.
    EXPECT_TRUE(h.shell.windows.calls.isEmpty());
}

TEST_F(FormLinkTest, ClicksOnAnOpenRow)
{
    listThree(false, true);
    h.bind(4, kB);
    QMdiSubWindow& device = h.window(4).subWindow();
    struct Case {
        int col;
        bool minimised;
        QStringList windowCalls;
        QStringList openerCalls;
    };
    // On an open row the column decides: 7 beeps through the device window and not through the
    // bridge, 8 closes the window, and the other columns bring it to the front, restoring it first
    // if it is minimised.
    const Case cases[] = {
        {7, false, {QStringLiteral("beep")}, {}},
        {2, true, {QStringLiteral("restore(4)"), QStringLiteral("focus(4)")}, {}},
        {4, false, {QStringLiteral("focus(4)")}, {}},
        {8, false, {}, {QStringLiteral("closeWindow(") + kB + QStringLiteral(", -1, False)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        if (c.minimised)
            device.showMinimized();
        // Cleared after the window has been minimised, so that only what the click itself causes
        // is compared.
        h.shell.windowCalls.clear();
        h.shell.windows.calls.clear();
        h.shell.bridge.calls.clear();
        const QStringList before = rowTexts(2);
        h.click(2, c.col);
        EXPECT_EQ(h.shell.windowCalls, c.windowCalls);
        EXPECT_EQ(h.shell.windows.calls, c.openerCalls);
        EXPECT_FALSE(h.shell.bridge.calls.contains(QStringLiteral("zelvarkBeep(") + kB + u')'));
        // The list does not touch the row itself here, not even for the close click: the opener
        // has no closing step set, and it is that step which would change the texts.
        EXPECT_EQ(rowTexts(2), before);
        EXPECT_FALSE(device.isMinimized());
    }
}

TEST_F(FormLinkTest, AClickOnAClosedRowOpensItsInstrument)
{
    listThree();
    openLikeTheShell();
    QString statusDuringOpen;
    bool boldDuringOpen = false;
    // Keeps the binding step so that the wrapper below can read the row first and then bind the
    // window. This shows that "Waiting" is already written when the opener is called.
    const auto opening = h.shell.windows.duringOpen;
    h.shell.windows.duringOpen = [&] {
        statusDuringOpen = h.text(1, 4);
        boldDuringOpen = h.bold(1, 4);
        opening();
    };
    h.click(1, 3);
    EXPECT_EQ(h.shell.windows.calls, QStringList{QStringLiteral("openWindow(") + kA + QStringLiteral(", False, True)")});
    EXPECT_EQ(statusDuringOpen, QStringLiteral("Waiting"));
    EXPECT_TRUE(boldDuringOpen);
    EXPECT_EQ(h.text(1, 8), QStringLiteral("X"));
    for (int col = 1; col < FormLink::kColumns; ++col)
        EXPECT_EQ(h.color(1, col), kGreen) << col;
    EXPECT_NE(h.color(1, 0), kGreen) << "column 0 is never coloured";
    EXPECT_EQ(h.form().window()->focusWidget(), &h.form().CommandUpdate) << "three instruments listed";

    h.shell.windows.duringOpen = nullptr;
    // The opener now returns 5 and binds no window. The row must end as "Error", without the mark
    // and without the green of an open row.
    h.shell.windows.openResult = 5;
    h.click(3, 2);
    EXPECT_EQ(h.text(3, 4), QStringLiteral("Error"));
    EXPECT_TRUE(h.bold(3, 4));
    EXPECT_EQ(h.text(3, 8), QString());
    EXPECT_EQ(h.color(3, 2), kWhite);
}

TEST_F(FormLinkTest, ARowWithoutSerialOpensNothingAndOneInstrumentKeepsTheFocusOnTheGrid)
{
    shared::DevicesInfoLink record = listing({{0, "QMA/1001"}});
    h.refresh(record);
    h.grid().setFocus();
    h.click(1, 7);
    EXPECT_EQ(h.form().window()->focusWidget(), &h.grid()) << "one instrument: the focus stays";

    // A row whose serial is all zero bytes is still listed but has no key to act on, so clicks to
    // open, call or close must all end without a request.
    record.serial[0].fill('\0');
    h.refresh(record);
    h.shell.bridge.calls.clear();
    const QStringList before = rowTexts(1);
    for (const int col : {2, 7, 8})
        h.click(1, col);
    EXPECT_TRUE(h.shell.windows.calls.isEmpty());
    EXPECT_FALSE(h.shell.bridge.calls.contains(QStringLiteral("zelvarkBeep()")));
    EXPECT_EQ(rowTexts(1), before);
}

TEST_F(FormLinkTest, ClicksDuringAClickOrARefreshAreIgnored)
{
    listThree();
    // This click arrives from inside the opener, while the click on row 1 is still being handled.
    // It must be dropped and not queued, or a second openWindow would be recorded.
    h.shell.windows.duringOpen = [this] { h.click(2, 3); };
    h.click(1, 3);
    EXPECT_EQ(h.shell.windows.calls.size(), 1) << h.shell.windows.calls.join(u'\n').toStdString();

    h.shell.windows.calls.clear();
    h.shell.windows.duringOpen = nullptr;
    // Sets by hand the state in which the list takes no clicks.
    h.form().enabledLink = false;
    h.click(2, 3);
    EXPECT_TRUE(h.shell.windows.calls.isEmpty());
    h.form().enabledLink = true;
}

TEST_F(FormLinkTest, CloseAllClosesTopDownAndShowsEachFinalStatusAtOnce)
{
    listThree(true, true, true);
    // The built keys are those of A, B and C, bound to windows 0 to 2 in row order.
    for (int i = 0; i < 3; ++i)
        h.bind(i, key("QMA/100" + std::to_string(i + 1)));
    closeLikeTheShell();
    h.form().CommandSelectNone.click();
    EXPECT_EQ(h.shell.windows.calls,
        (QStringList{QStringLiteral("closeWindow(") + kA + QStringLiteral(", -1, False)"),
            QStringLiteral("closeWindow(") + kB + QStringLiteral(", -1, False)"),
            QStringLiteral("closeWindow(") + kC + QStringLiteral(", -1, False)")}));
    for (int row = 1; row <= 3; ++row) {
        // No time has passed, yet each row already shows the status that its close left pending
        // for 500 ms. With room for one pending pair, a row not written at once would lose its
        // status to the next close and stay at "Closing".
        EXPECT_EQ(h.text(row, 4), QStringLiteral("Acquiring")) << row;
        EXPECT_EQ(h.text(row, 8), QString()) << row;
    }
    EXPECT_FALSE(h.form().TimerClosed.isActive());

    h.shell.windows.calls.clear();
    // No row is marked open any more, so a second click closes nothing.
    h.form().CommandSelectNone.click();
    EXPECT_TRUE(h.shell.windows.calls.isEmpty());
}

TEST_F(FormLinkTest, SwitchStateClosesTheOpenRowsAndOpensTheOthers)
{
    listThree(true, false, true);
    h.bind(0, kA);
    h.bind(2, kC);
    closeLikeTheShell();
    openLikeTheShell();
    h.form().CommandSelectInvert.click();
    // All closing goes before any opening: rows 1 and 3 first, then row 2, and not simply from top
    // to bottom.
    EXPECT_EQ(h.shell.windows.calls,
        (QStringList{QStringLiteral("closeWindow(") + kA + QStringLiteral(", -1, False)"),
            QStringLiteral("closeWindow(") + kC + QStringLiteral(", -1, False)"),
            QStringLiteral("openWindow(") + kB + QStringLiteral(", False, True)")}));
    EXPECT_EQ(h.text(1, 8), QString());
    EXPECT_EQ(h.text(2, 8), QStringLiteral("X"));
    EXPECT_EQ(h.text(3, 8), QString());
}

// The list shrinks while "Open ALL" handles the messages after its first row.
TEST_F(FormLinkTest, OpenAllVisitsOnlyTheRowsThatAreStillThere)
{
    listThree();
    // The record claims more rows than the grid has, so a loop that went by this count would run
    // past the last row.
    h.record().count = 9;
    h.shell.windows.duringOpen = [this] {
        // Queued, so the refresh does not run inside the opener but when the command handles its
        // messages between two rows. By then rows 2 and 3 are gone and must not be opened.
        QMetaObject::invokeMethod(
            &h.form(), [this] { h.refresh(listing({{0, "QMA/1001"}})); }, Qt::QueuedConnection);
    };
    h.form().CommandSelectAll.click();
    EXPECT_EQ(h.shell.windows.calls, QStringList{QStringLiteral("openWindow(") + kA + QStringLiteral(", False, True)")});
    EXPECT_EQ(h.grid().Rows(), 2);
}

TEST_F(FormLinkTest, UpdateListShowsEveryRowWaitingAndAsksTheBridgeOnce)
{
    shared::DevicesInfoLink record = listing({{0, "QMA/1001", 5, kOpen | shared::DevicesInfoLink::kFlagRadio, 1},
        {1, "QMA/1002", 2, shared::DevicesInfoLink::kFlagInstrument}, {2, "QMA/1003", 5, kOpen}});
    h.refresh(record);
    h.bind(0, kA);
    h.bind(1, kC);
    // Puts a text in the trace view column, so that its clearing by the update can be seen.
    h.form().setStatus(kA, 13, QString());
    h.shell.bridge.calls.clear();
    h.form().CommandUpdate.click();
    EXPECT_EQ(h.form().CommandUpdate.text(), QStringLiteral("Wait please..."));
    // Open rows are treated like closed ones here: they lose their mark and colour although their
    // windows stay open.
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(h.text(row, 4), QStringLiteral("Waiting"));
        EXPECT_TRUE(h.bold(row, 4));
        for (const int col : {5, 6, 8})
            EXPECT_EQ(h.text(row, col), QString()) << col;
        EXPECT_EQ(h.color(row, 3), kWhite);
    }
    EXPECT_TRUE(h.shell.windows.calls.isEmpty()) << "no device window closed";
    EXPECT_EQ(h.shell.bridge.namesOf({QStringLiteral("getListDevices")}), QStringList{QStringLiteral("getListDevices")});

    // The same listing again brings back the marks and the green of A and C, which shows that the
    // update cleared only what the list displayed.
    h.refresh(record);
    EXPECT_EQ(h.form().CommandUpdate.text(), QStringLiteral("Update list"));
    EXPECT_EQ(h.text(1, 8), QStringLiteral("X"));
    EXPECT_EQ(h.text(3, 8), QStringLiteral("X"));
    EXPECT_EQ(h.color(3, 1), kGreen);
}

TEST_F(FormLinkTest, TheRowUnderThePointerTakesItsPointerColour)
{
    listThree(true);
    fleet::Grid& grid = h.grid();
    // In pixels within the grid. At 15 twips to a pixel, x = 200 lies in column 2, yet the whole
    // row is expected to change colour.
    const auto moveTo = [&](int y) { QTest::mouseMove(grid.viewport(), QPoint(200, y)); };
    const auto rowColors = [&](int row) {
        QList<std::uint32_t> colors;
        for (int col = 0; col < FormLink::kColumns; ++col)
            colors.append(h.color(row, col));
        return colors;
    };
    const std::uint32_t fixed = fleet::Grid::kBackColorFixed;
    // Rows are 16 pixels high, so 24 is the middle of row 1 and 40 the middle of row 2.
    moveTo(16 + 8);
    // An open row turns a darker green and a closed one grey, while column 0 keeps the fixed
    // colour. Leaving a row must give it back its own colour, green or white.
    EXPECT_EQ(rowColors(1), (QList<std::uint32_t>{fixed, 0x00C000, 0x00C000, 0x00C000, 0x00C000, 0x00C000, 0x00C000,
                                0x00C000, 0x00C000}));
    EXPECT_EQ(grid.Tag(), QStringLiteral("1"));
    moveTo(32 + 8);
    EXPECT_EQ(h.color(1, 4), kGreen);
    EXPECT_EQ(h.color(2, 4), 0xC0C0C0u);
    EXPECT_EQ(h.color(2, 0), fixed);
    EXPECT_EQ(grid.Tag(), QStringLiteral("2"));
    // 4 lies in the header, and 84 lies below the four rows, which end at 64. Neither place
    // colours a row, but both leave the tag at the last coloured one.
    for (const int y : {4, 64 + 20}) {
        moveTo(y);
        EXPECT_EQ(h.color(1, 4), kGreen) << y;
        EXPECT_EQ(h.color(2, 4), kWhite) << y;
        EXPECT_EQ(h.color(3, 4), kWhite) << y;
        EXPECT_EQ(grid.Tag(), QStringLiteral("2")) << y;
    }
}

TEST_F(FormLinkTest, MinimisingOrTheCloseBoxHidesTheWindowAndReleasesTheLinkTool)
{
    shell::Tool& link = h.shell.main().tool(QStringLiteral("ID_Link"));
    for (const bool minimise : {true, false}) {
        SCOPED_TRACE(minimise);
        // Also shows the window again for the second pass, since the first has left it hidden.
        listThree();
        link.setPressed(true);
        QMdiSubWindow& window = h.form().subWindow();
        ASSERT_TRUE(window.isVisible());
        if (minimise)
            window.showMinimized();
        else
            window.close();
        // Hiding may follow only after further messages, so the test waits for it before reading
        // the tool.
        ASSERT_TRUE(platform::pumpUntil([&] { return !window.isVisible(); }, 10s));
        EXPECT_FALSE(link.isPressed());
        // The minimised state has to be undone as well, or the next listing would bring back only
        // a minimised window.
        EXPECT_FALSE(window.isMinimized());
        EXPECT_NE(h.list.loadedForm(), nullptr) << "hidden, not unloaded";
    }
    listThree();
    EXPECT_TRUE(h.form().subWindow().isVisible()) << "the next listing shows it again";
}

// The place comes from the settings at load; only the program's end stores it, not hiding.
TEST_F(FormLinkTest, ThePlaceIsReadAtLoadAndStoredWhenTheProgramEnds)
{
    // Packed: read by value.
    shell::FormGeometry& place = h.shell.context().settings().linkWindow;
    // The list is wider than the offscreen screen, so it stands at the left edge.
    place.top = 300;
    place.left = 0;
    EXPECT_EQ(h.form().subWindow().pos(), QPoint(0, 20));
    listThree();
    h.form().subWindow().move(40, 60);
    h.form().subWindow().close();
    // The unary plus makes a copy of the value; the check takes its arguments by reference, which
    // cannot be bound to a packed field.
    EXPECT_EQ(+place.top, 300) << "hidden by its close box: nothing stored";
    h.list.unload();
    // The move to 40, 60 pixels is stored in twips: 60 × 15 = 900 for the top and 40 × 15 = 600
    // for the left, although the window was already hidden.
    EXPECT_EQ(+place.top, 900);
    EXPECT_EQ(+place.left, 600);
    EXPECT_EQ(h.list.loadedForm(), nullptr);
}

}  // namespace
