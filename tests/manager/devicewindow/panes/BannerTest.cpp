/*
 * Drives a window's info banner, its cursor read-outs and its time markers by calling the form or
 * firing plotter events, then reads the outcome from the plotter's labels, the timers, the popup
 * and the form's state. Timer ticks are called by hand; the picture test is the one that waits,
 * grabbing until the banner's colour turns up. Tests that expect a banner set infoLabelOn first,
 * because without it a request is dropped. The read-out tests open a device before firing events,
 * while the marker tests work on traces the fixture builds.
 */
#include "tests/manager/devicewindow/support/PanesFixture.h"

#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/common/CommonFunctions.h"
#include "plotter/objects/LogFont.h"
#include "plotter/widget/PlotterWidget.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

constexpr std::int32_t kGreen = 0x00008000;

class BannerTest : public PanesFixture {
protected:
    BannerTest() { placeWindow(800, 500); }

    devicewindow::InfoBanner& banner() { return form.banner(); }
    QTimer& timeOut() { return form.timers().TimerInfoLabel; }
    // Shown means the text label and both shadow labels together. hasLabels() comes first, so the
    // plotter is not asked about labels that were not made.
    bool bannerShown()
    {
        return banner().hasLabels() && plotter.LabelVisible(banner().infoLabelIndex)
            && plotter.LabelVisible(banner().infoLabelShadowIndex) && plotter.LabelVisible(banner().infoLabelShadow2Index);
    }
};

TEST_F(BannerTest, NothingIsShownBeforeTheFirstBinding)
{
    // infoLabelOn is left as the form set it, so the default text stays and the five seconds start
    // no timer.
    form.setInfoLabel(QStringLiteral("Early"), kGreen, 5);
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(banner().infoLabelText, QStringLiteral("Please wait"));
    EXPECT_FALSE(timeOut().isActive());
}

TEST_F(BannerTest, TheCallersTextAndSecondsTakeWhatTheBannerUsed)
{
    banner().infoLabelOn = true;
    // The text is passed by reference: an empty one comes back as a single blank, which the label
    // carries too, and the banner still counts as shown.
    QString text;
    std::int32_t seconds = 3;
    form.setInfoLabel(text, kGreen, seconds);
    EXPECT_EQ(text, QStringLiteral(" "));
    EXPECT_EQ(plotter.LabelText(banner().infoLabelIndex), QStringLiteral(" "));
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(timeOut().interval(), 3000);

    text = QStringLiteral("Long");
    // 600 seconds are cut to 60 in the caller's variable, so the timer gets 60 * 1000 = 60000 ms.
    // The banner itself remembers the 600 asked for.
    seconds = 600;
    form.setInfoLabel(text, kGreen, seconds);
    EXPECT_EQ(seconds, 60);
    EXPECT_EQ(timeOut().interval(), 60000);
    EXPECT_EQ(banner().infoLabelSeconds, 600);

    // Zero seconds mean no time-out. The timer still running from the call before has to be
    // stopped, or it would hide this text.
    form.setInfoLabel(QStringLiteral("Stays"), kGreen, 0);
    EXPECT_TRUE(bannerShown());
    EXPECT_FALSE(timeOut().isActive());

    // A negative time hides the banner without taking over the text or colour, which stay those of
    // the last one shown.
    form.setInfoLabel(QStringLiteral("Gone"), 0x000000FF, -1);
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(banner().infoLabelText, QStringLiteral("Stays"));
    EXPECT_EQ(banner().infoLabelColor, kGreen);
}

TEST_F(BannerTest, TheTimeOutHidesTheBanner)
{
    banner().infoLabelOn = true;
    form.setInfoLabel(QStringLiteral("Short"), kGreen, 2);
    ASSERT_TRUE(timeOut().isActive());
    // The timer is still running when the tick is called directly, so finding it inactive
    // afterwards shows that the tick stops it.
    banner().timerInfoLabelTick();
    EXPECT_FALSE(bannerShown());
    EXPECT_FALSE(timeOut().isActive());
}

TEST_F(BannerTest, TheFontFitsTheTextOnThePlotter)
{
    banner().infoLabelOn = true;
    form.frame().ProgressBarImport().hide();
    devicewindow::WindowFrame::place(form.frame().PlotterTraces(), 0, 0, 9555, 2655);
    form.setInfoLabel(QStringLiteral("0123456789"), kGreen, 0);
    EXPECT_EQ(banner().fontSize(), 64);
    form.setInfoLabel(QStringLiteral("OK"), kGreen, 0);
    EXPECT_EQ(banner().fontSize(), 100);
}

TEST_F(BannerTest, ATimedBannerIsLaidOutAgainAfterTheTracesMoved)
{
    buildTraces();
    banner().infoLabelOn = true;
    form.setInfoLabel(QStringLiteral("Moving"), kGreen, 5);
    plotter.fireStartMovingTraces();
    EXPECT_EQ(plotter.GridDivisionY(), 1);
    EXPECT_EQ(plotter.SubGridDivisionY(), 1);
    plotter.setTraceVisible(2, false);
    // An odd interval set as a marker: finding 5000 after the move proves the timer was started
    // again from the banner's own five seconds, not merely left running.
    timeOut().setInterval(1234);
    plotter.fireEndMovingTraces();
    EXPECT_EQ(form.state().channelsView, plotter.NumTracesVisible());
    EXPECT_GE(form.gains().amplitudeLabelIndex(0, 0, 0), 0);
    EXPECT_EQ(form.gains().amplitudeLabelIndex(2, 0, 0), -1);
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(plotter.LabelText(banner().infoLabelIndex), QStringLiteral("Moving"));
    EXPECT_TRUE(timeOut().isActive());
    EXPECT_EQ(timeOut().interval(), 5000);
}

TEST_F(BannerTest, AGreenBannerStandsCentredOnTheTraceAreaOverItsShadows)
{
    banner().infoLabelOn = true;
    form.setInfoLabel(QStringLiteral("Acquiring..."), kGreen, 0);
    const QRgb green = qRgb(0, 128, 0);
    // The plotter's label tick brings the banner in; a busy machine may run it late.
    QImage grab;
    const bool shown = QTest::qWaitFor([&] {
        grab = form.frame().PlotterTraces().grab().toImage();
        for (int y = 0; y < grab.height(); ++y) {
            for (int x = 0; x < grab.width(); ++x) {
                if (grab.pixel(x, y) == green)
                    return true;
            }
        }
        return false;
    }, 30000);
    // Saved before the assertion, so a run that found no green still leaves its picture behind.
    grab.save(QStringLiteral(ZV_DEVICEWINDOW_ARTEFACTS "/banner-green.png"));
    ASSERT_TRUE(shown);
    QRect text;
    int whiteBeside = 0;
    int blackBeside = 0;
    for (int y = 0; y + 2 < grab.height(); ++y) {
        for (int x = 0; x + 2 < grab.width(); ++x) {
            if (grab.pixel(x, y) != green)
                continue;
            text = text.united(QRect(x, y, 1, 1));
            // The white shadow lies one pixel right and down, the black one two. Inside a stroke
            // that neighbour is green again, so the counts need only be above zero.
            whiteBeside += grab.pixel(x + 1, y + 1) == qRgb(255, 255, 255) ? 1 : 0;
            blackBeside += grab.pixel(x + 2, y + 2) == qRgb(0, 0, 0) ? 1 : 0;
        }
    }
    ASSERT_FALSE(text.isEmpty());
    // The text's box is centred on the trace area; the glyphs stand in it where the font puts
    // them, which for most fonts is a little below the box's middle.
    const QRect area = plotter.traceRect();
    const QPoint anchor(plotter.LabelPositionX(banner().infoLabelIndex), plotter.LabelPositionY(banner().infoLabelIndex));
    EXPECT_NEAR(anchor.x(), area.center().x(), 1);
    EXPECT_NEAR(anchor.y(), area.center().y(), 1);
    plotter::LogFont font;
    font.height = plotter::LogFont::heightOfPoints(banner().fontSize());
    const QFontMetrics metrics(font.toQFont());
    const QString label = plotter.LabelText(banner().infoLabelIndex);
    // The text box is centred on the anchor: half the advance to the left, half the height up,
    // then the ascent down to the baseline. With height 40, ascent 32 and anchor y 100, the box
    // starts at 80 and the baseline is at 112. tightBoundingRect measures from that baseline.
    const QPoint baseline(anchor.x() - metrics.horizontalAdvance(label) / 2, anchor.y() - metrics.height() / 2 + metrics.ascent());
    const QRect glyphs = metrics.tightBoundingRect(label).translated(baseline);
    EXPECT_NEAR(text.center().x(), glyphs.center().x(), 2);
    EXPECT_NEAR(text.center().y(), glyphs.center().y(), 2);
    EXPECT_NEAR(text.height(), glyphs.height(), 2);
    EXPECT_LT(text.width(), area.width() * 3 / 4);
    EXPECT_LT(text.height(), area.height() / 3);
    EXPECT_GT(whiteBeside, 0);
    EXPECT_GT(blackBeside, 0);
}

TEST_F(BannerTest, TheClockCountsTheRelativeTimeInTheCaption)
{
    form.state().title = QStringLiteral("SN1 - Site");
    form.startTimerSecond();
    EXPECT_TRUE(form.timers().TimerSeconds.isActive());
    // The caption shows the time before the tick adds its second: six ticks read 0 to 5, and the
    // state ends at 6. The expected text has room for one digit.
    for (int tick = 0; tick < 6; ++tick) {
        banner().timerSecondsTick();
        EXPECT_EQ(form.subWindow().windowTitle(),
            QStringLiteral("SN1 - Site    [Relative time: 00.00.0%1]").arg(tick));
    }
    EXPECT_DOUBLE_EQ(form.state().alarmsCurrentTime, 6);
}

class ReadoutTest : public PanesFixture {
protected:
    ReadoutTest()
    {
        // Stored before a test opens the device, so that the window binds with this size.
        harness.storeConfig(QStringLiteral("SN1"), [](shell::DeviceConfig& config) {
            config.block2.width = 12000;
            config.block2.height = 7000;
        });
        engine.model = 200;
        engine.kind = 4;
        engine.kinds = {6, 7, 8};
    }

    QWidget& popup() { return form.frame().PictureInfoTrace(); }
};

TEST_F(ReadoutTest, DraggingAThresholdShowsItsValueAndStoresWhereItWasLeft)
{
    ASSERT_EQ(harness.open(), 0);
    plotter.fireStartMovingCursorSymmetric(0, 100, 100);
    EXPECT_FALSE(popup().isHidden());
    EXPECT_EQ(form.frame().LabelInfo().text(), QStringLiteral("Ch.: X\r±0 V"));

    std::vector<float> fullScale(64, 0.0F);
    fullScale[0] = 2.5F;
    form.setFS(fullScale);
    plotter.setCursorSymmetricDelta(0, 0.25F);
    plotter.fireMouseOverCursorSymmetric(0, 120, 90);
    // 0.25 * 1.48e-05 * 2.5 is 9.25e-06, which the trace's gain then scales. The gain is read from
    // the plotter, so the expectation follows the layout.
    const float value = plotter.TraceGain(0) * (0.25F * 1.48e-05F) * 2.5F;
    EXPECT_EQ(form.frame().LabelInfo().text(),
        QStringLiteral("Ch.: X\r±") + shell::formatWithPrefix(value, -1) + u'V');

    plotter.fireEndMovingCursorSymmetric(0);
    EXPECT_TRUE(popup().isHidden());
    EXPECT_FLOAT_EQ(form.state().channelThresholdDelta[0], 0.25F);
}

TEST_F(ReadoutTest, TheBandReadOutWaitsForAKeyReleasedOnTheTracePicture)
{
    ASSERT_EQ(harness.open(), 0);
    QWidget& picture = form.frame().PictureWindowTraces();
    plotter.fireMouseOverBand(0, 40, 25);
    EXPECT_TRUE(popup().isHidden());

    QTest::keyPress(&picture, Qt::Key_A);
    QTest::keyRelease(&picture, Qt::Key_A);
    plotter.fireMouseOverBand(0, 40, 25);
    EXPECT_FALSE(popup().isHidden());
    EXPECT_EQ(form.readouts().bandLines[0], QStringLiteral("X: 40"));
    EXPECT_EQ(form.readouts().bandLines[1], QStringLiteral("Y: 25"));
    EXPECT_GT(popup().x(), 40);

    // Five pixels from the right edge the popup no longer fits beyond the pointer, so it has to
    // stand wholly to the left of it.
    const int right = form.frame().surface().width() - 5;
    plotter.fireMouseOverBand(0, right, 25);
    EXPECT_LT(popup().x() + popup().width(), right);

    plotter.fireEndMovingBand(0);
    EXPECT_TRUE(popup().isHidden());
    // A key pressed but not released leaves the read-out off, and the release from before the
    // finished drag no longer counts.
    QTest::keyPress(&picture, Qt::Key_A);
    plotter.fireMouseOverBand(0, 40, 25);
    EXPECT_TRUE(popup().isHidden());
}

class TimeMarkersTest : public PanesFixture {
protected:
    TimeMarkersTest() { buildTraces(); }

    devicewindow::TimeMarkers& markers() { return form.markers(); }
};

TEST_F(TimeMarkersTest, FiveMarkersEachWithABlackLabelOverAWhiteShadow)
{
    form.initTimeMarkers();
    ASSERT_EQ(plotter.cursorMarkers().size(), 5U);
    for (int m = 0; m < 5; ++m) {
        SCOPED_TRACE(m);
        const auto at = static_cast<std::size_t>(m);
        EXPECT_FLOAT_EQ(plotter.cursorMarkers()[at].offset, static_cast<float>(m) / 5);
        const std::int16_t shadow = markers().timeShadowIndex[at];
        const std::int16_t label = markers().timeLabelIndex[at];
        EXPECT_EQ(plotter.LabelColor(shadow), 0x00FFFFFFU);
        EXPECT_EQ(plotter.LabelColor(label), 0U);
        EXPECT_FLOAT_EQ(plotter.LabelOffsetX(label), static_cast<float>(m) / 5);
        EXPECT_EQ(plotter.LabelPixelFromOffsetX(label), -1);
        EXPECT_EQ(plotter.LabelPixelFromOffsetY(label), -1);
        EXPECT_EQ(plotter.LabelPixelFromOffsetX(shadow), 0);
    }
}

TEST_F(TimeMarkersTest, ALiveMarkerShowsTheTimeOfTheNewestSample)
{
    // 1280 samples read as ten seconds, so 128 make a second. The marker's place at 0.4 does not
    // enter into the time.
    engine.samples = 1280;
    plotter.fireCursorMarker(2, 0.4F);
    EXPECT_EQ(plotter.LabelText(markers().timeLabelIndex[2]), QStringLiteral("00:00:10.0"));
    EXPECT_EQ(plotter.LabelText(markers().timeShadowIndex[2]), QStringLiteral("00:00:10.0"));
    EXPECT_DOUBLE_EQ(form.state().alarmsCurrentTime, 10);
}

TEST_F(TimeMarkersTest, AFileWindowBlanksTheLaterMarkersWhenAPageBegins)
{
    devicewindow::WindowState& state = form.state();
    state.isFile = true;
    state.isCurrentTime = false;
    form.deviceConfig().block3.traceViewStart = 20;
    form.deviceConfig().block3.traceViewLength = 10;
    // The later markers fire first and marker 0 last, because it is marker 0 at the left edge that
    // begins a page and must blank whatever the others carry.
    for (std::int16_t m = 1; m < 5; ++m)
        plotter.fireCursorMarker(m, 0);
    plotter.fireCursorMarker(0, 0);
    EXPECT_EQ(plotter.LabelText(markers().timeLabelIndex[0]), QStringLiteral("00:00:20.0"));
    for (std::size_t m = 1; m < 5; ++m) {
        EXPECT_EQ(plotter.LabelText(markers().timeLabelIndex[m]), QStringLiteral(" ")) << m;
        EXPECT_EQ(plotter.LabelText(markers().timeShadowIndex[m]), QStringLiteral(" ")) << m;
    }
}

TEST_F(TimeMarkersTest, AMarkerWithoutLabelsMakesThemFirst)
{
    // A pane with room for a line of times below its lowest trace.
    placeWindow(800, 500);
    plotter.DeleteLabels();
    plotter.fireCursorMarker(1, 0.2F);
    // Five markers with a label and a shadow each make ten. The markers themselves are not added a
    // second time.
    EXPECT_EQ(plotter.NumLabels(), 10);
    EXPECT_EQ(plotter.cursorMarkers().size(), 5U);
    EXPECT_TRUE(plotter.LabelVisible(markers().timeLabelIndex[1]));
}

}  // namespace
}  // namespace devicewindowtest
