/*
 * Checks how a window pages through stored traces: which stretch each move asks the engine for,
 * and how the scroll bar, the tools and the captions follow. Back, Next and the bar change the
 * view's start in the configuration and lead to a plotTraceFrame request followed by
 * endPlotTraces, which the fake engine records in replayCalls. The recording's length and the
 * stored configuration must be in place before the file is opened, because the page count and the
 * bar's range come from them. Tests clear replayCalls after their preparation, so that only the
 * move under test is compared.
 */
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"
#include "tests/manager/devicewindow/support/ScrollBarParts.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/shell/common/KeysOff.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/objects/traces/Trace.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace devicewindowtest {
namespace {

constexpr double kPage = 60;

// A file window over a FakeEngine whose recording lasts as long as each case says, with
// 60-second pages.
class StoredTracePagingTest : public ::testing::Test {
protected:
    // Opens a recording of the given length in seconds, with the view at viewStart. A failed
    // ASSERT in here returns from this helper only, and the calling test goes on.
    void bindFile(double length, double viewStart = 0)
    {
        harness_.storeConfig(QStringLiteral("rec.trc"), [viewStart](shell::DeviceConfig& config) {
            config.block3.secondsPerPage = static_cast<float>(kPage);
            config.block3.traceViewStart = viewStart;
        });
        engine_.lengthTime = length;
        ASSERT_EQ(form_.openFile(0, QStringLiteral("/recordings/rec.trc")), 0);
        // Opening the file already loads a first page; its calls are dropped here so that tests
        // find their own request first.
        engine_.replayCalls.clear();
    }

    QScrollBar& bar() { return form_.frame().ScrollHorizontal(); }
    bool enabled(const char* key) { return form_.tools().tool(QString::fromLatin1(key)).isEnabled(); }
    double viewStart() { return form_.deviceConfig().block3.traceViewStart; }
    // Pages from the start given, as the Back and Next tools do.
    void showPageAt(double start) { form_.deviceConfig().block3.traceViewStart = start; }
    QString caption(const char* key) { return form_.tools().tool(QString::fromLatin1(key)).caption(); }
    // Builds the text that the fake engine records for a request. QString::arg writes a double
    // with six significant digits, so a start of 73242.1875 is compared as 73242.2.
    static QString request(double start, double length = kPage)
    {
        return QStringLiteral("plotTraceFrame(%1, %2)").arg(start).arg(length);
    }

    // Must stay ahead of the two references below, which are initialised from it in the order of
    // declaration.
    DeviceWindowHarness harness_;
    devicewindow::FormPlotter& form_ = harness_.form();
    FakeEngine& engine_ = harness_.engine();
};

TEST_F(StoredTracePagingTest, NextStopsOnTheLastWholePage)
{
    struct Case {
        double length;
        int maximum;
    };
    // 150 s make two and a half pages and 180 s exactly three. Both count as 3 pages, numbered 0
    // to 2 on the bar, so a full last page must not add an empty one after it.
    for (const Case c : {Case{150, 2}, Case{180, 2}}) {
        SCOPED_TRACE(c.length);
        // A harness of its own for each case keeps the first window's position and records out of
        // the second.
        DeviceWindowHarness harness;
        harness.storeConfig(QStringLiteral("rec.trc"),
            [](shell::DeviceConfig& config) { config.block3.secondsPerPage = static_cast<float>(kPage); });
        harness.engine().lengthTime = c.length;
        devicewindow::FormPlotter& form = harness.form();
        ASSERT_EQ(form.openFile(0, QStringLiteral("/recordings/rec.trc")), 0);
        EXPECT_EQ(double{form.deviceConfig().block3.alarmPageCount}, 3);
        EXPECT_EQ(form.frame().ScrollHorizontal().maximum(), c.maximum);
        form.deviceConfig().block3.traceViewStart = 60;
        harness.engine().replayCalls.clear();

        form.nextView();
        EXPECT_EQ(double{form.deviceConfig().block3.traceViewStart}, 120);
        EXPECT_FALSE(form.tools().tool(QStringLiteral("ID_Next")).isEnabled());
        EXPECT_TRUE(form.tools().tool(QStringLiteral("ID_Back")).isEnabled());
        EXPECT_EQ(form.frame().ScrollHorizontal().value(), 2);
        // Already on the last page, which starts at 120 s: the start stays there, but the page is
        // loaded again, hence the second pair of calls.
        form.nextView();
        EXPECT_EQ(double{form.deviceConfig().block3.traceViewStart}, 120);
        EXPECT_EQ(harness.engine().replayCalls,
            (QStringList{request(120), QStringLiteral("endPlotTraces()"), request(120), QStringLiteral("endPlotTraces()")}));
    }
}

TEST_F(StoredTracePagingTest, BackFromInsideTheFirstPageGoesToItsStart)
{
    bindFile(300, 30);
    EXPECT_EQ(viewStart(), 30);

    // A whole page back from 30 s would be -30 s, before the recording, so the start is held at 0.
    form_.backView();

    EXPECT_EQ(viewStart(), 0);
    EXPECT_FALSE(enabled("ID_Back"));
    EXPECT_TRUE(enabled("ID_Next"));
    EXPECT_EQ(bar().value(), 0);
    EXPECT_EQ(engine_.replayCalls.first(), request(0));
    EXPECT_EQ(caption("ID_RelativeTime"), QStringLiteral("00:00:00.0"));
}

TEST_F(StoredTracePagingTest, MoreThan32767PagesShareTheBarIn32768Parts)
{
    // The bar has at most 32768 positions, 0 to 32767. With 40000 pages one position therefore
    // covers 40000 / 32768, or about 1.22 pages.
    constexpr double kPages = 40000;
    bindFile(kPages * kPage);
    EXPECT_EQ(double{form_.deviceConfig().block3.alarmPageCount}, kPages);
    EXPECT_EQ(bar().maximum(), 32767);

    bar().setValue(1000);
    // Position 1000 is 1000 / 32768 of 2400000 s, which is 73242.1875 s and not the start of a
    // whole page.
    const double start = 1000.0 / 32768 * kPages * kPage;
    EXPECT_DOUBLE_EQ(viewStart(), start);
    EXPECT_EQ(engine_.replayCalls.first(), request(start));

    form_.nextView();
    const double next = start + kPage;
    // One page on, at 73302.1875 s, the position works out as 1000.8 and is cut to 1000. The view
    // moves while the bar stands still, because a page is smaller than one position.
    EXPECT_EQ(bar().value(), static_cast<int>(next / (kPages / 32768) / kPage));
    EXPECT_EQ(double{form_.deviceConfig().block3.traceScrollPosition}, bar().value());
}

TEST_F(StoredTracePagingTest, ARecordingOfOnePageOrNoneHasNoPaging)
{
    struct Case {
        double length;
        QString banner;
    };
    // 45 s leave nothing to page to and the banner stays blank. A length of 0 is treated as an
    // unreadable file and shows an error for five seconds.
    for (const Case& c : {Case{45, QStringLiteral(" ")}, Case{0, QStringLiteral("File error.")}}) {
        SCOPED_TRACE(c.length);
        DeviceWindowHarness harness;
        harness.engine().lengthTime = c.length;
        devicewindow::FormPlotter& form = harness.form();
        ASSERT_EQ(form.openFile(0, QStringLiteral("/recordings/rec.trc")), 0);
        EXPECT_FALSE(form.frame().ScrollHorizontal().isEnabled());
        for (const char* key : {"ID_Back", "ID_Play", "ID_Next"})
            EXPECT_FALSE(form.tools().tool(QString::fromLatin1(key)).isEnabled()) << key;
        EXPECT_EQ(form.banner().infoLabelText, c.banner);
        if (c.length == 0) {
            EXPECT_EQ(form.banner().infoLabelColor, form.errorColour());
            EXPECT_EQ(form.banner().infoLabelSeconds, 5);
        }
    }
}

TEST_F(StoredTracePagingTest, TheThumbDraggedChangesOnlyTheCaptionsUntilItIsReleased)
{
    bindFile(600);
    // With the slider held down, a new position counts as a drag. Position 3 is 3 * 60 = 180 s,
    // which the captions show at once while the view's start stays at 0.
    bar().setSliderDown(true);
    bar().setSliderPosition(3);

    EXPECT_EQ(caption("ID_RelativeTime"), QStringLiteral("00:03:00.0"));
    EXPECT_EQ(caption("ID_AbsoluteTime"), QStringLiteral("00:03:00.0"));
    EXPECT_TRUE(engine_.replayCalls.isEmpty());
    EXPECT_EQ(viewStart(), 0);

    // Starts as true so that the check below also fails if the hook is never called.
    bool barEnabledWhileLoading = true;
    // Looks at the bar from inside the engine's request, the only moment at which it is expected
    // to be disabled; it is enabled again once the page has been asked for.
    engine_.onPlotTraceFrame = [this, &barEnabledWhileLoading] { barEnabledWhileLoading = bar().isEnabled(); };
    bar().setSliderDown(false);

    EXPECT_EQ(viewStart(), 180);
    EXPECT_EQ(engine_.replayCalls, (QStringList{request(180), QStringLiteral("endPlotTraces()")}));
    EXPECT_FALSE(barEnabledWhileLoading);
    EXPECT_TRUE(bar().isEnabled());
    EXPECT_TRUE(enabled("ID_Back"));
    EXPECT_TRUE(enabled("ID_Next"));
}

TEST_F(StoredTracePagingTest, AClickBesideTheThumbShowsTheNextPage)
{
    bindFile(600);
    QScrollBar& scroll = bar();
    // Made wide enough to leave a strip beside the thumb that can be clicked.
    scroll.resize(600, scroll.height());
    const QRect beside = scrollBarPart(scroll, QStyle::SC_ScrollBarAddPage);
    ASSERT_FALSE(beside.isEmpty());

    QTest::mouseClick(&scroll, Qt::LeftButton, Qt::NoModifier, beside.center());

    EXPECT_EQ(scroll.value(), 1);
    EXPECT_EQ(viewStart(), kPage);
    EXPECT_EQ(engine_.replayCalls.first(), request(kPage));
}

TEST_F(StoredTracePagingTest, MovesMadeByCodeLoadNothing)
{
    bindFile(600);
    // While this flag is off, a change of the bar's value is taken as the program's own and loads
    // no page. It has to be set again afterwards, or the operator's moves would be ignored too.
    form_.paging().scrollChangeArmed = false;
    bar().setValue(4);
    EXPECT_TRUE(engine_.replayCalls.isEmpty());
    form_.paging().scrollChangeArmed = true;

    form_.nextView();
    EXPECT_EQ(double{form_.deviceConfig().block3.traceViewStart}, kPage);
    EXPECT_EQ(bar().value(), 1);
    // One request and its end. Next also moves the bar, and if that move were taken for an
    // operator's, the page would be loaded twice and four calls would stand here.
    EXPECT_EQ(engine_.replayCalls.size(), 2);
}

TEST_F(StoredTracePagingTest, AKeyPressedOnTheBarReachesTheWindowsKeyboardOnceAndMovesNothing)
{
    bindFile(600);
    const int value = bar().value();
    harness_.log.lines.clear();

    QTest::keyClick(&bar(), 'a');

    // 97 is the code of the letter a. Comparing the whole filtered list also catches a key that is
    // delivered twice, once by the bar and once by the window.
    EXPECT_EQ(harness_.log.lines.filter(QStringLiteral("key: ")), QStringList{QStringLiteral("0: key: 97")});
    EXPECT_EQ(bar().value(), value);
    EXPECT_TRUE(engine_.replayCalls.isEmpty());
}

TEST_F(StoredTracePagingTest, AStartBeforeTheRecordingLoadsNothing)
{
    bindFile(600);
    // A file's times count from 0, so -1 lies before its beginning: the window shows an error and
    // does not ask the engine.
    form_.plotTraceFrame(-1, kPage, 0);

    EXPECT_EQ(form_.banner().infoLabelText, QStringLiteral("Traces not found"));
    EXPECT_EQ(form_.banner().infoLabelColor, form_.errorColour());
    EXPECT_EQ(form_.banner().infoLabelSeconds, 2);
    EXPECT_TRUE(engine_.replayCalls.isEmpty());
}

TEST_F(StoredTracePagingTest, PanningKeepsTheSamplesAndWritesTheMarkerTimes)
{
    bindFile(600);
    plotter::PlotterCore& plotter = form_.plotter();
    for (const bool panning : {false, true}) {
        SCOPED_TRACE(panning);
        plotter.setPanning(panning);
        // Hides the time markers first, so that finding them visible at the end shows that
        // plotTraceFrame brought them back.
        form_.timerLabelVisible(false);
        const std::vector<float> page(static_cast<std::size_t>(engine_.pageSamples), 0.5F);
        plotter.AddSamples(0, page);
        bool cleared = false;
        // The queue is looked at during the request because the order matters: without panning,
        // the old samples must be gone before the engine can deliver new ones. With panning they
        // are kept.
        engine_.onPlotTraceFrame = [&plotter, &cleared] { cleared = plotter.traces().front()->queue().fill() == 0; };
        engine_.replayCalls.clear();

        form_.plotTraceFrame(120, kPage, 0);

        EXPECT_EQ(cleared, !panning);
        EXPECT_EQ(engine_.replayCalls, (QStringList{request(120), QStringLiteral("endPlotTraces()")}));
        EXPECT_EQ(form_.state().startViewTraces, 120);
    }
    const devicewindow::TimeMarkers& markers = form_.markers();
    for (std::size_t m = 0; m < 5; ++m) {
        // Five markers divide the page into steps of 60 / 5 = 12 s, so they stand at 120, 132,
        // 144, 156 and 168 s. Each label has a shadow that must carry the same text.
        const QString time = engine_.getTimeFromStart(static_cast<double>(m) * kPage / 5 + 120);
        EXPECT_EQ(markers.timeLabelText[m], time);
        EXPECT_EQ(markers.timeShadowText[m], time);
        EXPECT_EQ(plotter.LabelText(markers.timeLabelIndex[m]), time);
        EXPECT_EQ(plotter.LabelText(markers.timeShadowIndex[m]), time);
        EXPECT_TRUE(plotter.LabelVisible(markers.timeLabelIndex[m])) << m;
    }
}

TEST_F(StoredTracePagingTest, TheLengthShownIsSelectedAsTheSecondsPerPage)
{
    bindFile(600);
    form_.seconds().setSecond(2);
    ASSERT_EQ(form_.tools().tool(QStringLiteral("ID_Second")).text(), QStringLiteral(" 5 sec."));

    form_.plotTraceFrame(120, kPage, 0);

    EXPECT_EQ(form_.tools().tool(QStringLiteral("ID_Second")).text(), QStringLiteral(" 1 min."));
    EXPECT_EQ(double{form_.deviceConfig().block3.traceViewLength}, kPage);
    // Only the last two calls are compared, since selecting the 5 seconds above may have led to
    // requests of its own.
    EXPECT_EQ(engine_.replayCalls.mid(engine_.replayCalls.size() - 2),
        (QStringList{request(120), QStringLiteral("endPlotTraces()")}));
}

// Asked again for the alarm box's length: the traces take that length even where the list has
// no entry for it.
TEST_F(StoredTracePagingTest, ARequestedFrameTakesTheAlarmBoxLength)
{
    struct Case {
        int selected;
        double box;
        float secondsPerPage;
        QString shown;
    };
    // Equal to none of the box lengths, so a write to secondsPerPage can be told from none.
    constexpr float kUntouched = 7;
    // For 45 s the traces take the length while the list keeps showing 40 sec. For 60 s the
    // selection moves to 1 min. In the last case 1 min. is selected already, so nothing is
    // selected anew and secondsPerPage keeps its value.
    for (const Case& c : {Case{5, 45, 45, QStringLiteral(" 40 sec.")}, Case{5, 60, 60, QStringLiteral(" 1 min.")},
             Case{6, 60, kUntouched, QStringLiteral(" 1 min.")}}) {
        SCOPED_TRACE(c.box);
        DeviceWindowHarness harness;
        devicewindow::FormPlotter& form = harness.form();
        ASSERT_EQ(harness.open(), 0);
        form.seconds().setSecond(static_cast<std::int16_t>(c.selected));
        shell::DeviceConfigBlock3& view = form.deviceConfig().block3;
        view.alarmBoxLength = c.box;
        view.secondsPerPage = kUntouched;
        harness.engine().replayCalls.clear();

        form.paging().requestTraceFrame(100);
        // The same start again is dropped by comparison with lastRequestedStart, which is why a
        // single request is expected below.
        form.paging().requestTraceFrame(100);

        EXPECT_EQ(float{view.secondsPerPage}, c.secondsPerPage);
        if (c.secondsPerPage != kUntouched) {
            EXPECT_EQ(double{view.traceViewLength}, c.box);
        }
        EXPECT_EQ(form.tools().tool(QStringLiteral("ID_Second")).text(), c.shown);
        EXPECT_EQ(harness.engine().replayCalls, QStringList{request(100, c.box)});
        EXPECT_EQ(form.paging().lastRequestedStart, 100);
    }
}

// An instrument window asks for an absolute time and leaves its live view.
TEST_F(StoredTracePagingTest, AnInstrumentWindowLeavesItsLiveViewForStoredTraces)
{
    // The instrument's recording begins at 1000, so 999 lies just before it and is refused, while
    // 1060 is found 60 s after the beginning.
    engine_.absoluteOrigin = 1000;
    ASSERT_EQ(harness_.open(), 0);
    form_.plotTraceFrame(999, kPage, 0);
    EXPECT_EQ(form_.banner().infoLabelText, QStringLiteral("Traces not found"));
    EXPECT_TRUE(engine_.replayCalls.isEmpty());

    {
        // The guard lives for this block only, in which the live view is prepared; it must be gone
        // before the paging under test.
        const shell::KeysOff quiet(form_.state().enableKeys);
        form_.tools().tool(QStringLiteral("ID_ViewTraces")).setEnabled(true);
        form_.tools().setPressed(QStringLiteral("ID_ViewTraces"), true);
    }
    engine_.calls.clear();
    harness_.fleet.journal.clear();

    form_.plotTraceFrame(1060, kPage, 0);

    EXPECT_FALSE(form_.tools().tool(QStringLiteral("ID_ViewTraces")).isPressed());
    // Leaving the live view releases the tool and tells the engine to stop sending to the display,
    // before the stored page is asked for by its absolute time.
    EXPECT_EQ(engine_.calls, QStringList{QStringLiteral("transmittingToDisplay=False")});
    EXPECT_TRUE(harness_.fleet.journal.isEmpty());
    EXPECT_FALSE(form_.state().isCurrentTime);
    EXPECT_EQ(form_.state().startViewTraces, 60);
    EXPECT_EQ(engine_.replayCalls, (QStringList{request(1060), QStringLiteral("endPlotTraces()")}));
}

TEST_F(StoredTracePagingTest, PositionCaptionsCountFromTheLostTime)
{
    bindFile(600);
    struct Case {
        double lost;
        double position;
        QString relative;
    };
    // The lost time is added to the position: 10 + 0 gives ten seconds. 90061.5 s are one day
    // (86400), one hour (3600), one minute (60) and 1.5 s, and the day is written in front in
    // brackets.
    for (const Case& c : {Case{10, 0, QStringLiteral("00:00:10.0")}, Case{0, 90061.5, QStringLiteral("(1d) 01:01:01.5")}}) {
        engine_.lostSeconds = c.lost;
        form_.paging().showPositionCaptions(c.position);
        EXPECT_EQ(caption("ID_RelativeTime"), c.relative);
        EXPECT_EQ(form_.tools().tool(QStringLiteral("ID_RelativeTime")).toolTip(),
            QStringLiteral("Relative time: ") + c.relative);
        const QString absolute = engine_.getTimeFromStart(c.lost + c.position);
        EXPECT_EQ(caption("ID_AbsoluteTime"), absolute);
        EXPECT_EQ(form_.tools().tool(QStringLiteral("ID_AbsoluteTime")).toolTip(),
            QStringLiteral("Absolute time: ") + absolute);
    }
}

}  // namespace
}  // namespace devicewindowtest
