/*
 * Starts the whole shell and checks how the toolbar's buttons look: a picture without text, with
 * the tool's words in the tooltip. The tools are reached through the toolbar's actions, whose
 * object names are the tool keys.
 */
#include "tests/manager/shell/support/ShellHarness.h"
#include "tests/support/ToolButtonPicture.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using shelltest::ShellHarness;

namespace {

class MainToolLooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(harness_.start(), shell::Startup::Outcome::Running);
        // Wide enough to keep the buttons on the bar; a QToolBar short of room moves the rest into
        // its extension popup, where they would not count as visible.
        harness_.main().resize(2000, 700);
    }
    void TearDown() override { harness_.main().close(); }

    ShellHarness harness_;
};

}  // namespace

TEST_F(MainToolLooksTest, EveryButtonOfTheToolbarShowsItsPicture)
{
    shell::MDIFormMain& main = harness_.main();
    int pictures = 0;
    for (QAction* action : main.toolBarTop().actions()) {
        if (action->isSeparator())
            continue;
        shell::Tool& tool = main.tool(action->objectName());
        if (tool.kind() != shell::ToolKind::Button && tool.kind() != shell::ToolKind::StateButton)
            continue;
        SCOPED_TRACE(tool.key().toStdString());
        // A tool may be hidden, disabled or pressed after the start, so each is brought to the
        // same plain state before its picture is judged.
        tool.setVisible(true);
        tool.setEnabled(true);
        tool.setPressed(false);
        auto* button = qobject_cast<QToolButton*>(main.toolBarTop().widgetForAction(action));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isVisible() && !button->size().isEmpty(); }, 30000));
        EXPECT_TRUE(zvtest::showsPictureOnly(*button));
        // A tool without a tooltip of its own falls back on its caption, without the blanks around
        // it.
        EXPECT_EQ(button->toolTip(), tool.toolTip().isEmpty() ? tool.caption().trimmed() : tool.toolTip());
        ++pictures;
    }
    // Keeps the test from passing when the loop skips nearly all actions.
    EXPECT_GE(pictures, 20);
}

// The alert's caption changes with its state; its button tells it by the tooltip.
TEST_F(MainToolLooksTest, TheAlertShowsItsStateByItsTooltip)
{
    shell::MDIFormMain& main = harness_.main();
    QWidget* alert = main.toolBarTop().widgetForAction(&main.tool(QStringLiteral("ID_Alert")).action());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->toolTip(), QStringLiteral("ALERT"));
    main.activeIDAlertButton(true);
    EXPECT_EQ(alert->toolTip(), QStringLiteral("STOP")) << "a tooltip shows no trailing blanks";
    EXPECT_EQ(main.tool(QStringLiteral("ID_Alert")).caption(), QStringLiteral("STOP  "));
}
