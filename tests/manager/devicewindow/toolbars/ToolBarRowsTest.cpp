#include "manager/devicewindow/toolbars/ToolBarRows.h"

#include "manager/devicewindow/toolbars/DeviceToolbars.h"
#include "tests/support/TestApplication.h"

#include <QLayout>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The device window's bars around a central part, shown at a size where the rows apart fit.
class ToolBarRowsTest : public ::testing::Test {
protected:
    ToolBarRowsTest()
    {
        zvtest::TestApplication::instance();
        window_.setCentralWidget(new QWidget);
        window_.resize(900, 500);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    QToolBar& bar(const char* name) { return toolbars_.toolBar(QString::fromLatin1(name)); }
    // The layout takes a new arrangement when it next lays out.
    void laidOut() { window_.layout()->activate(); }

    QMainWindow window_;
    devicewindow::DeviceToolbars toolbars_{window_};
};

TEST_F(ToolBarRowsTest, OneRowGivesTheCentralPartTheHeightOfTheOtherRowsAndApartTakesItBack)
{
    devicewindow::ToolBarRows& rows = toolbars_.rows();
    laidOut();
    const int centralApart = window_.centralWidget()->height();
    ASSERT_LT(bar("ToolBarTop2").y(), bar("ToolBarTop3").y());
    ASSERT_LT(bar("ToolBarTop3").y(), bar("ToolBarTop").y());
    EXPECT_EQ(rows.centralHeightApart(), centralApart);

    rows.setOneRow(true);
    laidOut();
    EXPECT_TRUE(rows.inOneRow());
    EXPECT_EQ(bar("ToolBarTop3").y(), bar("ToolBarTop2").y());
    EXPECT_EQ(bar("ToolBarTop").y(), bar("ToolBarTop2").y());
    EXPECT_LT(bar("ToolBarTop2").x(), bar("ToolBarTop3").x());
    EXPECT_GT(window_.centralWidget()->height(), centralApart);
    // The same judge whichever way the rows stand.
    EXPECT_EQ(rows.centralHeightApart(), centralApart);

    rows.setOneRow(false);
    laidOut();
    EXPECT_FALSE(rows.inOneRow());
    EXPECT_LT(bar("ToolBarTop2").y(), bar("ToolBarTop3").y());
    EXPECT_LT(bar("ToolBarTop3").y(), bar("ToolBarTop").y());
    EXPECT_EQ(window_.centralWidget()->height(), centralApart);
}

// Folded by the window's own tool, the extra rows take no height apart either.
TEST_F(ToolBarRowsTest, HiddenRowsAreNotCounted)
{
    toolbars_.set().setToolBarVisible(QStringLiteral("ToolBarTop2"), false);
    toolbars_.set().setToolBarVisible(QStringLiteral("ToolBarTop3"), false);
    laidOut();
    EXPECT_EQ(toolbars_.rows().centralHeightApart(), window_.centralWidget()->height());
}

}  // namespace
