// The options dialog's stored place: whatever the settings file holds, the dialog opens where the
// operator reaches all of it, and what it stores again at exit stays inside the screen.
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowPlacement.h"
#include "tests/manager/alarms/options/OptionsHarness.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <climits>

namespace optionstest {
namespace {

// Gives a stored place in twips, in the order top, left, height, width, so a row of numbers below
// names the height before the width.
struct StoredPlace {
    const char* name;
    std::int32_t top;
    std::int32_t left;
    std::int32_t height;
    std::int32_t width;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name and not
// the raw bytes of the struct.
void PrintTo(const StoredPlace& place, std::ostream* out)
{
    *out << place.name;
}

class OptionsRoomTest : public OptionsTest {
protected:
    QMdiSubWindow& window() { return dialog().subWindow(); }
    // Maps the widget's corner into the dialog window, then adds the window's position in its
    // parent, so the result can be compared with room() directly.
    QRect inArea(const QWidget& widget) { return QRect(widget.mapTo(&window(), QPoint(0, 0)), widget.size()).translated(window().pos()); }
    // Where the window may stand: what the main area shows.
    QRect room() { return QRect(QPoint(0, 0), window().mdiArea()->viewport()->size()); }
};

class OptionsPlaceTest : public OptionsRoomTest, public ::testing::WithParamInterface<StoredPlace> {};

TEST_P(OptionsPlaceTest, OpensWhollyInsideTheAreaAndStoresAPlaceOnTheScreen)
{
    shell::FormGeometry stored{};
    stored.top = GetParam().top;
    stored.left = GetParam().left;
    stored.height = GetParam().height;
    stored.width = GetParam().width;
    // The main window is shown and exposed first, because the area has its real size only once it
    // is laid out.
    shell_.main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell_.main()));
    dialog().hideWindow();

    dialog().place(stored);
    options_.restore();

    ASSERT_FALSE(room().isEmpty());
    EXPECT_TRUE(room().contains(window().geometry())) << window().geometry().width() << 'x' << window().geometry().height();
    // A window inside the area does not prove that its buttons are, since a control can lie beyond
    // the window's own edge.
    for (const QWidget* button : {&dialog().CommandOk, &dialog().CommandCancel, &dialog().CommandApply})
        EXPECT_TRUE(room().contains(inArea(*button))) << button->objectName().toStdString();

    shell::FormGeometry again{};
    dialog().storePlace(again);
    const QRect screen = shell::WindowPlacement::childBounds(window());
    const QRect storedAgain(shell::twipsToPixels(again.left), shell::twipsToPixels(again.top),
        shell::twipsToPixels(again.width), shell::twipsToPixels(again.height));
    EXPECT_TRUE(screen.contains(storedAgain));
}

// The extremes strain the conversion and the sums of position and size: 150000000 twips are 10
// million pixels at 15 twips each, and INT_MIN has no positive counterpart in 32 bits. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Stored, OptionsPlaceTest,
    ::testing::Values(StoredPlace{"Design", 0, 0, 0, 0},
        StoredPlace{"LargestSize", 0, 0, INT_MAX, INT_MAX},
        StoredPlace{"FarCorner", 150000000, 150000000, alarms::OptionsDialog::kDesignHeight, alarms::OptionsDialog::kDesignWidth},
        StoredPlace{"BeforeTheOrigin", -150000000, -150000000, alarms::OptionsDialog::kDesignHeight,
            alarms::OptionsDialog::kDesignWidth},
        StoredPlace{"SmallestCorner", INT_MIN, INT_MIN, INT_MIN, INT_MIN}),
    [](const ::testing::TestParamInfo<StoredPlace>& info) { return std::string(info.param.name); });

// A main area shorter than the tallest page, as on a small screen or in a larger type: every
// page scrolls whole into sight and the buttons stay inside the area and work.
TEST_F(OptionsRoomTest, InAnAreaShorterThanItsPagesEveryPageScrollsAndTheButtonsStayInside)
{
    // In the order of the tabs, because the loop below looks up each page by its tab index.
    QWidget* const pages[] = {&general(), &mail(), &alert(), &dialog().TabLookAndFeel};
    int tallest = 0;
    for (const QWidget* page : pages)
        tallest = std::max(tallest, page->minimumSizeHint().height());
    QWidget& main = shell_.main();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QWidget& viewport = *window().mdiArea()->viewport();
    const int shorter = tallest * 2 / 3;
    // What surrounds the area keeps its height, so it is added to the wanted one: a window of 800
    // with an area of 700 and a target of 400 becomes 500 high.
    main.resize(main.width(), main.height() - viewport.height() + shorter);
    // The layout follows the resize through the event loop, so restore() has to wait until the
    // area has really shrunk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewport.height() <= shorter; })) << viewport.height() << " > " << shorter;

    options_.restore();

    for (int tab = 0; tab < dialog().SSTabOptions.count(); ++tab) {
        SCOPED_TRACE(dialog().SSTabOptions.tabText(tab).toStdString());
        dialog().SSTabOptions.setCurrentIndex(tab);
        EXPECT_TRUE(room().contains(window().geometry())) << window().geometry().width() << 'x' << window().geometry().height();
        for (const QWidget* button : {&dialog().CommandOk, &dialog().CommandCancel, &dialog().CommandApply})
            EXPECT_TRUE(room().contains(inArea(*button))) << button->objectName().toStdString();
        auto* scroll = qobject_cast<QScrollArea*>(dialog().SSTabOptions.currentWidget());
        ASSERT_NE(scroll, nullptr);
        QWidget& page = *pages[tab];
        ASSERT_EQ(scroll->widget(), &page);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // The point just under the page's last line must have scrolled up to the view's lower edge
        // or above it: a page of 600 in a view of 350 scrolls by 250, which puts that point at
        // 350.
        EXPECT_LE(page.mapTo(scroll->viewport(), QPoint(0, page.height())).y(), scroll->viewport()->height());
    }
    QTest::mouseClick(&dialog().CommandCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog().isShown());
}

// The operator can make the dialog larger than its controls need, but not smaller.
TEST_F(OptionsTest, TheOperatorResizesTheDialogDownToWhatItsControlsNeed)
{
    QMdiSubWindow& window = dialog().subWindow();
    const QSize least = window.minimumSizeHint();
    const QSize before = window.size();

    window.resize(before + QSize(40, 30));
    EXPECT_EQ(window.size(), before + QSize(40, 30));

    window.resize(least - QSize(50, 50));
    // A resize stops at the minimum size, so the larger of hint and minimum is expected in each
    // direction: a hint of 400 by 300 and a minimum of 410 by 200 give 410 by 300.
    EXPECT_EQ(window.size(), least.expandedTo(window.minimumSize()));
    EXPECT_GE(window.width(), least.width());
    EXPECT_GE(window.height(), least.height());
}

}  // namespace
}  // namespace optionstest
