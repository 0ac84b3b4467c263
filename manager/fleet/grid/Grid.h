#pragma once

#include <QString>
#include <QTableWidget>

#include <cstdint>
#include <vector>

namespace fleet {

class FixedHeaderRow;

// The program's grid: rows and columns addressed by index, row 0 a fixed header row that stays
// in place when the rows scroll, column 0 with the fixed-cell look. Every cell has a text,
// an alignment, a bold flag and a back colour (an OLE colour); the cell properties act on the
// current cell (Row, Col). Sizes are in twips; every row has the same fixed height. The grid
// edits nothing and paints no selection or focus frame: its users paint every colour.
class Grid final : public QTableWidget {
    Q_OBJECT

public:
    // Cell alignments, by their grid numbers.
    enum Alignment : int {
        LeftTop = 0,
        LeftCenter = 1,
        LeftBottom = 2,
        CenterTop = 3,
        CenterCenter = 4,
        CenterBottom = 5,
        RightTop = 6,
        RightCenter = 7,
        RightBottom = 8,
        General = 9,
    };

    static constexpr int kRowHeightTwips = 240;
    static constexpr int kColWidthTwips = 960;
    // Window background and button face.
    static constexpr std::uint32_t kBackColor = 0x80000005u;
    static constexpr std::uint32_t kBackColorFixed = 0x8000000Fu;

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    int Rows() const { return rowCount(); }
    // Shrinking drops trailing rows; the other cells keep their texts, bold and colours.
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);

    // The current cell; set out of range, it moves to the nearest cell.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    // The first data row shown below the header.
    int TopRow() const;
    void setTopRow(int row);

    int RowHeight(int row) const;
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);

    // The whole text, NUL characters included; the cell shows it up to its first NUL.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    int CellAlignment() const;
    void setCellAlignment(int alignment);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    std::uint32_t CellBackColor() const;
    void setCellBackColor(std::uint32_t oleColor);

    const QString& Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // False stops painting while the grid changes; True paints it again.
    bool Redraw() const { return updatesEnabled(); }
    void setRedraw(bool redraw);

signals:
    // The operator clicked a cell; Row and Col already name it.
    void Click();
    // The pointer moved over the grid; x and y in twips from its inner top-left corner.
    void MouseMove(int button, int shift, int x, int y);
    // The rows scrolled.
    void Scroll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // nullptr outside the grid.
    QTableWidgetItem* cellAt(int row, int col) const;
    void fillNewCells(int fromRow, int fromCol);
    // The row and column under a point of the viewport; the header row wherever it covers.
    int rowAtPoint(int y) const;
    void placeHeader();

    std::vector<int> colWidths_;
    int row_ = 0;
    int col_ = 0;
    QString tag_;
    FixedHeaderRow* header_;
};

}  // namespace fleet
