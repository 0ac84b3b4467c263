/*
 * Drives the mouse over the alarm time line and checks what follows: the selected step, the popup
 * with its times and box details, the stored traces opened by a click, and the drag with the right
 * button. Positions are given in twips, where one twip stands for one second of the page, and are
 * turned into widget pixels. The current time set in the window state limits what can be selected,
 * so the tests set it before they hover.
 */
#include "tests/manager/devicewindow/alarms/AlarmPaneFixture.h"

#include "manager/devicewindow/alarms/AlarmPopup.h"

#include <QFontMetricsF>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <cmath>

namespace devicewindowtest {

namespace {

class AlarmPointerTest : public AlarmPaneFixture {
public:
    // Recorded time ends at 1,200 s unless a test moves it; without this a hover would have no
    // past step to select.
    AlarmPointerTest() { state.alarmsCurrentTime = 1200; }

    devicewindow::AlarmPopup& popup() { return pane().pointer().PictureInfoAlarm(); }
    QStringList popupTexts()
    {
        QStringList texts;
        for (const auto& line : popup().lines())
            texts.append(line.text);
        return texts;
    }
    // The division is cut to a whole pixel, so 1000 twips become pixel 66, which is 990 twips. The
    // default height of 450 twips is pixel row 30.
    static QPoint at(double xTwips, double yTwips = 450)
    {
        return {static_cast<int>(xTwips / 15), static_cast<int>(yTwips / 15)};
    }
    void hover(double xTwips) { QTest::mouseMove(&timeLine(), at(xTwips)); }
    void click(double xTwips) { QTest::mouseClick(&timeLine(), Qt::LeftButton, {}, at(xTwips)); }
    // Writes the page fields directly and makes the given page the last one, without asking the
    // engine for a frame.
    void showPage(int index)
    {
        block3().alarmPageCount = index + 1;
        block3().alarmPageIndex = index;
        block3().alarmPageStart = index * kPage;
    }
    // A box of count 3 on page 0 at 52,512 s, shown, and the pointer over it. The window system
    // passes no move to where the pointer already rests, so it comes from the box's left edge.
    void hoverOverABox()
    {
        state.alarmsCurrentTime = 60000;
        ++engine.alarmsFired;
        emit engine.alarmReady(-1, 0, 0, 52512, 60, 3, 0.00125);
        const QRectF place = box(1).place;
        // Scrolls so that the box, whose slot starts at 52,500 s, lies 500 twips from the left
        // edge of the view.
        pane().track().ScrollbarPage().setValue(52000);
        QTest::mouseMove(&timeLine(), at(place.left() + 15, place.center().y()));
        QTest::mouseMove(&timeLine(), at(place.center().x(), place.center().y()));
    }
    int replays(const QString& call) const { return static_cast<int>(engine.replayCalls.count(call)); }
};

}  // namespace

TEST_F(AlarmPointerTest, HoverSelectsTheStepAndShowsItsTimes)
{
    hover(870);
    EXPECT_TRUE(timeLine().selectionVisible());
    // 870 s lies in the step from 840 to 900, which is the range 00.14.00 to 00.15.00 in the
    // popup.
    EXPECT_EQ(timeLine().selection().left(), 840);
    ASSERT_TRUE(popup().isVisible());
    EXPECT_EQ(popupTexts(), (QStringList{QStringLiteral("Absolute time:"), QStringLiteral("00:14:00.0 Monday 11/11/2013"),
                                QStringLiteral("Relative time:"), QStringLiteral("(step: 1')"),
                                QStringLiteral("00.14.00  -  00.15.00")}));
    const QRect area = popup().parentWidget()->rect();
    EXPECT_TRUE(area.contains(popup().geometry()));
}

TEST_F(AlarmPointerTest, TheSelectionStopsAtTheCurrentTime)
{
    hover(1500);
    EXPECT_FALSE(timeLine().selectionVisible());
    EXPECT_FALSE(popup().isVisible());
    state.alarmsCurrentTime = 1190;
    // The pointer is in the step that begins at 1,200, later than the current time of 1,190, so
    // the selection is drawn back to 1,190.
    hover(1245);
    EXPECT_TRUE(timeLine().selectionVisible());
    EXPECT_EQ(timeLine().selection().left(), 1190);
}

TEST_F(AlarmPointerTest, ClickOpensTheStoredTracesOfTheStepOnce)
{
    // Page 2 starts at 345,600 s. The pointer at 630 picks the step at 600, so the traces asked
    // for start at 346,200, 10 minutes into the fifth day.
    showPage(2);
    state.alarmsCurrentTime = 400000;
    hover(630);
    EXPECT_EQ(popupTexts().last(), QStringLiteral("(4d) 00.10.00  -  (4d) 00.11.00"));
    click(630);
    EXPECT_EQ(replays(QStringLiteral("plotTraceFrame(346200, 60)")), 1);
    // The count stays at 1: a second click on the step already opened does not replay it again.
    click(630);
    EXPECT_EQ(replays(QStringLiteral("plotTraceFrame(346200, 60)")), 1);

    // While a download runs a click asks for nothing. Pointer 1000 would give the step at 960 and
    // so the start 346,560.
    state.downloading = true;
    hover(1000);
    click(1000);
    EXPECT_EQ(replays(QStringLiteral("plotTraceFrame(346560, 60)")), 0);

    harness.globals.allDevicesMode = true;
    hover(630);
    state.startViewTraces = -1;
    click(630);
    // The fleet's call carries the page start as a third value, after the start and length of the
    // step.
    EXPECT_EQ(harness.fleet.journal.last(), QStringLiteral("plotTraceFrameAll(346200, 60, 345600)"));
}

TEST_F(AlarmPointerTest, HoverOverABoxAddsItsDetails)
{
    hoverOverABox();
    ASSERT_TRUE(popup().isVisible());
    const QStringList texts = popupTexts();
    // The first five lines are the times. The last one joins the count, the peak of 0.00125 as
    // 1.25 mm/s, and 52,512 s as 14:35:12.
    EXPECT_EQ(texts.mid(5), (QStringList{QStringLiteral("Module:"), QStringLiteral("1"), QStringLiteral(" Channel:"),
                                QStringLiteral("NORTH"), QStringLiteral("3  (1.25 mm/s)  [14:35:12.0]")}));
    EXPECT_EQ(popup().lines()[8].colour, 0x4000U);
}

TEST_F(AlarmPointerTest, PopupLinesEndBeforeTheNextTextOnTheirRow)
{
    hoverOverABox();
    ASSERT_TRUE(popup().isVisible());
    const double edge = popup().width();
    // Where each line must end, in pixels: the next text on its row, else the popup's edge.
    const double ends[] = {edge, edge, 1350 / 15.0, edge, edge, 800 / 15.0, 1000 / 15.0, 1900 / 15.0, edge, edge};
    const auto& lines = popup().lines();
    // Has to be fatal, because the loop below uses the same index for both lists.
    ASSERT_EQ(lines.size(), std::size(ends));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text.toStdString());
        const double width = QFontMetricsF(popup().lineFont(lines[i].bold)).horizontalAdvance(lines[i].text);
        EXPECT_LE(lines[i].twips.x() / 15 + width, ends[i]);
    }
}

TEST_F(AlarmPointerTest, RightDragStopsAtThePageEnds)
{
    QScrollBar& bar = pane().track().ScrollbarPage();
    // The left edge when the page's end meets the right end of the view, the furthest the time
    // line may go.
    const double lastLeft = -(kPage - pane().track().viewLength());
    bar.setValue(10000);
    ASSERT_EQ(timeLine().leftTwips(), -10000);
    QTest::mousePress(&timeLine(), Qt::RightButton, {}, at(15000));
    EXPECT_EQ(timeLine().cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(&timeLine(), at(15000));
    // From -10,000 a drag of 12,000 to the right would put the left edge at 2,000; it stops at 0,
    // and the bar and the stored view start follow.
    QTest::mouseMove(&timeLine(), at(15000 + 12000));
    EXPECT_EQ(timeLine().leftTwips(), 0);
    EXPECT_EQ(pane().pointer().viewStart(), 0);
    EXPECT_EQ(bar.value(), 0);
    QTest::mouseMove(&timeLine(), at(15000 - 12000));
    // This point is 182,000 twips left of the press, more than the whole page, so the drag stops
    // at the page's last view.
    QTest::mouseMove(&timeLine(), at(15000 - 12000 - 170000));
    EXPECT_EQ(timeLine().leftTwips(), lastLeft);
    EXPECT_EQ(bar.value(), static_cast<int>(std::lround(-lastLeft)));
    QTest::mouseRelease(&timeLine(), Qt::RightButton, {}, at(0));

    bar.setValue(0);
    bar.setValue(bar.maximum());
    // The bar holds whole numbers and the exact edge may have a fraction, hence the tolerance of
    // one twip.
    EXPECT_NEAR(timeLine().leftTwips(), lastLeft, 1);
}

TEST_F(AlarmPointerTest, PopupHidesOnTimeAndOnTheFrames)
{
    hover(870);
    ASSERT_TRUE(popup().isVisible());
    // Away from a box the popup is taken down by its timer, so the test waits for it, 20 seconds
    // at most.
    QTRY_VERIFY_WITH_TIMEOUT(!popup().isVisible(), 20000);
    EXPECT_FALSE(timeLine().selectionVisible());

    using Hide = std::function<void(AlarmPointerTest&)>;
    const Hide hides[] = {
        [](AlarmPointerTest& t) { QTest::mousePress(&t.timeLine(), Qt::RightButton, {}, at(870)); },
        [](AlarmPointerTest& t) { QTest::mouseMove(&t.form.layout().FrameAlarm(), QPoint(2, 2)); },
        [](AlarmPointerTest& t) { QTest::mouseMove(&t.pane().legend().FrameZoom(), QPoint(2, 2)); },
        [](AlarmPointerTest& t) { QTest::mouseMove(&t.popup(), QPoint(2, 2)); },
    };
    for (const Hide& hide : hides) {
        // Goes elsewhere first, so that the next hover is a real move and brings the popup back.
        hover(300);
        hover(870);
        ASSERT_TRUE(popup().isVisible());
        hide(*this);
        EXPECT_FALSE(popup().isVisible());
        // Ends the drag that the first case begins, before the next case hovers.
        QTest::mouseRelease(&timeLine(), Qt::RightButton, {}, at(870));
    }
}

// Over the box whose details it shows the popup has no time-out: each way out takes it away.
TEST_F(AlarmPointerTest, PopupOverABoxHidesWhenThePointerLeavesTheRunStopsOrTheWindowMoves)
{
    using Leave = std::function<void(AlarmPointerTest&)>;
    const struct {
        const char* name;
        Leave leave;
    } cases[] = {
        {"pointer leaves the time line",
            [](AlarmPointerTest& t) {
                // The leave event is sent by hand, so the case does not depend on where the
                // system's pointer is.
                QEvent left(QEvent::Leave);
                QCoreApplication::sendEvent(&t.timeLine(), &left);
            }},
        {"run stops",
            [](AlarmPointerTest& t) {
                emit t.engine.statusChange(14, 0);
                emit t.engine.statusChange(2, 0);
            }},
        {"link lost", [](AlarmPointerTest& t) { emit t.engine.statusChange(1, 33); }},
        {"window moved", [](AlarmPointerTest& t) { t.form.subWindow().move(t.form.subWindow().pos() + QPoint(40, 30)); }},
        {"window resized", [](AlarmPointerTest& t) { t.form.subWindow().resize(t.form.subWindow().size() - QSize(60, 40)); }},
        {"windows tiled",
            [](AlarmPointerTest& t) {
                // With a second window in the area, tiling has to give this one a new place. The
                // extra window is deleted at once so that later cases start alone.
                QMdiSubWindow* other = t.harness.area.addSubWindow(new QWidget);
                other->show();
                t.harness.area.tileSubWindows();
                delete other;
            }},
        {"window maximised", [](AlarmPointerTest& t) { t.form.subWindow().showMaximized(); }},
        {"main area resized", [](AlarmPointerTest& t) { t.harness.area.resize(t.harness.area.size() + QSize(30, 20)); }},
        {"window closed", [](AlarmPointerTest& t) { t.form.subWindow().hide(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases maximise, hide or resize the window, so each round first restores its
        // state and size.
        form.subWindow().showNormal();
        form.subWindow().show();
        placeWindow(1000, 700);
        hoverOverABox();
        QTest::mouseMove(&timeLine(), at(box(1).place.center().x() + 15, box(1).place.center().y()));
        ASSERT_TRUE(popup().isVisible());
        // Shows that the popup's time-out is not running, so what hides it below is the case's own
        // action.
        ASSERT_FALSE(form.timers().TimerInfoAlarm.isActive());
        c.leave(*this);
        EXPECT_FALSE(popup().isVisible());
        EXPECT_FALSE(timeLine().selectionVisible());
    }
}

TEST_F(AlarmPointerTest, StoredTracesAlignTheTimeLine)
{
    // The third argument is the time to which the time line is aligned: 5,000 s puts its left edge
    // at -5,000.
    form.plotTraceFrame(5000, 60, 5000);
    EXPECT_EQ(timeLine().leftTwips(), -5000);
    // This time lies beyond the page on show, and the time line goes back to its start. The traces
    // are still asked for, as the replay count below confirms.
    form.plotTraceFrame(6000, 60, kPage + 10);
    EXPECT_EQ(timeLine().leftTwips(), 0);
    EXPECT_EQ(form.banner().infoLabelText, QStringLiteral("Traces not found"));
    EXPECT_EQ(replays(QStringLiteral("plotTraceFrame(6000, 60)")), 1);
}

}  // namespace devicewindowtest
