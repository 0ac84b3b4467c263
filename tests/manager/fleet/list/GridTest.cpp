// The grid: cells with text, alignment, bold type and back colour, rows that grow and shrink, a
// header row that stays in place, sizes in twips, and the click and pointer events.

#include "manager/fleet/grid/Grid.h"
#include "tests/support/TestApplication.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

using fleet::Grid;

namespace {

constexpr std::uint32_t kGridGreen = 0x00FF00;
// The low byte is red: this value paints as qRgb(255, 0, 0), the reverse of the byte order in a
// QRgb.
constexpr std::uint32_t kRed = 0x0000FF;

// Each test starts from its own shown grid of five rows by four columns, row 0 being the header
// and column 0 the fixed column. The pixel checks and the mouse positions below rely on this size.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvtest::TestApplication::instance();
        grid_.setCols(4);
        grid_.setRows(5);
        for (int col = 0; col < 4; ++col)
            grid_.setColWidth(col, 1500);
        // Four columns of 1500 twips take 400 pixels, so no column needs scrolling, and five rows
        // of 16 pixels leave empty space under the last one.
        grid_.resize(420, 200);
        grid_.show();
        QCoreApplication::processEvents();
    }

    // Alignment, bold and colour go to the current cell, so the row and column must be set first;
    // only the text names its cell itself. The written cell stays the current one.
    void setCell(int row, int col, const QString& text, int alignment, bool bold, std::uint32_t color)
    {
        grid_.setRow(row);
        grid_.setCol(col);
        grid_.setTextMatrix(row, col, text);
        grid_.setCellAlignment(alignment);
        grid_.setCellFontBold(bold);
        grid_.setCellBackColor(color);
    }
    // The cell's colour on the screen, from its middle.
    QRgb pixelOf(int row, int col)
    {
        const QImage picture = grid_.viewport()->grab().toImage();
        const QRect box = grid_.visualRect(grid_.model()->index(row, col));
        // The sample lies one pixel below the cell's top edge, because the vertical middle could
        // hit a glyph. The mask drops the alpha byte, and the expected colours are masked in the
        // same way.
        return picture.pixel(box.center().x(), box.top() + 1) & 0xFFFFFFu;
    }
    QPoint centreOf(int row, int col) { return grid_.visualRect(grid_.model()->index(row, col)).center(); }

    Grid grid_;
};

// All cells are written before the first is read back, so a format that spilled over into another
// cell would show.
TEST_F(GridTest, CellTextBoldAlignmentAndColourAreKeptPerCellAndSurviveATextRewrite)
{
    struct Case {
        int row;
        int col;
        const char* text;
        int alignment;
        bool bold;
        std::uint32_t color;
        Qt::Alignment shown;
    };
    const Case cases[] = {
        {1, 1, "QMA/1001", Grid::CenterCenter, false, kGridGreen, Qt::AlignHCenter | Qt::AlignVCenter},
        {1, 2, "North yard", Grid::LeftCenter, true, 0xFFFFFF, Qt::AlignLeft | Qt::AlignVCenter},
        {2, 3, "12", Grid::General, false, kRed, Qt::AlignRight | Qt::AlignVCenter},
        {2, 1, "text", Grid::General, true, 0x80000005u, Qt::AlignLeft | Qt::AlignVCenter},
        {3, 2, "x", Grid::RightBottom, true, 0x8000000Fu, Qt::AlignRight | Qt::AlignBottom},
    };
    for (const Case& c : cases)
        setCell(c.row, c.col, QString::fromLatin1(c.text), c.alignment, c.bold, c.color);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid_.setRow(c.row);
        grid_.setCol(c.col);
        grid_.setTextMatrix(c.row, c.col, QStringLiteral("rewritten ") + QString::fromLatin1(c.text));
        EXPECT_EQ(grid_.TextMatrix(c.row, c.col), QStringLiteral("rewritten ") + QString::fromLatin1(c.text));
        EXPECT_EQ(grid_.CellAlignment(), c.alignment);
        EXPECT_EQ(grid_.CellFontBold(), c.bold);
        EXPECT_EQ(grid_.CellBackColor(), c.color);
        // The original text goes back in first because General alignment depends on it: "12" goes
        // to the right as a number and "text" to the left, while "rewritten 12" is no longer a
        // number.
        grid_.setTextMatrix(c.row, c.col, QString::fromLatin1(c.text));
        EXPECT_EQ(grid_.item(c.row, c.col)->textAlignment(), static_cast<int>(c.shown));
    }
    EXPECT_EQ(pixelOf(1, 1), qRgb(0, 255, 0) & 0xFFFFFFu);
    EXPECT_EQ(pixelOf(2, 3), qRgb(255, 0, 0) & 0xFFFFFFu);
    // Values with the top bit set name a system colour. CellBackColor gives them back unchanged,
    // as checked above, and only painting turns them into a real colour.
    EXPECT_EQ(pixelOf(2, 1), qRgb(255, 255, 255) & 0xFFFFFFu) << "the window background of the fixed table";
    EXPECT_EQ(pixelOf(3, 2), qRgb(240, 240, 240) & 0xFFFFFFu) << "the button face of the fixed table";
}

// No colour is set in this test, so the grid's defaults are what is read: one cell of the header
// row, one of the fixed column and one ordinary cell.
TEST_F(GridTest, FixedRowAndColumnHaveTheButtonFaceAndTheOthersTheWindowBackground)
{
    EXPECT_EQ(grid_.Rows(), 5) << "the header row counts";
    grid_.setTextMatrix(0, 2, QStringLiteral("Site"));
    EXPECT_EQ(grid_.TextMatrix(0, 2), QStringLiteral("Site"));
    for (const auto& [row, col, color] : {std::tuple{0, 1, Grid::kBackColorFixed}, std::tuple{3, 0, Grid::kBackColorFixed},
             std::tuple{3, 1, Grid::kBackColor}}) {
        grid_.setRow(row);
        grid_.setCol(col);
        EXPECT_EQ(grid_.CellBackColor(), color) << row << "," << col;
    }
    EXPECT_EQ(pixelOf(3, 0), qRgb(240, 240, 240) & 0xFFFFFFu);
    EXPECT_EQ(pixelOf(3, 1), qRgb(255, 255, 255) & 0xFFFFFFu);
}

TEST_F(GridTest, ShrinkingDropsTheTrailingRowsAndKeepsEveryOtherCell)
{
    // Each row gets its own colour, and bold on even rows only, so a row that moved or took its
    // neighbour's format is noticed. Row 2, for example, is bold with 0x00FF02.
    for (int row = 0; row < 5; ++row)
        setCell(row, 2, QStringLiteral("r%1").arg(row), Grid::CenterCenter, row % 2 == 0, kGridGreen + static_cast<std::uint32_t>(row));
    // The current row is put on one that is about to go: with three rows left the last index is 2,
    // and the current row has to follow.
    grid_.setRow(4);
    grid_.setRows(3);
    EXPECT_EQ(grid_.Rows(), 3);
    EXPECT_EQ(grid_.Row(), 2) << "the current row moves into the grid";
    EXPECT_EQ(grid_.TextMatrix(3, 2), QString()) << "a row that is gone has no text";
    for (int row = 0; row < 3; ++row) {
        grid_.setRow(row);
        grid_.setCol(2);
        EXPECT_EQ(grid_.TextMatrix(row, 2), QStringLiteral("r%1").arg(row));
        EXPECT_EQ(grid_.CellFontBold(), row % 2 == 0);
        EXPECT_EQ(grid_.CellBackColor(), kGridGreen + static_cast<std::uint32_t>(row));
    }
    grid_.setRows(5);
    // The loop above left column 2 selected. Row 4 was bold with 0x00FF04 there before the shrink,
    // so the old cell coming back would fail these checks.
    grid_.setRow(4);
    EXPECT_EQ(grid_.TextMatrix(4, 2), QString()) << "grown again, the rows start empty";
    EXPECT_FALSE(grid_.CellFontBold());
    EXPECT_EQ(grid_.CellBackColor(), Grid::kBackColor);
}

TEST_F(GridTest, SizesAreTwipsTagRoundTripsAndTextShowsUpToItsFirstNul)
{
    grid_.setColWidth(1, 1500);
    EXPECT_EQ(grid_.ColWidth(1), 1500);
    // One pixel is 15 twips, so 1500 twips make 100 pixels.
    EXPECT_EQ(grid_.columnWidth(1), 100);
    // 500 twips are not a whole number of pixels: 33 pixels would read back as 495, so the width
    // has to be stored as it was given.
    grid_.setColWidth(2, 500);
    EXPECT_EQ(grid_.ColWidth(2), 500) << "kept as set, not as the pixels read back";
    EXPECT_EQ(grid_.RowHeight(0), 240);
    EXPECT_EQ(grid_.rowHeight(3), 16);
    grid_.setTag(QStringLiteral("3"));
    EXPECT_EQ(grid_.Tag(), QStringLiteral("3"));

    // The explicit length keeps the NULs: five characters and eleven NULs make 16. TextMatrix must
    // return all of them, while the item shown on the screen stops at the first.
    const QString serial = QString::fromLatin1("AB/12\0\0\0\0\0\0\0\0\0\0\0", 16);
    grid_.setTextMatrix(1, 1, serial);
    EXPECT_EQ(grid_.TextMatrix(1, 1), serial);
    EXPECT_EQ(grid_.item(1, 1)->text(), QStringLiteral("AB/12"));
}

TEST_F(GridTest, AClickNamesItsCellFirstAndAPointerMoveIsInTwips)
{
    QSignalSpy clicks(&grid_, &Grid::Click);
    int rowAtClick = -1;
    int colAtClick = -1;
    // The row and column are read inside the signal handler, not after the click, because handlers
    // of Click rely on the current cell being the clicked one already.
    QObject::connect(&grid_, &Grid::Click, [&] {
        rowAtClick = grid_.Row();
        colAtClick = grid_.Col();
    });
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(2, 3));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(rowAtClick, 2);
    EXPECT_EQ(colAtClick, 3);

    // Five rows of 16 pixels end at 80, so a press at 150 hits no cell and the count must stay at
    // one.
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(grid_.viewport()->width() - 2, 150));
    EXPECT_EQ(clicks.count(), 1) << "below the last row there is no cell";

    QSignalSpy moves(&grid_, &Grid::MouseMove);
    QTest::mouseMove(grid_.viewport(), QPoint(30, 40));
    ASSERT_GE(moves.count(), 1);
    // Arguments 2 and 3 carry the position: 30 and 40 pixels times 15 give 450 and 600 twips.
    EXPECT_EQ(moves.last().at(2).toInt(), 450);
    EXPECT_EQ(moves.last().at(3).toInt(), 600);
}

TEST_F(GridTest, TheHeaderRowStaysInPlaceWhileTheRowsScrollBelowIt)
{
    // Thirty rows need 480 pixels in a grid 200 pixels high, so there is something to scroll.
    grid_.setRows(30);
    grid_.setRow(0);
    grid_.setCol(1);
    grid_.setTextMatrix(0, 1, QStringLiteral("Zelvark"));
    // Column 1 is green in every data row while the header keeps its default colour, so one pixel
    // tells which kind of row is painted at a given height.
    for (int row = 1; row < 30; ++row) {
        grid_.setRow(row);
        grid_.setCellBackColor(kGridGreen);
    }
    QSignalSpy scrolls(&grid_, &Grid::Scroll);
    grid_.setTopRow(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid_.TopRow(), 5);
    EXPECT_GE(scrolls.count(), 1);

    const QImage picture = grid_.viewport()->grab().toImage();
    // Near the right edge of the column the sample stays clear of the left-aligned header text.
    const int x = grid_.columnViewportPosition(1) + grid_.columnWidth(1) - 6;
    EXPECT_EQ(picture.pixel(x, 2) & 0xFFFFFFu, qRgb(240, 240, 240) & 0xFFFFFFu) << "the header, not a data row";
    // The header covers the first 16 pixels, so this is two pixels into the first row shown below
    // it.
    EXPECT_EQ(picture.pixel(x, 16 + 2) & 0xFFFFFFu, qRgb(0, 255, 0) & 0xFFFFFFu);

    QSignalSpy clicks(&grid_, &Grid::Click);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 8));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid_.Row(), 0);
    // A press at 24 pixels is in the first row under the header, which after scrolling is row 5
    // and not row 1. The press at 8 pixels still had to give row 0.
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 16 + 8));
    EXPECT_EQ(grid_.Row(), 5);
}

}  // namespace
