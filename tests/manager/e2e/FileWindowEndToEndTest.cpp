// A recording opened with the program as a person opens one: the program started offscreen as
// main starts it, on the simulated instruments, with the file on its command line; then paged
// with the seconds-per-page list and the scroll bar's arrows and thumb.

#include "iozelvark/IOZelvark.h"
#include "iozelvark/channels/ChannelModel.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/binding/IOZelvarkEngine.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/windows/Twips.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/manager/devicewindow/support/ScrollBarParts.h"
#include "tests/manager/devicewindow/support/TraceRows.h"
#include "tests/manager/e2e/ProgramTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <sstream>
#include <utility>

namespace {

using Outcome = shell::Startup::Outcome;
using devicewindowtest::baselineRow;
using devicewindowtest::columnAt;
using devicewindowtest::rowOfValue;
using devicewindowtest::scrollBarPart;
using devicewindowtest::traceStandsAt;

constexpr int kRate = 128;
constexpr int kSeconds = 12;
// Channel 0 holds this level from second 5 to second 10.
constexpr int kLevel = 20;
// Longer than a time label takes to fade in.
constexpr int kSettleMs = 600;

class FileWindowEndToEndTest : public e2etest::ProgramFixture {
protected:
    // The recording: 12 s at 128 Hz on three channels, all at rest but for channel 0's level.
    QString writeRecording()
    {
        const QString path = folder_.filePath(QStringLiteral("rec.trc"));
        EXPECT_TRUE(zvtest::TraceFileBuilder()
                        .samples(kRate * kSeconds,
                            [](std::size_t channel, std::size_t frame) {
                                return channel == 0 && frame >= 5 * kRate && frame < 10 * kRate ? kLevel : 0;
                            })
                        .write(path));
        return path;
    }

    devicewindow::FormPlotter* fileWindow() { return e2etest::fileWindowOf(main()); }

    // The window's grab, kept as the step's artefact.
    void keep(const QString& step) { e2etest::saveGrab(form_->subWindow(), QStringLiteral("file-window-") + step); }

    QWidget* button(const char* bar, const char* key)
    {
        shell::ToolSet& tools = form_->tools();
        return tools.toolBar(QString::fromLatin1(bar)).widgetForAction(&tools.tool(QString::fromLatin1(key)).action());
    }
    QString caption(const char* key) { return form_->tools().tool(QString::fromLatin1(key)).caption(); }
    // The text a tool shows on the bottom bar.
    QString shownText(const char* key)
    {
        QWidget* shown = button("ToolBarBottom", key);
        if (auto* toolButton = qobject_cast<QToolButton*>(shown))
            return toolButton->text();
        auto* label = qobject_cast<QLabel*>(shown);
        if (!label && shown)
            label = shown->findChild<QLabel*>();
        return label ? label->text() : QString();
    }
    QImage plotterGrab() { return form_->frame().PlotterTraces().grab().toImage(); }
    QImage traceArea(const QImage& grab) { return grab.copy(form_->plotter().traceRect()); }
    // The trace area once it stays the same over longer than a label takes to fade in: a page
    // is drawn before its time labels have settled.
    bool waitForSettledTraceArea(QImage& settled)
    {
        settled = traceArea(plotterGrab());
        return QTest::qWaitFor([&] {
            QTest::qWait(kSettleMs);
            lastGrab_ = plotterGrab();
            QImage now = traceArea(lastGrab_);
            const bool same = now == settled;
            settled = std::move(now);
            return same;
        }, e2etest::kGenerousMs);
    }

    // What trace 0 shows at a share of the page's width.
    struct Spot {
        double share;
        double trace0Value;
    };
    // Waits until trace 0 stands on the rows of its values and the other traces on their
    // baselines at the spots; the last grab is kept. The rows are taken from the plotter at
    // each look: the window may still be laying out its traces when the wait begins.
    bool waitForTraces(std::initializer_list<Spot> spots)
    {
        const plotter::PlotterCore& plotter = form_->plotter();
        return QTest::qWaitFor([&] {
            lastGrab_ = plotterGrab();
            for (const Spot& spot : spots) {
                const int x = columnAt(plotter, spot.share);
                if (!traceStandsAt(lastGrab_, plotter, 0, x, rowOfValue(plotter, 0, spot.trace0Value)))
                    return false;
                for (const std::int16_t trace : {1, 2}) {
                    if (!traceStandsAt(lastGrab_, plotter, trace, x, baselineRow(plotter, trace)))
                        return false;
                }
            }
            return true;
        }, e2etest::kGenerousMs);
    }
    // Where each trace shows at the spots on the last grab, for a failure's message.
    std::string described(std::initializer_list<Spot> spots)
    {
        const plotter::PlotterCore& plotter = form_->plotter();
        std::ostringstream text;
        for (const Spot& spot : spots) {
            const int x = columnAt(plotter, spot.share);
            text << "x " << x << " (trace 0 wanted at " << rowOfValue(plotter, 0, spot.trace0Value) << "):";
            for (const std::int16_t trace : {0, 1, 2}) {
                text << " trace " << trace << " base " << baselineRow(plotter, trace) << " rows";
                for (const int row : devicewindowtest::traceRows(lastGrab_, plotter, trace, x))
                    text << ' ' << row;
                text << ';';
            }
            text << '\n';
        }
        return text.str();
    }
    // Channel 0's level, as the plotter is given it.
    double level()
    {
        const double calibration =
            dynamic_cast<devicewindow::IOZelvarkEngine&>(form_->engine()).control().channelModel().coefficient(0);
        EXPECT_GT(calibration, 0);
        return kLevel * calibration;
    }

    QTemporaryDir folder_;
    devicewindow::FormPlotter* form_ = nullptr;
    QImage lastGrab_;
};

}  // namespace

TEST_F(FileWindowEndToEndTest, ARecordingOpenedWithTheProgramIsPagedWithTheScrollBar)
{
    const QString path = writeRecording();
    ASSERT_EQ(start({path}), Outcome::Running);
    closeFirstRunBox();
    main().resize(1400, 900);
    ASSERT_TRUE(QTest::qWaitFor([this] { return (form_ = fileWindow()) != nullptr; }, e2etest::kGenerousMs));
    QMdiSubWindow& window = form_->subWindow();
    window.resize(1300, 600);
    keep(QStringLiteral("1-opened"));

    // The window as it opens: its file, length and paging tools on the bottom bar, no upper bars,
    // the scroll strip under the traces.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("rec.trc"));
    QWidget* fileName = button("ToolBarBottom", "ID_FileName");
    QWidget* length = button("ToolBarBottom", "ID_LengthTime");
    QWidget* back = button("ToolBarBottom", "ID_Back");
    QWidget* next = button("ToolBarBottom", "ID_Next");
    ASSERT_TRUE(fileName && length && back && next);
    for (QWidget* shown : {fileName, length, back, next})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_EQ(shownText("ID_FileName"), QStringLiteral("rec.trc"));
    EXPECT_EQ(shownText("ID_LengthTime"), QStringLiteral("00:00:12.0"));
    EXPECT_FALSE(back->isEnabled());
    for (const char* bar : {"ToolBarTop2", "ToolBarTop3"})
        EXPECT_FALSE(form_->tools().toolBar(QString::fromLatin1(bar)).isVisible()) << bar;
    devicewindow::WindowFrame& frame = form_->frame();
    const QWidget& plotterWidget = frame.PlotterTraces();
    const QWidget& strip = frame.PictureScrollHorizontal();
    QScrollBar& bar = frame.ScrollHorizontal();
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(plotterWidget.height(), shell::twipsToPixels(frame.scaleHeight() - 300 - 130));
    EXPECT_EQ(strip.y(), shell::twipsToPixels(frame.scaleHeight() - 300 - 130 + 10));
    EXPECT_GT(strip.y(), plotterWidget.geometry().bottom());
    EXPECT_LE(strip.geometry().bottom(), frame.surface().height() - 1);
    EXPECT_EQ(bar.width(), shell::twipsToPixels(frame.scaleWidth() - 60));
    // The whole recording on the default minute's page: nothing to page through.
    EXPECT_FALSE(bar.isEnabled());
    const plotter::PlotterCore& plotter = form_->plotter();
    constexpr double base = 0.0;
    const double level = this->level();
    const bool wholeShown = waitForTraces({{0.075, base}, {0.125, level}, {0.19, base}});
    keep(QStringLiteral("1-whole-recording"));
    ASSERT_TRUE(wholeShown) << described({{0.075, base}, {0.125, level}, {0.19, base}});
    EXPECT_GE(baselineRow(plotter, 0) - rowOfValue(plotter, 0, level), 10);

    // Five seconds a page, chosen from the list.
    QComboBox* seconds = form_->tools().tool(QStringLiteral("ID_Second")).combo();
    ASSERT_NE(seconds, nullptr);
    ASSERT_TRUE(seconds->isVisible());
    QTest::mouseClick(seconds, Qt::LeftButton);
    QAbstractItemView* list = seconds->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, e2etest::kGenerousMs));
    const int fiveSeconds = seconds->findText(QStringLiteral(" 5 sec."));
    ASSERT_GE(fiveSeconds, 0);
    for (int entry = list->currentIndex().row(); entry > fiveSeconds; --entry)
        QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.isEnabled() && bar.maximum() == 2; }, e2etest::kGenerousMs));
    EXPECT_EQ(seconds->currentText(), QStringLiteral(" 5 sec."));
    const bool firstShown = waitForTraces({{0.08, base}, {0.49, base}, {0.98, base}});
    QImage g1;
    const bool firstSettled = firstShown && waitForSettledTraceArea(g1);
    lastGrab_.save(e2etest::artefact(QStringLiteral("file-window-2-page1-traces")));
    keep(QStringLiteral("2-five-seconds"));
    ASSERT_TRUE(firstShown) << described({{0.08, base}, {0.49, base}, {0.98, base}});
    ASSERT_TRUE(firstSettled);
    // The page its pieces left is the page composed whole: how the pieces fell leaves nothing.
    form_->plotter().Redraw();
    EXPECT_EQ(traceArea(plotterGrab()), g1);

    // The bar's right arrow: the second page, trace 0 off its baseline by its level.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, scrollBarPart(bar, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(bar.value(), 1);
    EXPECT_EQ(caption("ID_RelativeTime"), QStringLiteral("00:00:05.0"));
    EXPECT_EQ(shownText("ID_RelativeTime"), QStringLiteral("00:00:05.0"));
    const bool secondShown = waitForTraces({{0.08, level}, {0.49, level}, {0.98, level}});
    lastGrab_.save(e2etest::artefact(QStringLiteral("file-window-3-page2-traces")));
    keep(QStringLiteral("3-right-arrow"));
    EXPECT_TRUE(secondShown) << described({{0.08, level}, {0.49, level}, {0.98, level}});
    EXPECT_TRUE(back->isEnabled());

    // The left arrow: page 1 again, drawn as before.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, scrollBarPart(bar, QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(caption("ID_RelativeTime"), QStringLiteral("00:00:00.0"));
    const bool sameAsBefore = QTest::qWaitFor([&] {
        lastGrab_ = plotterGrab();
        return traceArea(lastGrab_) == g1;
    }, e2etest::kGenerousMs);
    lastGrab_.save(e2etest::artefact(QStringLiteral("file-window-4-page1-again-traces")));
    keep(QStringLiteral("4-left-arrow"));
    EXPECT_TRUE(sameAsBefore);
    EXPECT_FALSE(back->isEnabled());

    // The thumb dragged to the bar's end: the last page, and no page after it.
    const QRect thumb = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = scrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    int pieces = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&form_->engine(), &devicewindow::WindowEnginePort::traceReady, [&pieces] { ++pieces; });
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, thumb.center());
    for (int x = thumb.center().x(); x < groove.right(); x += 20)
        QTest::mouseMove(&bar, QPoint(x, thumb.center().y()));
    QTest::mouseMove(&bar, QPoint(groove.right(), thumb.center().y()));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(groove.right(), thumb.center().y()));
    EXPECT_EQ(bar.value(), bar.maximum());
    EXPECT_EQ(caption("ID_RelativeTime"), QStringLiteral("00:00:10.0"));
    // Two seconds of the five: the traces at rest over the first part of the page.
    const bool lastShown = waitForTraces({{0.08, base}, {0.2, base}, {0.35, base}});
    lastGrab_.save(e2etest::artefact(QStringLiteral("file-window-5-last-page-traces")));
    keep(QStringLiteral("5-thumb-at-end"));
    QObject::disconnect(counting);
    // The last page's two seconds come as one piece per channel.
    EXPECT_EQ(pieces, 3);
    EXPECT_TRUE(lastShown) << described({{0.08, base}, {0.2, base}, {0.35, base}});
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(form_->tools().tool(QStringLiteral("ID_Next")).isEnabled());
    EXPECT_TRUE(back->isEnabled());
}

// A recording left on its second page when the program ended opens there when it is opened at
// the next start:
// its traces, its time labels, its scroll bar and its position read-outs all show page 2.
TEST_F(FileWindowEndToEndTest, ARecordingReopenedAtTheNextStartShowsItsPageEverywhere)
{
    const QString path = writeRecording();
    ASSERT_EQ(start({path}), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(QTest::qWaitFor([this] { return (form_ = fileWindow()) != nullptr; }, e2etest::kGenerousMs));
    QComboBox* seconds = form_->tools().tool(QStringLiteral("ID_Second")).combo();
    ASSERT_NE(seconds, nullptr);
    seconds->setCurrentIndex(seconds->findText(QStringLiteral(" 5 sec.")));
    QScrollBar* bar = &form_->frame().ScrollHorizontal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isEnabled() && bar->maximum() == 2; }, e2etest::kGenerousMs));
    form_->nextView();
    ASSERT_EQ(bar->value(), 1);
    ASSERT_TRUE(waitForTraces({{0.49, level()}})) << described({{0.49, level()}});
    ASSERT_TRUE(closeProgram());
    program_.reset();
    QCoreApplication::processEvents();

    ASSERT_EQ(start({path}), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(QTest::qWaitFor([this] { return (form_ = fileWindow()) != nullptr; }, e2etest::kGenerousMs));
    const double level = this->level();
    const bool shown = waitForTraces({{0.08, level}, {0.49, level}, {0.98, level}});
    keep(QStringLiteral("6-reopened-on-page2"));
    EXPECT_TRUE(shown) << described({{0.08, level}, {0.49, level}, {0.98, level}});
    bar = &form_->frame().ScrollHorizontal();
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(caption("ID_RelativeTime"), QStringLiteral("00:00:05.0"));
    EXPECT_EQ(shownText("ID_RelativeTime"), QStringLiteral("00:00:05.0"));
    const devicewindow::TimeMarkers& markers = form_->markers();
    for (std::size_t m = 0; m < devicewindow::TimeMarkers::kMarkers; ++m) {
        const QString time = form_->engine().getTimeFromStart(form_->engine().lostTime() + 5.0 + static_cast<double>(m));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form_->plotter().LabelText(markers.timeLabelIndex[m]) == time; }, e2etest::kGenerousMs))
            << m << " " << form_->plotter().LabelText(markers.timeLabelIndex[m]).toStdString();
    }
}

// A 20.25-s recording, finished, then cut at 60 KB: it opens with the 16 s it holds, and the log
// line of the open says what its header gives and what the file holds.
TEST_F(FileWindowEndToEndTest, ARecordingCutShortOpensWithWhatItHoldsAndSaysWhatItsHeaderGives)
{
    const QString path = folder_.filePath(QStringLiteral("cut.trc"));
    constexpr std::uint32_t counted = 2592;
    ASSERT_TRUE(zvtest::TraceFileBuilder().samples(counted, [](std::size_t, std::size_t) { return 0; }).finished(counted).write(path));
    ASSERT_TRUE(QFile::resize(path, 60 * 1024));

    ASSERT_EQ(start({path}), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(QTest::qWaitFor([this] { return (form_ = fileWindow()) != nullptr; }, e2etest::kGenerousMs));

    EXPECT_EQ(shownText("ID_LengthTime"), QStringLiteral("00:00:16.0"));
    const QString said = QStringLiteral("Open: ") + path +
                         QStringLiteral(": cut short: its header gives 20.25 s (2592 frames), the file holds 16.0 s (2048 frames)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logLines().filter(said).isEmpty(); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();
}
