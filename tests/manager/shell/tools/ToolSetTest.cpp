/*
 * Drives a set of three tools, a state button, a combo box and a text field, through real widgets
 * on a shown tool bar and counts the signals that come out. Each test starts from a fixture with
 * the tools already on the bar, then either sends mouse and key events as an operator would or
 * calls the setters as program code would. Four spies on the set separate the two: clicks, combo
 * moves, text changes and ended edits are counted apart. The last two tests leave the signals
 * aside and check that a tool's state, limits and captions reach the widget behind it.
 */
#include "manager/shell/tools/ToolSet.h"

#include "tests/support/TestApplication.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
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
        // Each tool is known to the bar by its action. Only once that is added does the bar hold a
        // widget which widgetForAction can return and a test can click.
        for (const char* key : {"ID_State", "ID_Combo", "ID_Text"})
            bar_->addAction(&set_.tool(QString::fromLatin1(key)).action());
        window_.show();
    }

    QWidget window_;
    QToolBar* bar_ = new QToolBar(&window_);
    // The set takes the window and the spies take the set, so this order of members has to stay.
    // The spies exist before the constructor body adds the tools, so a signal raised by adding one
    // would be counted as well.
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
    QWidget* button = bar_->widgetForAction(&set_.tool(QStringLiteral("ID_State")).action());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(clicked_.size(), 1);
    EXPECT_EQ(clicked_.at(0).at(0).toString(), QStringLiteral("ID_State"));
    EXPECT_TRUE(set_.tool(QStringLiteral("ID_State")).isPressed());

    shell::Tool& state = set_.tool(QStringLiteral("ID_State"));
    // None of these setters may raise a click. The count stays at the 1 left by the mouse, though
    // the pressed state, caption, enabled state and visibility all change.
    state.setPressed(false);
    state.setCaption(QStringLiteral("Other"));
    state.setEnabled(false);
    state.setEnabled(true);
    state.setVisible(false);
    state.setVisible(true);
    EXPECT_EQ(clicked_.size(), 1);

    // The last argument asks for the notification, so this press by code counts like a click and
    // takes the total from 1 to 2.
    set_.setPressed(QStringLiteral("ID_State"), true, true);
    EXPECT_EQ(clicked_.size(), 2);
    EXPECT_TRUE(state.isPressed());
}

TEST_F(ToolSetTest, ComboNotifiesEveryMoveToAnEntryButNotFillingOrEmptying)
{
    // Filling, emptying and filling again covers a combo that gains its first entries and one that
    // loses them. Neither may look like a choice made.
    set_.setComboEntries(QStringLiteral("ID_Combo"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    set_.setComboEntries(QStringLiteral("ID_Combo"), {});
    set_.setComboEntries(QStringLiteral("ID_Combo"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(comboChanged_.size(), 0);

    // Unlike the button, a combo moved by code does notify. The signal's second argument is the
    // new index.
    set_.setComboIndex(QStringLiteral("ID_Combo"), 1);
    ASSERT_EQ(comboChanged_.size(), 1);
    EXPECT_EQ(comboChanged_.at(0).at(1).toInt(), 1);

    QComboBox* combo = set_.tool(QStringLiteral("ID_Combo")).combo();
    combo->setFocus();
    // One step down from index 1 gives index 2, the last of the three entries, and a second
    // signal.
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(comboChanged_.size(), 2);
    EXPECT_EQ(comboChanged_.at(1).at(1).toInt(), 2);
    EXPECT_EQ(clicked_.size(), 0);
}

TEST_F(ToolSetTest, TextNotifiesEveryChangeAndTheEndOfEditingOnlyAfterTheOperatorTyped)
{
    QLineEdit* edit = set_.tool(QStringLiteral("ID_Text")).lineEdit();
    set_.setText(QStringLiteral("ID_Text"), QStringLiteral("code"));
    EXPECT_EQ(textChanged_.size(), 1);
    edit->setFocus();
    // The text came from code, so Return ends no edit although the field has the focus.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(editEnded_.size(), 0);

    // Two keys give two more changes, 1 + 2 = 3. They also mark the text as typed, so the next
    // Return reports the end of editing.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(textChanged_.size(), 3);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(editEnded_.size(), 1);
    EXPECT_EQ(set_.tool(QStringLiteral("ID_Text")).text(), QStringLiteral("codeab"));
}

// A hidden action reports itself disabled; the tool keeps the state it was given.
TEST_F(ToolSetTest, AHiddenToolKeepsItsEnabledState)
{
    shell::Tool& state = set_.tool(QStringLiteral("ID_State"));
    state.setVisible(false);
    EXPECT_TRUE(state.isEnabled());
    state.setEnabled(false);
    state.setVisible(true);
    EXPECT_FALSE(state.isEnabled());
    EXPECT_FALSE(state.action().isEnabled());
    state.setEnabled(true);
    EXPECT_TRUE(state.action().isEnabled());
}

TEST_F(ToolSetTest, WidthsLimitsCaptionsAndBarsReachTheWidgets)
{
    shell::Tool& text = set_.tool(QStringLiteral("ID_Text"));
    text.setMaxLength(4);
    text.setWidth(60);
    EXPECT_EQ(text.lineEdit()->width(), 60);
    // Six characters meet the limit of 4, so the field keeps "abcd" even though the text comes
    // from code.
    set_.setText(QStringLiteral("ID_Text"), QStringLiteral("abcdef"));
    EXPECT_EQ(text.text(), QStringLiteral("abcd"));
    EXPECT_EQ(text.maxLength(), 4);

    // The combo has no entries yet, but the tool still gives back the text it was handed. Once an
    // entry is chosen, that entry's text takes its place.
    set_.setText(QStringLiteral("ID_Combo"), QStringLiteral("none yet"));
    EXPECT_EQ(set_.tool(QStringLiteral("ID_Combo")).text(), QStringLiteral("none yet"));
    set_.setComboEntries(QStringLiteral("ID_Combo"), {QStringLiteral("a")});
    set_.setComboIndex(QStringLiteral("ID_Combo"), 0);
    EXPECT_EQ(set_.tool(QStringLiteral("ID_Combo")).text(), QStringLiteral("a"));

    shell::Tool& captioned = set_.addWithCaption(QStringLiteral("ID_Captioned"), ToolKind::Combo, QStringLiteral("Rate:"));
    bar_->addAction(&captioned.action());
    // With a caption the bar's widget is a parent holding both the label and the combo. The combo
    // is found inside it by the tool's key, which serves as its object name.
    QWidget* pair = bar_->widgetForAction(&captioned.action());
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->findChild<QComboBox*>(QStringLiteral("ID_Captioned")), captioned.combo());
    captioned.setToolTip(QStringLiteral("tip"));
    EXPECT_EQ(captioned.combo()->toolTip(), QStringLiteral("tip"));
    captioned.setCaption(QStringLiteral("Freq:"));
    EXPECT_EQ(pair->findChild<QLabel*>()->text(), QStringLiteral("Freq:"));

    bar_->setObjectName(QStringLiteral("ToolBarOwn"));
    set_.addToolBar(*bar_);
    EXPECT_EQ(set_.toolBarNames(), QStringList{QStringLiteral("ToolBarOwn")});
    set_.setToolBarVisible(QStringLiteral("ToolBarOwn"), false);
    EXPECT_FALSE(set_.isToolBarVisible(QStringLiteral("ToolBarOwn")));
    EXPECT_TRUE(bar_->isHidden());
}
