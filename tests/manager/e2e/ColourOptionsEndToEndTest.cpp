// The colour options as a person uses them in the program as main starts it, offscreen on a
// simulated instrument whose window the last run left open: the background picked on the
// preview, applied to the open window, and marked on the palette when the dialog comes again.

#include "manager/alarms/colours/ColourItems.h"
#include "manager/alarms/colours/ColourOptions.h"
#include "manager/alarms/colours/ColourPalette.h"
#include "manager/alarms/colours/LookAndFeelTab.h"
#include "manager/alarms/colours/PreviewPicture.h"
#include "manager/alarms/options/FormOptions.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "manager/program/ProgramWiring.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/windows/WindowManager.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/manager/e2e/ProgramTestSupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace {

using namespace e2etest;

const char kColourInstrument[] = "nodes = 1\n"
                                 "node.0.model = 192\n"
                                 "node.0.serial = SIM0001\n";
const QString kColourSerial = QStringLiteral("SIM0001");
// A blue that no default colour of the preview or the window uses.
constexpr int kColourEntry = 20;
constexpr int kColourDeadlineMs = static_cast<int>(std::chrono::milliseconds(kGenerous).count());

// The share of an area's pixels that have a colour.
double colourShare(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return static_cast<double>(count) / (area.width() * area.height());
}

class ColourOptionsEndToEndTest : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments(kColourInstrument);
    }

    alarms::OptionsDialog& dialog() { return program_->wiring().options().dialog(); }
    alarms::LookAndFeelTab& tab() { return program_->wiring().colours().tab(); }

    // "Options" of the menu "Setup".
    void openOptions()
    {
        auto* setup = main().findChild<QMenu*>(QStringLiteral("ID_Setup"));
        ASSERT_NE(setup, nullptr);
        ASSERT_TRUE(setup->actions().contains(&action("ID_Options")));
        action("ID_Options").trigger();
        ASSERT_TRUE(dialog().isShown());
    }

    void clickTab(int index)
    {
        QTabBar* tabs = dialog().SSTabOptions.tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(dialog().SSTabOptions.currentIndex(), index);
    }

    // Opens the list and goes down it to the item with the arrow key, then takes it with Enter.
    void chooseItem(int item)
    {
        QComboBox& combo = tab().ComboItemColor;
        QTest::mouseClick(&combo, Qt::LeftButton);
        QAbstractItemView* list = combo.view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, kColourDeadlineMs));
        for (int row = combo.currentIndex(); row < item; ++row)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, kColourDeadlineMs));
        ASSERT_EQ(combo.currentIndex(), item);
    }

    // The instrument's shown window, or nullptr; a closed one may stay among the sub-windows, hidden.
    devicewindow::FormPlotter* shownWindow()
    {
        for (QMdiSubWindow* sub : main().mdiArea().subWindowList()) {
            auto* form = qobject_cast<devicewindow::FormPlotter*>(sub->widget());
            if (form && sub->isVisible() && form->getSerialNumber().trimmed() == kColourSerial)
                return form;
        }
        return nullptr;
    }

    // The share of the window's trace area in the colour.
    static double paneShare(devicewindow::FormPlotter& form, QRgb colour)
    {
        const QImage pane = form.frame().PlotterTraces().grab().toImage();
        return colourShare(pane, form.plotter().traceRect().intersected(pane.rect()), colour);
    }

    // The program started with the instrument's window shown, and the options open at the
    // background's palette.
    void startAtTheBackgroundPalette(devicewindow::FormPlotter*& form)
    {
        startWithWindowOpen(kColourSerial, shortTiming());
        ASSERT_TRUE(QTest::qWaitFor([&] { return (form = shownWindow()) != nullptr; }, kColourDeadlineMs))
            << logLines().join(u'\n').toStdString();
        openOptions();
        clickTab(alarms::ColourOptions::kLookAndFeelTab);
        chooseItem(alarms::ColourItems::kBackground);
        ASSERT_TRUE(tab().ColorSelectorOptions.isVisible());
    }

    const std::int32_t colour_ = alarms::ColourPalette::colour(kColourEntry);
    const QRgb pixel_ = platform::OleColor::toArgb(static_cast<std::uint32_t>(colour_));
};

TEST_F(ColourOptionsEndToEndTest, PickTheBackgroundApplyItToTheOpenWindowAndFindItMarked)
{
    // The background chosen and picked: the preview's plotter and its name strip take it.
    devicewindow::FormPlotter* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(startAtTheBackgroundPalette(form));
    alarms::ColourPalette& palette = tab().ColorSelectorOptions;
    QMdiSubWindow& options = dialog().subWindow();
    // The palette opens beside the preview it changes, wholly inside the dialog.
    const QRect paletteFrame(tab().FrameColorSelector.mapTo(&options, QPoint(0, 0)), tab().FrameColorSelector.size());
    const QRect previewPicture(tab().PicturePlotter.mapTo(&options, QPoint(0, 0)), tab().PicturePlotter.size());
    EXPECT_FALSE(paletteFrame.intersects(previewPicture));
    EXPECT_TRUE(options.rect().contains(paletteFrame));
    EXPECT_TRUE(options.rect().contains(previewPicture));
    options.grab().save(artefact(QStringLiteral("colour-options-0-palette-open")));
    QTest::mouseClick(&palette, Qt::LeftButton, {}, palette.cellRect(kColourEntry).center());
    const QImage picked = options.grab().toImage();
    picked.save(artefact(QStringLiteral("colour-options-1-background-picked")));
    const QRect picture(tab().PicturePlotter.mapTo(&options, QPoint(0, 0)), tab().PicturePlotter.size());
    const QRect strip(picture.topLeft(), QSize(tab().PlotterOptions.x(), picture.height()));
    const QRect preview(picture.topLeft() + tab().PlotterOptions.pos(), tab().PlotterOptions.size());
    // The names cover little of the strip; traces, grid and banners less than half the plotter.
    EXPECT_GT(colourShare(picked, strip, pixel_), 0.6);
    EXPECT_GT(colourShare(picked, preview, pixel_), 0.3);

    // Applied to the open window: its trace area takes the colour.
    QTest::mouseClick(&dialog().CheckApplyToOpenDevices, Qt::LeftButton, {},
        QPoint(8, dialog().CheckApplyToOpenDevices.height() / 2));
    ASSERT_TRUE(dialog().CheckApplyToOpenDevices.isChecked());
    QTest::mouseClick(&dialog().CommandApply, Qt::LeftButton);
    EXPECT_EQ(std::int32_t{context().settings().display.part1.backgroundColour}, colour_);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paneShare(*form, pixel_) > 0.3; }, kColourDeadlineMs));
    form->subWindow().grab().save(artefact(QStringLiteral("colour-options-2-window-applied")));

    // Closed and opened again: the background's cell is marked.
    QTest::mouseClick(&dialog().CommandCancel, Qt::LeftButton);
    ASSERT_FALSE(dialog().isShown());
    openOptions();
    clickTab(alarms::ColourOptions::kLookAndFeelTab);
    ASSERT_TRUE(tab().FrameColorSelector.isHidden());
    chooseItem(alarms::ColourItems::kBackground);
    const QImage marked = options.grab().toImage();
    marked.save(artefact(QStringLiteral("colour-options-3-cell-marked")));
    EXPECT_TRUE(palette.isMarkShown());
    EXPECT_EQ(palette.selectedEntry(), kColourEntry);
    const QPoint cell = palette.mapTo(&options, palette.cellRect(kColourEntry).topLeft());
    EXPECT_EQ(marked.pixel(cell - QPoint(2, 2)), qRgb(0, 0, 0));
    EXPECT_EQ(marked.pixel(cell - QPoint(1, 1)), qRgb(255, 255, 255));
    EXPECT_EQ(marked.pixel(cell), pixel_);
}

// The background stored without "Apply to open devices": the window opened afterwards takes it.
TEST_F(ColourOptionsEndToEndTest, AWindowOpenedAfterTheBackgroundWasStoredTakesIt)
{
    devicewindow::FormPlotter* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(startAtTheBackgroundPalette(form));
    alarms::ColourPalette& palette = tab().ColorSelectorOptions;
    QTest::mouseClick(&palette, Qt::LeftButton, {}, palette.cellRect(kColourEntry).center());
    ASSERT_FALSE(dialog().CheckApplyToOpenDevices.isChecked());
    QTest::mouseClick(&dialog().CommandApply, Qt::LeftButton);
    ASSERT_EQ(std::int32_t{context().settings().display.part1.backgroundColour}, colour_);
    QTest::mouseClick(&dialog().CommandCancel, Qt::LeftButton);
    ASSERT_FALSE(dialog().isShown());
    EXPECT_LT(paneShare(*form, pixel_), 0.01);

    // Closed and opened again, the window comes in the stored background.
    QMdiSubWindow& closed = form->subWindow();
    clickCloseBox(closed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isHidden(); }, kColourDeadlineMs));
    ASSERT_EQ(program_->wiring().windows().openWindow(kColourSerial, false, true), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (form = shownWindow()) != nullptr; }, kColourDeadlineMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paneShare(*form, pixel_) > 0.3; }, kColourDeadlineMs))
        << paneShare(*form, pixel_);
    form->subWindow().grab().save(artefact(QStringLiteral("colour-options-4-window-opened-after")));
}

}  // namespace
