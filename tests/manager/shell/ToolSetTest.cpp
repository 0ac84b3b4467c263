/*
 * Checks when a tool set emits its signals, using real widgets and simulated mouse and keyboard
 * input. The fixture puts a state button, a combo and a text tool on a toolbar, and one spy per
 * signal counts the notifications. Each test mixes changes made by code with input from the
 * operator and compares the counts after each stage. The spies keep counting through a test, so
 * the expected numbers are running totals.
 */
#include "manager/shell/tools/ToolSet.h"

#include "tests/support/TestApplication.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

using shell::ToolKind;
using shell::ToolSet;

namespace {

class ToolSetTest : public ::testing::Test {
protected:
    ToolSetTest()
    {
        zvtest::TestApplication::instance();
        set_.add(QStringLiteral("ID_State"), ToolKind::StateButton, QStringLiteral("State"));
        set_.add(QStringLiteral("ID_Combo"), ToolKind::Combo, QString());
        set_.add(QStringLiteral("ID_Text"), ToolKind::Text, QString());
        for (const char* key : {"ID_State", "ID_Combo", "ID_Text"})
            bar_->addAction(&set_.tool(QString::fromLatin1(key)).action());
        // Shown so that the tools' widgets can take clicks and keyboard focus.
        window_.show();
    }

    // Members are built in this order and destroyed in reverse: the spies need set_, and set_ and
    // the toolbar need window_. The toolbar is a child of window_, which deletes it.
    QWidget window_;
    QToolBar* bar_ = new QToolBar(&window_);
    ToolSet set_{window_};
    QSignalSpy clicked_{&set_, &ToolSet::toolClicked};
    QSignalSpy comboChanged_{&set_, &ToolSet::comboChanged};
    QSignalSpy textChanged_{&set_, &ToolSet::textChanged};
    QSignalSpy editEnded_{&set_, &ToolSet::editEnded};
};

}  // namespace

// The one rule of the program's tools, for every kind of tool.
TEST_F(ToolSetTest, OperatorClicksNotifyOnceWithTheNewStateWhileCodeNotifiesOnlyWhenAsked)
{
    // The toolbar creates the button for the action, so it has to be looked up before it can be
    // clicked.
    QWidget* button = bar_->widgetForAction(&set_.tool(QStringLiteral("ID_State")).action());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(clicked_.size(), 1);
    EXPECT_EQ(clicked_.at(0).at(0).toString(), QStringLiteral("ID_State"));
    EXPECT_TRUE(set_.tool(QStringLiteral("ID_State")).isPressed());

    shell::Tool& state = set_.tool(QStringLiteral("ID_State"));
    // None of these seven changes asks for a notification, so the count must still be 1
    // afterwards.
    state.setPressed(false);
    state.setCaption(QStringLiteral("Other"));
    state.setEnabled(false);
    state.setEnabled(true);
    state.setVisible(false);
    state.setVisible(true);
    EXPECT_EQ(clicked_.size(), 1);

    // The last argument asks for the notification that a plain setPressed() on the tool does not
    // give.
    set_.setPressed(QStringLiteral("ID_State"), true, true);
    EXPECT_EQ(clicked_.size(), 2);
    EXPECT_TRUE(state.isPressed());
}

TEST_F(ToolSetTest, ComboNotifiesEveryMoveToAnEntryButNotFillingOrEmptying)
{
    // Fills, empties and refills the list, since each of these could move the combo's current
    // index as a side effect.
    set_.setComboEntries(QStringLiteral("ID_Combo"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    set_.setComboEntries(QStringLiteral("ID_Combo"), {});
    set_.setComboEntries(QStringLiteral("ID_Combo"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(comboChanged_.size(), 0);

    // Unlike a button press, choosing an entry from code does notify; the signal's second argument
    // is the new index.
    set_.setComboIndex(QStringLiteral("ID_Combo"), 1);
    ASSERT_EQ(comboChanged_.size(), 1);
    EXPECT_EQ(comboChanged_.at(0).at(1).toInt(), 1);

    QComboBox* combo = set_.tool(QStringLiteral("ID_Combo")).combo();
    combo->setFocus();
    // Moves from entry 1 to entry 2 as the operator would, with the keyboard.
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(comboChanged_.size(), 2);
    EXPECT_EQ(comboChanged_.at(1).at(1).toInt(), 2);
    EXPECT_EQ(clicked_.size(), 0);
}

TEST_F(ToolSetTest, TextNotifiesEveryChangeAndTheEndOfEditingOnlyAfterTheOperatorTyped)
{
    QLineEdit* edit = set_.tool(QStringLiteral("ID_Text")).lineEdit();
    // Text set by code counts as a change but not as typing, so Return right after it must not
    // report the end of editing.
    set_.setText(QStringLiteral("ID_Text"), QStringLiteral("code"));
    EXPECT_EQ(textChanged_.size(), 1);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(editEnded_.size(), 0);

    // Each typed character is one change: 1 from setText() plus 2 gives 3.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(textChanged_.size(), 3);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(editEnded_.size(), 1);
    EXPECT_EQ(set_.tool(QStringLiteral("ID_Text")).text(), QStringLiteral("codeab"));
}
