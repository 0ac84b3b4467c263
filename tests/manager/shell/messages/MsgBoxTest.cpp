/*
 * Drives a message box through Qt events and checks what the operator sees and which action an
 * answer sets off. The fixture gives the box recording fakes and a remembered place. A test shows
 * the box by setting a type and then a text, answers it by mouse, key or close, and reads the
 * fakes. Type 0 is a note without buttons, type 1 has one button, and types 2 and 3 ask for a
 * confirmation whose OK reaches the fleet or the options. The same box is shown many times within
 * a test, so its state must be right again after closing.
 */
#include "manager/shell/messages/MsgBox.h"

#include "manager/shell/windows/FormGeometry.h"
#include "manager/shell/messages/MessageTable.h"
#include "tests/manager/shell/fakes/windows/FakeMainFrame.h"
#include "tests/manager/shell/fakes/services/RecordingFleet.h"
#include "tests/manager/shell/fakes/dialogs/RecordingOptions.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"
#include "tests/manager/shell/support/RaiseWatch.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using shell::MsgBox;

namespace {

// The remembered place: top 200 px, left 300 px.
constexpr shell::FormGeometry kRemembered{1, 3000, 4500, 2500, 4500, 0};

// True when some pixel of the area is dark, as drawn text is.
bool hasInk(const QImage& picture, const QRect& area)
{
    // QRect's bottom and right are the last row and column inside the area, so both loops include
    // them. The area comes in widget coordinates and is used on the picture directly, which holds
    // while one widget pixel is one picture pixel.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < 96)
                return true;
        }
    }
    return false;
}

// True when the button's frame, at the middle of its left edge, is drawn in the highlight's blue,
// as the button that Return presses is; the others are framed in grey.
bool framedAsDefault(const QImage& picture, const QPushButton& button)
{
    const int y = button.geometry().center().y();
    for (int x = button.x(); x < button.x() + 3; ++x) {
        const QColor colour = picture.pixelColor(x, y);
        // Grey has equal red and blue, so it fails the margin of 40; a pixel with red 48 and blue
        // 140 passes, as 140 is above 88.
        if (colour.blue() > colour.red() + 40)
            return true;
    }
    return false;
}

// Members are built in the order written and destroyed in reverse, so the box, which is handed the
// objects above it, comes last and goes first. GoogleTest makes a new fixture for each test, so no
// recorded call carries over to the next.
class MsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override { messages_.setDefaultLanguage(); }

    // The type has to be set before the text, as msgBx takes only the text and shows the box in
    // the type set last.
    void show(qint32 type, const QString& text)
    {
        box_.setTypeOfMessage(type);
        box_.msgBx(text);
    }

    std::vector<QPushButton*> visibleButtons()
    {
        std::vector<QPushButton*> shown;
        for (QPushButton* button : box_.findChildren<QPushButton*>()) {
            // A child of a hidden window reports itself as not visible, so the list is empty while
            // the box is closed too. An empty list therefore means a note only together with a
            // check that the box is visible.
            if (button->isVisible())
                shown.push_back(button);
        }
        return shown;
    }

    QPushButton* button(const char* name) { return box_.findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Left and top in twips, copied out of the packed record.
    QPoint remembered() const { return QPoint(geometry_.left, geometry_.top); }

    bool portsUntouched() const { return fleet_.calls.empty() && options_.restores == 0; }

    shelltest::RecordingLog log_;
    shell::MessageTable messages_{{"Co", "Prod", 3, 1, 25, "Legal"}, log_};
    shell::FormGeometry geometry_ = kRemembered;
    shelltest::FakeMainFrame mainFrame_;
    shelltest::RecordingFleet fleet_;
    shelltest::RecordingOptions options_;
    MsgBox box_{messages_, geometry_, mainFrame_, fleet_, options_};
};

}  // namespace

TEST_F(MsgBoxTest, NoteStandsCentredOnTheMainWindowAndInTheStatusBar)
{
    show(0, "Please wait ...");

    ASSERT_TRUE(box_.isVisible());
    EXPECT_TRUE(visibleButtons().empty());
    const QPoint centre = box_.geometry().center();
    // The expected centre is 600, 400. One pixel of slack is left because the centre of an even
    // width falls between two pixels and is rounded.
    EXPECT_LE(std::abs(centre.x() - 600), 1);
    EXPECT_LE(std::abs(centre.y() - 400), 1);
    EXPECT_EQ(mainFrame_.statusText, "Please wait ...");
    const QLabel* label = box_.findChild<QLabel*>("LabelMsg");
    EXPECT_EQ(label->text(), "Please wait ...");
    EXPECT_TRUE(box_.rect().contains(label->geometry()));
    EXPECT_TRUE(hasInk(box_.grab().toImage(), label->geometry()));

    box_.closeMsg();

    EXPECT_FALSE(box_.isVisible());
    EXPECT_EQ(mainFrame_.statusText, "");
    EXPECT_GE(mainFrame_.refreshes, 2);
    EXPECT_EQ(remembered(), QPoint(4500, 3000));
}

TEST_F(MsgBoxTest, SingleButtonSaysOkAndOnlyCloses)
{
    const struct {
        const char* how;
        void (*press)(MsgBox&);
    } presses[] = {
        {"click", [](MsgBox& box) { QTest::mouseClick(box.findChild<QPushButton*>("CommandCancel"), Qt::LeftButton); }},
        {"Esc", [](MsgBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.how);
        show(1, "Device not found.");
        const std::vector<QPushButton*> shown = visibleButtons();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front()->text(), "OK");
        EXPECT_LE(std::abs(shown.front()->geometry().center().x() - box_.width() / 2), 1);
        // Twips become pixels at 15 to one: left 4500 / 15 = 300 and top 3000 / 15 = 200.
        EXPECT_EQ(box_.pos(), QPoint(300, 200));

        press.press(box_);

        EXPECT_FALSE(box_.isVisible());
        EXPECT_TRUE(portsUntouched());
    }
}

// As at the first start: the main window is shown and made active just before the box.
TEST_F(MsgBoxTest, EveryBoxComesToTheFrontOverAnActiveWindowAndABoxWithButtonsTakesTheKeys)
{
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    shelltest::RaiseWatch watch(box_);
    for (const qint32 type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        mainWindow.show();
        mainWindow.activateWindow();
        // Activation arrives through the event loop, so it is waited for. The box must start
        // behind a window that is really active, or the checks below would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &mainWindow, 20000);
        // Clears what the watch noted earlier, so that only a raise during the coming show counts.
        watch.reset();
        show(type, "Please change configuration and trace folders.");
        EXPECT_TRUE(watch.raisedSinceShown());
        if (type != 0)
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(&box_), 20000);
        box_.closeMsg();
    }
}

// Return and Enter answer the box with the button that has the focus: the one that takes it at
// the showing (OK where the text asks for it, Cancel where OK would stop acquisition), or the one
// the operator moved it to.
TEST_F(MsgBoxTest, ReturnAnswersWithTheFocusedButton)
{
    const struct {
        qint32 type;
        const char* focus;  // nullptr: as the box shows
        Qt::Key key;
        int stops;
        int restores;
    } cases[] = {
        {1, nullptr, Qt::Key_Return, 0, 0},
        {2, nullptr, Qt::Key_Return, 0, 0},
        {3, nullptr, Qt::Key_Return, 0, 1},
        {3, nullptr, Qt::Key_Enter, 0, 1},
        {2, "CommandOk", Qt::Key_Return, 1, 0},
        {3, "CommandOk", Qt::Key_Enter, 0, 1},
        {3, "CommandCancel", Qt::Key_Enter, 0, 0},
    };
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    for (const auto& pressed : cases) {
        SCOPED_TRACE(testing::Message() << "type " << pressed.type << " focus " << (pressed.focus ? pressed.focus : "-"));
        // The fakes go on counting through the loop, so each case starts from zero.
        fleet_.calls.clear();
        options_.restores = 0;
        mainWindow.show();
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&mainWindow] { return QApplication::activeWindow() == &mainWindow; }, 20000));
        show(pressed.type, "Please change configuration and trace folders.");
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &box_; }, 20000));
        if (pressed.focus)
            button(pressed.focus)->setFocus(Qt::TabFocusReason);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(box_.isAncestorOf(focused));

        // The key goes to the focused button and not to the box, as a real key press would.
        QTest::keyClick(focused, pressed.key);

        EXPECT_FALSE(box_.isVisible());
        EXPECT_EQ(static_cast<int>(fleet_.calls.size()), pressed.stops);
        EXPECT_EQ(options_.restores, pressed.restores);
        box_.closeMsg();
    }
}

// The operator sees which button Return presses: the one the text asks for, or, where OK stops
// acquisition on every device, Cancel.
TEST_F(MsgBoxTest, TheButtonReturnPressesIsFramedAsTheDefault)
{
    const struct {
        qint32 type;
        const char* framed;
        const char* plain;  // nullptr: the only button
    } cases[] = {
        {1, "CommandCancel", nullptr},
        {2, "CommandCancel", "CommandOk"},
        {3, "CommandOk", "CommandCancel"},
    };
    for (const auto& shown : cases) {
        SCOPED_TRACE(shown.type);
        show(shown.type, "Please change configuration and trace folders.");
        const QImage picture = box_.grab().toImage();
        EXPECT_TRUE(framedAsDefault(picture, *button(shown.framed)));
        // The box's own focusWidget is asked, which names the child that takes the keys even when
        // the box is not the active window.
        EXPECT_EQ(box_.focusWidget(), button(shown.framed));
        if (shown.plain) {
            // Both buttons are checked, so a style that framed them alike would fail for types 2
            // and 3.
            EXPECT_FALSE(framedAsDefault(picture, *button(shown.plain)));
        }
        box_.closeMsg();
    }
}

// A box that waits for an answer stands over a window kept on top, as the log window is; a note
// does not, and a box put away no longer does.
TEST_F(MsgBoxTest, ABoxWaitingForAnAnswerStandsOverWindowsKeptOnTop)
{
    for (const qint32 type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        show(type, "Please change configuration and trace folders.");
        ASSERT_NE(box_.windowHandle(), nullptr);
        EXPECT_EQ(box_.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), type != 0);
        box_.closeMsg();
        // The same box is shown again later, so the hint has to be gone after closing, or a
        // following note would inherit it.
        EXPECT_FALSE(box_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
}

TEST_F(MsgBoxTest, ConfirmationLeavesRoomForBothButtons)
{
    // The text is kept shorter than the button row, so the width has to come from the room the two
    // buttons need.
    show(2, "OK");

    EXPECT_GE(box_.width(), 291);
    ASSERT_EQ(visibleButtons().size(), 2u);
    EXPECT_EQ(button("CommandCancel")->text(), "Cancel");
    EXPECT_EQ(button("CommandOk")->text(), "OK");
    EXPECT_LT(button("CommandCancel")->geometry().right(), button("CommandOk")->x());
    EXPECT_TRUE(box_.rect().contains(button("CommandOk")->geometry()));
}

TEST_F(MsgBoxTest, OkRunsTheActionOfTheType)
{
    show(2, "Stop acquisition on all devices?");
    QTest::mouseClick(button("CommandOk"), Qt::LeftButton);

    EXPECT_FALSE(box_.isVisible());
    ASSERT_EQ(fleet_.calls.size(), 1u);
    EXPECT_EQ(fleet_.calls.front(), std::make_pair(QString(), false));
    EXPECT_EQ(options_.restores, 0);

    show(3, "Change the folders?");
    QTest::mouseClick(button("CommandOk"), Qt::LeftButton);

    EXPECT_FALSE(box_.isVisible());
    EXPECT_EQ(options_.restores, 1);
    // Still the one call from type 2 above, so type 3 has not stopped anything.
    EXPECT_EQ(fleet_.calls.size(), 1u);
}

TEST_F(MsgBoxTest, CancelAndTheCloseBoxRunNoAction)
{
    for (const qint32 type : {2, 3}) {
        SCOPED_TRACE(type);
        show(type, "Sure?");
        QTest::mouseClick(button("CommandCancel"), Qt::LeftButton);
        EXPECT_FALSE(box_.isVisible());

        show(type, "Sure?");
        // close returns false because the box refuses the close event and hides itself instead,
        // which keeps it usable for the next showing.
        EXPECT_FALSE(box_.close());
        EXPECT_FALSE(box_.isVisible());
    }
    EXPECT_TRUE(portsUntouched());

    show(1, "Still here");
    EXPECT_TRUE(box_.isVisible());
}

TEST_F(MsgBoxTest, PlaceOfAMovedBoxIsRememberedForTheNext)
{
    show(1, "Move me");
    box_.move(box_.pos() + QPoint(45, 30));
    QTest::mouseClick(button("CommandCancel"), Qt::LeftButton);

    // The move by 45, 30 is kept in twips: left 345 * 15 = 5175 and top 230 * 15 = 3450.
    EXPECT_EQ(remembered(), QPoint((300 + 45) * 15, (200 + 30) * 15));

    show(2, "Here again");
    EXPECT_EQ(box_.pos(), QPoint(345, 230));
    box_.closeMsg();

    // Back to the first place, so that a note saving its moved position would show as a
    // difference.
    geometry_ = kRemembered;
    show(0, "Please wait ...");
    box_.move(box_.pos() + QPoint(10, 10));
    box_.closeMsg();
    EXPECT_EQ(remembered(), QPoint(4500, 3000));
}

TEST_F(MsgBoxTest, UnloadClosesForGood)
{
    show(2, "Bye");

    box_.unloadForShutdown();

    EXPECT_FALSE(box_.isVisible());
    EXPECT_TRUE(portsUntouched());
    // After unloading, the close event is accepted, so close returns true, unlike on a box that is
    // only put away.
    EXPECT_TRUE(box_.close());
}
