// Choosing an item and picking its colour: what the preview shows, and what it leaves alone.
#include "manager/alarms/colours/ColourPreview.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "manager/shell/windows/FormGeometry.h"
#include "manager/shell/settings/DisplaySettings.h"
#include "tests/manager/alarms/colours/ColoursHarness.h"

#include <QMdiSubWindow>
#include <QSignalSpy>

namespace colourstest {
namespace {

using alarms::ColourItems;
using alarms::ColourPalette;

// The first palette entry picked; tests over several items add to it, so each round picks another
// colour.
constexpr int kPickedEntry = 20;

// Every label colour and every colour of the plotter, to see that a pick left them as they were.
struct PreviewColours {
    // Item n stands at n - 1, since the collecting starts at kFirstTrace, which is 1.
    std::vector<std::int32_t> labels;
    std::vector<std::uint32_t> traces;
    std::uint32_t back;

    bool operator==(const PreviewColours&) const = default;
};

class PickTest : public ColoursTest {
protected:
    PreviewColours colours()
    {
        PreviewColours now{{}, {}, plotter().BackColor()};
        for (int item = ColourItems::kFirstTrace; item < ColourItems::kCount; ++item)
            now.labels.push_back(tab().LabelInfoMessage(item).foreColor());
        for (std::int16_t k = 0; k < ColourItems::kKinds; ++k)
            now.traces.push_back(plotter().TraceColor(k));
        return now;
    }

    // Whole repaints of the plotter, which its Redraw makes and nothing else here.
    int redrawsDuring(const std::function<void()>& action)
    {
        // Settled first, so that a late animation step is not counted as the action's redraw.
        settle();
        QSignalSpy invalidated(&plotter(), &plotter::PlotterCore::invalidated);
        action();
        int whole = 0;
        // An invalidated rectangle smaller than the control is a partial repaint and does not
        // count.
        for (const QList<QVariant>& signal : invalidated)
            whole += signal.at(0).toRect() == plotter().controlRect() ? 1 : 0;
        return whole;
    }
};

TEST_F(PickTest, ThePaletteOpensBesideThePreviewItChangesWhateverPlaceWasStored)
{
    // The design size, and places stored smaller than the tab's controls need.
    for (const int heightTwips : {alarms::OptionsDialog::kDesignHeight, 7500, 4000}) {
        SCOPED_TRACE(heightTwips);
        shell::FormGeometry stored{};
        stored.height = heightTwips;
        stored.width = alarms::OptionsDialog::kDesignWidth;
        dialog().place(stored);
        // Restoring sets the choice back to item 0; without it the second round would choose the
        // item already current, and setCurrentIndex would signal no change.
        options_.restore();
        choose(ColourItems::kBackground);
        ASSERT_TRUE(palette().isVisible());
        QMdiSubWindow& window = dialog().subWindow();
        // Both places are mapped into the dialog's window, as rectangles in the coordinates of
        // different widgets cannot be compared.
        const QRect palettePlace(tab().FrameColorSelector.mapTo(&window, QPoint(0, 0)), tab().FrameColorSelector.size());
        const QRect previewPlace(tab().PicturePlotter.mapTo(&window, QPoint(0, 0)), tab().PicturePlotter.size());
        EXPECT_FALSE(palettePlace.intersects(previewPlace));
        // Both show whole inside the dialog.
        EXPECT_TRUE(window.rect().contains(palettePlace));
        EXPECT_TRUE(window.rect().contains(previewPlace));
    }
}

TEST_F(PickTest, APickWithNoItemChosenChangesNothing)
{
    const PreviewColours before = colours();

    // The signal is raised directly, since no item is chosen and a click would need an open
    // palette.
    palette().picked(kPickedEntry);

    EXPECT_EQ(colours(), before);
    EXPECT_FALSE(palette().isMarkShown());
}

TEST_F(PickTest, BackgroundPickColoursThePlotterAndTheNameStrip)
{
    choose(ColourItems::kBackground);
    ASSERT_TRUE(palette().isVisible());
    const std::int32_t colour = ColourPalette::colour(kPickedEntry);

    clickEntry(kPickedEntry);

    EXPECT_EQ(plotter().BackColor(), colorRef(colour));
    EXPECT_EQ(tab().LabelInfoMessage(ColourItems::kBackground).foreColor(), colour);
    // grab() paints the picture with its child widgets, so the counts below test what is seen and
    // not only the stored colours.
    const QImage grab = tab().PicturePlotter.grab().toImage();
    // The part left of the plotter, where the trace names stand.
    const QRect strip(0, 0, tab().PlotterOptions.x(), grab.height());
    const QRect traceArea = tab().PlotterOptions.geometry();
    // Most of both: the names, the traces and the grid cover only a little.
    EXPECT_GT(countColour(grab, strip, colour), strip.width() * strip.height() / 2);
    EXPECT_GT(countColour(grab, traceArea, colour), traceArea.width() * traceArea.height() / 4);
    EXPECT_EQ(palette().selectedEntry(), kPickedEntry);
    EXPECT_TRUE(palette().isMarkShown());
}

TEST_F(PickTest, TraceItemsRecolourTheirTraceAndNameWithOneRedraw)
{
    for (const int item : {1, 7, 13}) {
        options_.restore();
        choose(item);
        const std::int32_t colour = ColourPalette::colour(kPickedEntry + item);
        // The expected state is taken before the click and changed in two places; comparing
        // everything then shows that no other label or trace changed. For item 7 both places are
        // index 6.
        PreviewColours expected = colours();
        expected.labels[static_cast<std::size_t>(item - 1)] = colour;
        expected.traces[static_cast<std::size_t>(item - 1)] = colorRef(colour);

        const int redraws = redrawsDuring([&] { clickEntry(kPickedEntry + item); });

        EXPECT_EQ(redraws, 1) << item;
        EXPECT_EQ(colours(), expected) << item;
    }
}

TEST_F(PickTest, LabelItemsRecolourOnlyTheirLabelWithoutRedraw)
{
    for (const int item : {15, 16, 17, 18, 19, 25, 31}) {
        options_.restore();
        choose(item);
        // Counts from the Info item: item 15 picks entry 20, item 31 entry 36.
        const int entry = kPickedEntry + item - ColourItems::kInfo;
        // Only the label list is changed, so the comparison also proves that the plotter keeps its
        // trace and back colours.
        PreviewColours expected = colours();
        expected.labels[static_cast<std::size_t>(item - 1)] = ColourPalette::colour(entry);

        const int redraws = redrawsDuring([&] { clickEntry(entry); });

        EXPECT_EQ(redraws, 0) << item;
        EXPECT_EQ(colours(), expected) << item;
    }
}

TEST_F(PickTest, ThePaletteMarksAStoredColourOnlyWhenItHasIt)
{
    const std::int32_t outside = shell::rgb(1, 2, 3);
    // The test rests on this colour not being in the palette, for which the lookup gives -1.
    ASSERT_EQ(alarms::LookAndFeelTab::getIndexColorSelect(outside), -1);
    settings().display.part1.infoColour = outside;
    settings().display.part2.errorColour = ColourPalette::colour(40);
    options_.restore();

    // The order matters: the error item puts the mark on entry 40, so the info item after it has a
    // mark to take away.
    choose(ColourItems::kError);
    EXPECT_TRUE(palette().isVisible());
    EXPECT_TRUE(palette().isMarkShown());
    EXPECT_EQ(palette().selectedEntry(), 40);

    choose(ColourItems::kInfo);
    EXPECT_TRUE(palette().isVisible());
    EXPECT_FALSE(palette().isMarkShown());

    choose(0);
    EXPECT_TRUE(tab().FrameColorSelector.isHidden());
}

TEST_F(PickTest, TheSwatchIsEntryTwelve)
{
    // Written out rather than read from the palette, so that a changed entry is noticed.
    const std::int32_t swatch = shell::rgb(255, 224, 192);
    EXPECT_EQ(ColourPalette::colour(ColourPalette::kSwatchEntry), swatch);
    EXPECT_EQ(alarms::LookAndFeelTab::getIndexColorSelect(swatch), ColourPalette::kSwatchEntry);
    choose(ColourItems::kAlert);

    click(tab().PictureColorSelected12, {2, 2});

    EXPECT_EQ(tab().LabelInfoMessage(ColourItems::kAlert).foreColor(), swatch);
    EXPECT_EQ(palette().selectedEntry(), ColourPalette::kSwatchEntry);
    EXPECT_TRUE(palette().isMarkShown());
    // The whole widget must have the swatch colour, so nothing else, such as the mark, may be
    // drawn on it.
    EXPECT_EQ(countColour(tab().PictureColorSelected12.grab().toImage(), tab().PictureColorSelected12.rect(), swatch),
        tab().PictureColorSelected12.width() * tab().PictureColorSelected12.height());
}

TEST_F(PickTest, PaletteColoursAreDistinctAndTheGapsPickNothing)
{
    // The lookup goes from a colour back to its entry, which is only unique while no two entries
    // share a colour.
    std::set<std::int32_t> distinct;
    for (int entry = 0; entry < ColourPalette::kEntries; ++entry)
        distinct.insert(ColourPalette::colour(entry));
    EXPECT_EQ(distinct.size(), std::size_t{ColourPalette::kEntries});
    choose(ColourItems::kInfo);
    const std::int32_t before = tab().LabelInfoMessage(ColourItems::kInfo).foreColor();
    QSignalSpy picks(&palette(), &ColourPalette::picked);

    // One pixel up and left of the first cell lies in the gap.
    click(palette(), palette().cellRect(0).topLeft() - QPoint(1, 1));

    // A click in a gap is still signalled, with -1 for no entry, and the receiver has to leave the
    // label as it was.
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.at(0).at(0).toInt(), -1);
    EXPECT_EQ(tab().LabelInfoMessage(ColourItems::kInfo).foreColor(), before);
}

TEST_F(PickTest, ClickOnTheUncoveredPictureChoosesTheBackground)
{
    // x = 2 lies left of the names, which start at x = 8, so no name covers this point.
    click(tab().PicturePlotter, {2, tab().PicturePlotter.height() / 2});

    EXPECT_EQ(tab().ComboItemColor.currentIndex(), ColourItems::kBackground);
    EXPECT_TRUE(palette().isVisible());
}

struct LabelCase {
    // "white" and "black" name the two shadows; anything else means the label itself.
    const char* which;
    int index;
    Qt::MouseButton button;
};

TEST_F(PickTest, AnyButtonOnALabelOrAShadowChoosesItsItem)
{
    const std::vector<LabelCase> cases{{"white", 16, Qt::LeftButton}, {"label", 16, Qt::RightButton},
        {"black", 15, Qt::MiddleButton}, {"label", 3, Qt::LeftButton}, {"white", 25, Qt::RightButton},
        {"white", 18, Qt::LeftButton}, {"label", 31, Qt::LeftButton}};
    for (const LabelCase& c : cases) {
        // Item 16 comes twice in a row, so the choice is cleared before each click; else the
        // second would pass without doing anything.
        choose(0);
        const QString which = QString::fromLatin1(c.which);
        alarms::PreviewLabel& target = which == u"white" ? tab().LabelbackMessage(c.index)
            : which == u"black"                         ? tab().Labelback2Message(c.index)
                                                        : tab().LabelInfoMessage(c.index);
        // The corner that the label above leaves uncovered.
        const QPoint at = which == u"label" ? target.rect().center() : target.rect().bottomRight();

        click(target, at, c.button);

        EXPECT_EQ(tab().ComboItemColor.currentIndex(), c.index) << c.which << ' ' << c.index;
    }
}

}  // namespace
}  // namespace colourstest
