#include "tests/manager/devicewindow/support/PanesFixture.h"

#include "manager/devicewindow/panes/ChannelNames.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/widget/PlotterWidget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

using devicewindow::ChannelNames;

TEST(ChannelNamesRuleTest, EveryNthNameFromTheFirstThatLiesWhollyOnThePane)
{
    struct Case {
        const char* what;
        std::vector<int> centres;
        int extent, begin, end;
        std::vector<bool> shown;
    };
    // Twelve bands of 7 pixels: a 15-pixel name needs three bands, and the first one's name
    // would stick out above the pane.
    std::vector<int> twelve;
    for (int k = 0; k < 12; ++k)
        twelve.push_back(4 + 7 * k);
    const Case cases[] = {
        {"room for every name", {10, 30, 50}, 14, 0, 60, {true, true, true}},
        {"names exactly a name and a pixel apart", {10, 25, 40}, 14, 0, 60, {true, true, true}},
        {"names that would touch", {10, 24, 38}, 14, 0, 60, {true, false, true}},
        {"twelve narrow bands", twelve, 15, 0, 84,
            {false, true, false, false, true, false, false, true, false, false, true, false}},
        {"bands counted from the bottom", {50, 30, 10}, 14, 0, 60, {true, true, true}},
        {"a pane shorter than a name", {5}, 14, 0, 10, {false}},
        {"no trace", {}, 14, 0, 60, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChannelNames::shownNames(c.centres, c.extent, c.begin, c.end), c.shown);
    }
}

// A window on an instrument of twelve channels, each visible.
class ChannelNamesTest : public PanesFixture {
protected:
    ChannelNamesTest()
    {
        engine.channelCount = 12;
        engine.kinds.resize(12);
        std::iota(engine.kinds.begin(), engine.kinds.end(), 0);
        engine.kind = 63;
        form.state().rotateEnabled = true;
        placeWindow(800, 600);
        buildTraces();
    }

    // The plotter's trace pane is height pixels high, the alarm pane below it. The split is set
    // again once the toolbars have taken the rows the new height gives them.
    void setPaneHeight(int height)
    {
        form.setEnabledWindowAlarm(true);
        for (int attempt = 0; attempt < 3 && form.frame().PlotterTraces().height() != height; ++attempt) {
            float split = static_cast<float>(height * 15 + 100) / static_cast<float>(form.frame().scaleHeight());
            form.setLineHorizontalValue(split);
            QCoreApplication::processEvents();
        }
        settle();
        ASSERT_EQ(form.frame().PlotterTraces().height(), height);
    }

    // The traces at their bands and the names drawn where they stand.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return plotter.animSteps() == 0; }));
        form.frame().PlotterTraces().grab();
    }

    std::vector<std::int16_t> drawnNames() const
    {
        std::vector<std::int16_t> drawn;
        for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
            if (plotter.TraceVisible(i) && plotter.TraceLabelOpacity(i) > 0)
                drawn.push_back(i);
        }
        return drawn;
    }

    // Where a trace stands among the visible ones.
    int visiblePosition(std::int16_t trace) const
    {
        int position = 0;
        for (std::int16_t i = 0; i < trace; ++i)
            position += plotter.TraceVisible(i) ? 1 : 0;
        return position;
    }

    QRect nameRect(std::int16_t trace) const { return plotter.traceLabels()[static_cast<std::size_t>(trace)]->rects()[0]; }

    // Drawn names lie wholly on the pane, none over another, at an even step; all of them where
    // the bands are at least allShownFrom pixels wide.
    void expectNamesApart(int allShownFrom)
    {
        const std::vector<std::int16_t> drawn = drawnNames();
        ASSERT_FALSE(drawn.empty());
        const QRect pane = plotter.controlRect();
        for (std::size_t a = 0; a < drawn.size(); ++a) {
            SCOPED_TRACE(plotter.TraceLabelText(drawn[a]).toStdString());
            EXPECT_TRUE(pane.contains(nameRect(drawn[a])));
            for (std::size_t b = a + 1; b < drawn.size(); ++b)
                EXPECT_FALSE(nameRect(drawn[a]).intersects(nameRect(drawn[b]))) << plotter.TraceLabelText(drawn[b]).toStdString();
            if (a >= 2) {
                EXPECT_EQ(visiblePosition(drawn[a]) - visiblePosition(drawn[a - 1]),
                    visiblePosition(drawn[1]) - visiblePosition(drawn[0]));
            }
        }
        const int visible = plotter.NumTracesVisible();
        const int band = (plotter.Vertical() ? plotter.TraceRectWidth() : plotter.TraceRectHeight()) / visible;
        if (band >= allShownFrom) {
            EXPECT_EQ(drawn.size(), static_cast<std::size_t>(visible));
        }
    }
};

TEST_F(ChannelNamesTest, NoNameIsDrawnOverAnotherOrCutWhateverThePanesHeight)
{
    const int line = plotter.traceLabels()[0]->textHeight();
    for (const int height : {60, 90, 130, 200, 12 * (line + 4)}) {
        SCOPED_TRACE(height);
        setPaneHeight(height);
        expectNamesApart(line + 2);
    }
}

TEST_F(ChannelNamesTest, RotatedTheNamesAlongTheBottomStandApartToo)
{
    form.tools().setPressed(QStringLiteral("ID_Rotate"), true);
    form.setRotate(true);
    ASSERT_TRUE(plotter.Vertical());
    const int line = plotter.traceLabels()[0]->textWidth();
    for (const int width : {200, 12 * (line + 4) + 80}) {
        SCOPED_TRACE(width);
        form.subWindow().resize(width, form.subWindow().height());
        form.resize();
        settle();
        expectNamesApart(line + 2);
    }
}

TEST_F(ChannelNamesTest, AChannelShownOrHiddenTakesTheRuleAgain)
{
    setPaneHeight(90);
    const std::size_t thinned = drawnNames().size();
    ASSERT_LT(thinned, 12U);
    struct Channel {
        const char* tool;
        std::int32_t kind;
    };
    for (const Channel channel : {Channel{"ID_North_Low", 3}, Channel{"ID_East_Low", 4}, Channel{"ID_Up_Low", 5},
             Channel{"ID_X", 6}, Channel{"ID_Y", 7}, Channel{"ID_Z", 8}}) {
        form.tools().setPressed(QString::fromLatin1(channel.tool), false);
        form.setIDChannel(QString::fromLatin1(channel.tool), channel.kind);
    }
    ASSERT_EQ(plotter.NumTracesVisible(), 6);
    form.gainMoving();
    settle();
    expectNamesApart(plotter.traceLabels()[0]->textHeight() + 2);
}

// The full name of a channel whose name is not drawn is there for the pointer beside its trace.
TEST_F(ChannelNamesTest, PointingBesideATraceTellsItsFullName)
{
    setPaneHeight(90);
    form.subWindow().show();
    std::int16_t hidden = -1;
    for (std::int16_t i = 0; i < plotter.NumTraces() && hidden < 0; ++i)
        hidden = plotter.TraceLabelOpacity(i) == 0 ? i : std::int16_t{-1};
    ASSERT_GE(hidden, 0);
    const int baseline = static_cast<int>(std::lround(plotter.offsetToPixelY(plotter.TraceBaselinePosition(hidden))));
    QWidget& widget = form.frame().PlotterTraces();
    const QPoint beside(plotter.TraceRectLeft() / 2, baseline);
    QHelpEvent help(QEvent::ToolTip, beside, widget.mapToGlobal(beside));
    QApplication::sendEvent(&widget, &help);
    EXPECT_EQ(QToolTip::text(), plotter.TraceLabelText(hidden));

    const QPoint onTraces(plotter.TraceRectLeft() + 20, baseline);
    QHelpEvent overTraces(QEvent::ToolTip, onTraces, widget.mapToGlobal(onTraces));
    QApplication::sendEvent(&widget, &overTraces);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

// The way back from full screen stands clear of the names: what the window shows where a name
// is drawn is what the plotter drew there.
TEST_F(ChannelNamesTest, TheWayBackFromFullScreenLeavesEveryNameInSight)
{
    form.subWindow().show();
    form.fullScreen(true);
    setPaneHeight(12 * (plotter.traceLabels()[0]->textHeight() + 6));
    QToolButton& button = form.frame().CommandNormalSize();
    ASSERT_TRUE(button.isVisible());
    QWidget& widget = form.frame().PlotterTraces();
    // Both stand on the window's surface.
    const QRect buttonOnPlotter = button.geometry().translated(-widget.pos());
    const QImage drawn = widget.grab().toImage();
    const QImage shown = form.frame().surface().grab(widget.geometry()).toImage();
    ASSERT_EQ(drawn.size(), shown.size());
    ASSERT_EQ(drawnNames().size(), 12U);
    for (const std::int16_t i : drawnNames()) {
        SCOPED_TRACE(plotter.TraceLabelText(i).toStdString());
        const QRect name = nameRect(i);
        EXPECT_FALSE(name.intersects(buttonOnPlotter));
        int covered = 0;
        for (int y = name.top(); y <= name.bottom(); ++y) {
            for (int x = name.left(); x <= name.right(); ++x)
                covered += drawn.pixel(x, y) != shown.pixel(x, y) ? 1 : 0;
        }
        EXPECT_EQ(covered, 0);
    }
}

}  // namespace
}  // namespace devicewindowtest
