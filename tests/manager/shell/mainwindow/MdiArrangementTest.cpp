/*
 * Exercises the arrangement of windows in a Qt MDI area: tiling in rows, columns and grids, the
 * cascade, and the line of minimised windows along the bottom. Real QMdiArea objects are filled
 * with children, MdiArrangement::arrange is called on them, and the resulting geometry is read
 * back in viewport coordinates. Hidden, minimised, maximised and self-resizing children are mixed
 * in, because each changes how much room the rest may take. Two parameterised fixtures repeat the
 * cascade and tiling checks over several screen sizes and window counts; there the checks state
 * rules such as no overlap, rather than exact rectangles.
 */
#include "manager/shell/mainwindow/MdiArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using shell::MdiArrangement;

namespace {

// A form that keeps its window at least kLeast high by resizing it from its own resize, telling
// no minimum size.
class TallForm : public QWidget {
public:
    // More than the form's share when five windows are tiled in an area 400 high: as the last of
    // three in its column it would get about 133.
    static constexpr int kLeast = 300;

protected:
    // The resize made here sends another resize event to this form, but by then the frame is
    // kLeast high, so the condition fails and the nesting ends.
    void resizeEvent(QResizeEvent*) override
    {
        QWidget* frame = parentWidget();
        if (frame && frame->height() < kLeast)
            frame->resize(frame->width(), kLeast);
    }
};

// Four children of 150 by 100 in an area of 600 by 400, the fourth hidden, so that three take part
// unless a test shows it.
class MdiArrangementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area_.resize(600, 400);
        for (int i = 0; i < 4; ++i) {
            // The area becomes the parent of the subwindow and deletes it, so children_ holds
            // plain pointers and must not free them.
            QMdiSubWindow* child = area_.addSubWindow(new QWidget);
            child->resize(150, 100);
            child->show();
            children_.push_back(child);
        }
        children_[3]->hide();
        area_.show();
    }

    // Child geometry is relative to the viewport, so expectations are worked out from its size and
    // not from the 600 by 400 given to the area.
    QSize space() const { return area_.viewport()->size(); }

    QMdiArea area_;
    std::vector<QMdiSubWindow*> children_;
};

TEST_F(MdiArrangementTest, TileVerticalMakesEqualColumnsOfTheVisibleChildren)
{
    MdiArrangement::arrange(area_, MdiArrangement::Kind::TileVertical);
    // The hidden fourth child must not count: with a viewport 600 wide the three columns are 200
    // each, where dividing by four would give 150.
    const int width = space().width() / 3;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(children_[i]->geometry(), QRect(i * width, 0, width, space().height())) << i;
    }
    EXPECT_EQ(children_[3]->size(), QSize(150, 100)) << "a hidden child keeps its place";
}

TEST_F(MdiArrangementTest, TileHorizontalMakesEqualRowsAboveTheMinimisedChildren)
{
    // Minimised before the tiling, so that its icon must be placed first and the two other windows
    // share only what lies above it.
    children_[1]->showMinimized();
    MdiArrangement::arrange(area_, MdiArrangement::Kind::TileHorizontal);
    const QRect icon = children_[1]->geometry();
    // QRect::bottom() is y + height - 1, so a window touching the lower edge of a viewport 400
    // high has its bottom at 399.
    EXPECT_EQ(icon.bottomLeft(), QPoint(0, space().height() - 1));
    // The rows above the icon run from 0 to top - 1, so its top is also their number. When it is
    // odd the second window takes the spare pixel: 375 splits into 187 and 188.
    const int above = icon.top();
    const int height = above / 2;
    EXPECT_EQ(children_[0]->geometry(), QRect(0, 0, space().width(), height));
    EXPECT_EQ(children_[2]->geometry(), QRect(0, height, space().width(), above - height));
    EXPECT_TRUE(children_[1]->isMinimized());
}

// As the platform's tiling has it: up to three windows stand in one row or column, more make a
// grid whose last column takes what is left over.
TEST(MdiArrangementGrid, ManyWindowsMakeAGridOfColumns)
{
    // Each entry of columns is the number of windows in one column, from left to right; their sum
    // is count.
    struct Case {
        int count;
        bool sideBySide;
        MdiArrangement::Grid columns;
    };
    // The direction still matters for a grid: twelve windows side by side make four columns of
    // three, stacked they make three columns of four. Thirteen keep those column counts, and the
    // last column holds one more: 3, 3, 3, 4 or 4, 4, 5.
    const Case cases[] = {
        {0, true, {}},
        {1, true, {1}},
        {1, false, {1}},
        {3, true, {1, 1, 1}},
        {3, false, {3}},
        {4, true, {2, 2}},
        {4, false, {2, 2}},
        {5, true, {2, 3}},
        {7, false, {3, 4}},
        {12, true, {3, 3, 3, 3}},
        {12, false, {4, 4, 4}},
        {13, true, {3, 3, 3, 4}},
        {13, false, {4, 4, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MdiArrangement::grid(c.count, c.sideBySide), c.columns) << c.count << (c.sideBySide ? " side by side" : " stacked");
}

TEST_F(MdiArrangementTest, FiveChildrenTiledMakeTwoColumnsThatShareTheAreaWithoutGaps)
{
    // With the fourth child shown and a fifth added, the grid is two columns of 2 and 3 windows,
    // filled downwards in the order the children were added.
    children_[3]->show();
    QMdiSubWindow* fifth = area_.addSubWindow(new QWidget);
    fifth->resize(150, 100);
    fifth->show();
    children_.push_back(fifth);
    MdiArrangement::arrange(area_, MdiArrangement::Kind::TileHorizontal);
    const int half = space().width() / 2;
    const int left = space().height() / 2;
    const int right = space().height() / 3;
    EXPECT_EQ(children_[0]->geometry(), QRect(0, 0, half, left));
    EXPECT_EQ(children_[1]->geometry(), QRect(0, left, half, space().height() - left));
    EXPECT_EQ(children_[2]->geometry(), QRect(half, 0, space().width() - half, right));
    // Edges are taken as a share of the whole height, not by adding up a rounded row height. For
    // 400 they lie at 133, 266 and 400, which gives rows of 133, 133 and 134 and leaves no gap at
    // the bottom.
    EXPECT_EQ(children_[3]->geometry(), QRect(half, right, space().width() - half, 2 * space().height() / 3 - right));
    EXPECT_EQ(children_[4]->geometry().bottom(), space().height() - 1);
}

TEST_F(MdiArrangementTest, AWindowThatHoldsItselfTallerGetsTheRoomItTookAndCoversNoOther)
{
    children_[3]->show();
    QMdiSubWindow* tall = area_.addSubWindow(new TallForm);
    tall->show();
    children_.push_back(tall);
    MdiArrangement::arrange(area_, MdiArrangement::Kind::TileHorizontal);
    const QRect room(QPoint(0, 0), space());
    // The form enforces this height itself during the tiling, so the arrangement has to read back
    // the size a window really took. Of 400 pixels, 100 remain for the two others in its column,
    // less than the 133 each was due.
    EXPECT_EQ(tall->height(), TallForm::kLeast);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        EXPECT_TRUE(room.contains(children_[i]->geometry())) << i;
        // Starting at i + 1 compares each pair once and keeps a window from being tested against
        // itself.
        for (std::size_t j = i + 1; j < children_.size(); ++j)
            EXPECT_FALSE(children_[i]->geometry().intersects(children_[j]->geometry())) << i << " and " << j;
    }
}

TEST_F(MdiArrangementTest, ArrangeIconsLinesMinimisedChildrenAlongTheBottom)
{
    children_[0]->showMinimized();
    children_[2]->showMinimized();
    MdiArrangement::arrange(area_, MdiArrangement::Kind::ArrangeIcons);
    // The icons are expected in the order the children were added, the first at the left edge,
    // with the windows left open taking no slot between them.
    const QRect first = children_[0]->geometry();
    const QRect second = children_[2]->geometry();
    EXPECT_EQ(first.bottom(), space().height() - 1);
    EXPECT_EQ(first.left(), 0);
    EXPECT_EQ(second.bottom(), first.bottom());
    // QRect::right() is the last column inside the rectangle, so adding 1 means the icons touch
    // without a gap or an overlap.
    EXPECT_EQ(second.left(), first.right() + 1);
}

TEST_F(MdiArrangementTest, CascadeStepsEachChildDownAndRight)
{
    MdiArrangement::arrange(area_, MdiArrangement::Kind::Cascade);
    EXPECT_LT(children_[0]->pos().x(), children_[1]->pos().x());
    EXPECT_LT(children_[1]->pos().y(), children_[2]->pos().y());
}

// A form that asks for a size of its own, as a device window's laid-out content does.
class HintedForm : public QWidget {
public:
    QSize sizeHint() const override { return {320, 220}; }
};

// A child whose content asks for next to nothing (the test bench is laid out by hand) is not left
// a sliver: each takes the largest size of the cascade where the area leaves room for it.
TEST_F(MdiArrangementTest, CascadeGivesAChildThatAsksForLittleTheSizeOfTheOthers)
{
    // An area of its own, larger than the fixture's 600 by 400, so that the largest size of the
    // cascade still fits after the steps down and right.
    QMdiArea area;
    area.resize(900, 600);
    std::vector<QMdiSubWindow*> children;
    for (int i = 0; i < 3; ++i) {
        // The middle child is a plain QWidget without a layout, so it has no size hint to go by;
        // its neighbours ask for 320 by 220.
        QWidget* form = i == 1 ? new QWidget : new HintedForm;
        // The least width of 400 is above the hint of 320, while the least height of 50 is below
        // the hint of 220, so only the width is forced up. That makes this child the widest and
        // the measure for the others.
        if (i == 2)
            form->setMinimumSize(400, 50);
        children.push_back(area.addSubWindow(form));
        children.back()->show();
    }
    area.show();
    MdiArrangement::arrange(area, MdiArrangement::Kind::Cascade);

    const QSize largest = children[2]->size();
    for (const QMdiSubWindow* child : children) {
        SCOPED_TRACE(child->widget()->metaObject()->className());
        EXPECT_EQ(child->size(), largest);
        EXPECT_TRUE(QRect(QPoint(0, 0), area.viewport()->size()).contains(child->geometry()));
    }
    // Equal sizes alone would also hold if all three were too small; this ties the common size to
    // the least width of the third.
    EXPECT_GE(children[2]->widget()->width(), 400) << "no smaller than its least";
    EXPECT_LT(children[0]->pos().y(), children[1]->pos().y());
    EXPECT_LT(children[1]->pos().y(), children[2]->pos().y());
}

}  // namespace

namespace {

// A form whose content asks for more than the area holds, as a device window's toolbars do.
class WideForm : public QWidget {
public:
    // The width of 1500 is beyond the areas of 1280 and 800 used below, so there the cascade has
    // to cut it down; an area of 1600 can hold it.
    QSize sizeHint() const override { return {1500, 300}; }
};

// The name becomes part of the test's name, so it must be unique in the list and made of letters,
// digits or underscores.
struct FleetCase {
    const char* name;
    QSize area;
    int windows;
};

class MdiCascadeTest : public ::testing::TestWithParam<FleetCase> {
protected:
    void SetUp() override
    {
        area_.resize(GetParam().area);
        for (int i = 0; i < GetParam().windows; ++i) {
            QMdiSubWindow* child = area_.addSubWindow(new WideForm);
            child->setWindowTitle(QStringLiteral("window %1").arg(i));
            child->show();
        }
        area_.show();
    }

    QRect room() const { return QRect(QPoint(0, 0), area_.viewport()->size()); }

    // Asked from the window's own style with an option set up for that window, so the check
    // follows whatever style the tests run under instead of a fixed number.
    static int titleHeight(const QMdiSubWindow& window)
    {
        QStyleOptionTitleBar title;
        title.initFrom(&window);
        return window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, &window);
    }

    QMdiArea area_;
};

// Every window inside the area, so its title bar buttons show; no title bar under a window in
// front of it; and the cascade reaches down to the area's bottom rather than leaving it empty.
TEST_P(MdiCascadeTest, EveryWindowLiesInTheAreaWithItsTitleBarInSight)
{
    // A maximised window fills the area, so the cascade has to bring it back to normal before it
    // can place it among the others.
    area_.subWindowList().first()->showMaximized();
    MdiArrangement::arrange(area_, MdiArrangement::Kind::Cascade);
    // Stacking order lists the topmost window last, so the windows after index i are the ones in
    // front of it. Creation order would compare the wrong pairs.
    const QList<QMdiSubWindow*> stack = area_.subWindowList(QMdiArea::StackingOrder);
    int lowest = 0;
    for (qsizetype i = 0; i < stack.size(); ++i) {
        const QMdiSubWindow& window = *stack[i];
        SCOPED_TRACE(window.windowTitle().toStdString());
        EXPECT_FALSE(window.isMaximized());
        EXPECT_TRUE(room().contains(window.geometry())) << window.geometry().x() << ',' << window.geometry().y() << ' '
                                                        << window.width() << 'x' << window.height();
        // These bounds keep the cascade from meeting the other rules by shrinking windows to
        // strips; in a viewport 640 high a window must keep at least 213.
        EXPECT_GE(window.height(), room().height() / 3);
        EXPECT_GE(window.width(), room().width() / 2);
        // The strip spans the full width, so a window in front that covers just the right-hand
        // end, where the buttons are, fails as well.
        const QRect titleBar(window.pos(), QSize(window.width(), titleHeight(window)));
        for (qsizetype j = i + 1; j < stack.size(); ++j)
            EXPECT_FALSE(titleBar.intersects(stack[j]->geometry())) << "under " << stack[j]->windowTitle().toStdString();
        lowest = std::max(lowest, window.geometry().bottom());
    }
    EXPECT_EQ(lowest, room().bottom());
}

INSTANTIATE_TEST_SUITE_P(Fleets, MdiCascadeTest,
    ::testing::Values(FleetCase{"TwelveOnALargeScreen", {1600, 900}, 12}, FleetCase{"ThirteenOnASmallScreen", {1280, 640}, 13},
        FleetCase{"ThreeOnASmallScreen", {1280, 640}, 3}),
    [](const ::testing::TestParamInfo<FleetCase>& info) { return std::string(info.param.name); });

// A window that cannot be made as small as the area keeps its title bar and its buttons in the
// area; the others go on cascading within it.
TEST(MdiCascadeLeastTest, AWindowLargerThanTheAreaKeepsItsTitleBarButtonsInIt)
{
    QMdiArea area;
    area.resize(800, 500);
    std::vector<QMdiSubWindow*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(area.addSubWindow(new WideForm));
        children.back()->show();
    }
    // Larger than the area of 800 by 500 in both directions, so no position can hold the whole
    // window.
    children[1]->setMinimumSize(1000, 600);
    area.show();
    MdiArrangement::arrange(area, MdiArrangement::Kind::Cascade);

    const QRect room(QPoint(0, 0), area.viewport()->size());
    const QRect large = children[1]->geometry();
    // With the top at 0 and the right edges aligned, the excess goes off to the left and below: a
    // window 1000 wide in a room of 800 starts at -200, and the right end of its title bar stays
    // visible.
    EXPECT_EQ(large.top(), 0);
    EXPECT_EQ(large.right(), room.right());
    EXPECT_TRUE(room.contains(children[0]->geometry()));
    EXPECT_TRUE(room.contains(children[2]->geometry()));
}

}  // namespace

namespace {

// The numbers in minimised are indexes into children_ and must lie between 0 and kWindows - 1.
struct IconCase {
    const char* name;
    QSize area;
    std::vector<int> minimised;
};

// GoogleTest finds this through the namespace of IconCase, so it must stay beside the type;
// without it a failing case would be printed as raw bytes.
void PrintTo(const IconCase& c, std::ostream* out)
{
    *out << c.name;
}

// A fleet of twelve windows, some minimised, tiled either way, then tiled again after the
// operator closes a tiled one.
class MdiTileAboveIconsTest : public ::testing::TestWithParam<IconCase> {
protected:
    static constexpr int kWindows = 12;

    void SetUp() override
    {
        area_.resize(GetParam().area);
        for (int i = 0; i < kWindows; ++i) {
            QMdiSubWindow* child = area_.addSubWindow(new QWidget);
            child->setWindowTitle(QStringLiteral("window %1").arg(i));
            child->resize(300, 200);
            child->show();
            // Used in the setup to pick windows by index. The checks ask the area again through
            // shown(), since a test may close a window whose pointer stays in this list.
            children_.emplace_back(child);
        }
        area_.show();
        for (const int i : GetParam().minimised)
            children_[static_cast<std::size_t>(i)]->showMinimized();
    }

    // The windows come in creation order, and the visibility test leaves out closed ones, which
    // would otherwise count as tiles.
    std::vector<QMdiSubWindow*> shown(bool minimised) const
    {
        std::vector<QMdiSubWindow*> found;
        for (QMdiSubWindow* child : area_.subWindowList()) {
            if (child->isVisible() && child->isMinimized() == minimised)
                found.push_back(child);
        }
        return found;
    }

    // Every window inside the area, none over another, the icons along the bottom and the tiles
    // down to the highest of them.
    void expectTilesAboveIcons() const
    {
        const QRect room(QPoint(0, 0), area_.viewport()->size());
        const std::vector<QMdiSubWindow*> icons = shown(true);
        const std::vector<QMdiSubWindow*> tiles = shown(false);
        std::vector<QMdiSubWindow*> all = icons;
        all.insert(all.end(), tiles.begin(), tiles.end());
        // One past the last row, so that without icons the tiles are expected to reach the bottom:
        // for a room 640 high this is 640 and the lowest tile must end at 639.
        int iconsTop = room.bottom() + 1;
        int lowestIcon = -1;
        for (const QMdiSubWindow* icon : icons) {
            // Icons may fill more than one row, so the tiles must stop above the highest icon,
            // while the lowest one has to touch the bottom.
            iconsTop = std::min(iconsTop, icon->y());
            lowestIcon = std::max(lowestIcon, icon->geometry().bottom());
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all[i]->windowTitle().toStdString());
            EXPECT_TRUE(room.contains(all[i]->geometry()));
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(all[i]->geometry().intersects(all[j]->geometry())) << all[j]->windowTitle().toStdString();
        }
        if (!icons.empty()) {
            EXPECT_EQ(lowestIcon, room.bottom());
        }
        int lowestTile = -1;
        for (const QMdiSubWindow* tile : tiles)
            lowestTile = std::max(lowestTile, tile->geometry().bottom());
        if (!tiles.empty()) {
            EXPECT_EQ(lowestTile, iconsTop - 1) << "the area above the icons left empty";
        }
    }

    QMdiArea area_;
    std::vector<QMdiSubWindow*> children_;
};

TEST_P(MdiTileAboveIconsTest, EveryMinimisedWindowStaysInSightAfterATileAndAfterACloseAndAnother)
{
    // The second kind runs on what the first one left, so icons and tiles already moved once must
    // be arranged correctly again.
    for (const auto kind : {MdiArrangement::Kind::TileHorizontal, MdiArrangement::Kind::TileVertical}) {
        SCOPED_TRACE(kind == MdiArrangement::Kind::TileHorizontal ? "horizontally" : "vertically");
        MdiArrangement::arrange(area_, kind);
        expectTilesAboveIcons();
    }
    // Closing a tile changes the grid: with three of twelve minimised, nine tiles become eight.
    // When all are minimised there is none to close and the second round repeats the icons alone.
    const std::vector<QMdiSubWindow*> tiles = shown(false);
    if (!tiles.empty())
        tiles.front()->close();
    for (const auto kind : {MdiArrangement::Kind::TileHorizontal, MdiArrangement::Kind::TileVertical}) {
        SCOPED_TRACE(kind == MdiArrangement::Kind::TileHorizontal ? "horizontally after a close" : "vertically after a close");
        MdiArrangement::arrange(area_, kind);
        expectTilesAboveIcons();
    }
    // Neither the tilings nor the close may restore a minimised window or lose one.
    EXPECT_EQ(shown(true).size(), GetParam().minimised.size());
}

// The cascade keeps the row of minimised windows free as the tiles do: every minimised window in
// sight along the bottom, no cascaded window over one, and the cascade down to the row's top.
TEST_P(MdiTileAboveIconsTest, EveryMinimisedWindowStaysInSightAfterACascade)
{
    const std::vector<QMdiSubWindow*> tiles = shown(false);
    if (!tiles.empty())
        tiles.front()->showMaximized();
    MdiArrangement::arrange(area_, MdiArrangement::Kind::Cascade);
    const QRect room(QPoint(0, 0), area_.viewport()->size());
    const std::vector<QMdiSubWindow*> icons = shown(true);
    // A lost icon would simply be skipped by the loop below, so the number is checked first. Each
    // case minimises at least one window, which is why the bottom check needs no guard for an
    // empty list.
    ASSERT_EQ(icons.size(), GetParam().minimised.size());
    int iconsTop = room.bottom() + 1;
    int lowestIcon = -1;
    for (const QMdiSubWindow* icon : icons) {
        SCOPED_TRACE(icon->windowTitle().toStdString());
        EXPECT_TRUE(room.contains(icon->geometry()));
        iconsTop = std::min(iconsTop, icon->y());
        lowestIcon = std::max(lowestIcon, icon->geometry().bottom());
        for (const QMdiSubWindow* window : shown(false))
            EXPECT_FALSE(window->geometry().intersects(icon->geometry())) << "under " << window->windowTitle().toStdString();
    }
    EXPECT_EQ(lowestIcon, room.bottom());
    int lowest = -1;
    for (const QMdiSubWindow* window : shown(false)) {
        EXPECT_FALSE(window->isMaximized());
        EXPECT_TRUE(room.contains(window->geometry())) << window->windowTitle().toStdString();
        lowest = std::max(lowest, window->geometry().bottom());
    }
    if (!tiles.empty()) {
        EXPECT_EQ(lowest, iconsTop - 1) << "the area above the icons left empty";
    }
}

INSTANTIATE_TEST_SUITE_P(Fleets, MdiTileAboveIconsTest,
    ::testing::Values(IconCase{"ThreeMinimisedOnALargeScreen", {1600, 900}, {2, 5, 9}},
        IconCase{"ThreeMinimisedOnASmallScreen", {1280, 640}, {0, 6, 11}},
        IconCase{"OneMinimisedOnALargeScreen", {1600, 900}, {4}},
        IconCase{"OneMinimisedOnASmallScreen", {1280, 640}, {11}},
        IconCase{"AllMinimisedOnALargeScreen", {1600, 900}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        IconCase{"AllMinimisedOnASmallScreen", {1280, 640}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}),
    [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

}  // namespace
