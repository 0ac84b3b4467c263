/*
 * Draws a fixed grid of colour cells and turns a left press into an entry number. Painting and hit
 * testing both go through cellRect(), so what is drawn and what can be picked agree. Entries run
 * from left to right and then down, and the selection changes only through setSelectedEntry(): a
 * press merely emits picked(), leaving the receiver to select.
 */
#include "manager/alarms/colours/ColourPalette.h"

#include "manager/shell/settings/DisplaySettings.h"
#include "platform/OleColor.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace alarms {

namespace {

using shell::rgb;

constexpr int kPitch = 20;
constexpr int kMargin = 2;
// A cell is 20 - 2 * 2 = 16 pixels wide, which leaves a gap of 4 between neighbours for the mark.
constexpr int kCell = kPitch - 2 * kMargin;
constexpr int kRows = ColourPalette::kEntries / ColourPalette::kColumns;

// Rows of light, bright, mid, dark and deep shades, then greys; every default display colour is
// among them, so a window's colours as they came show marked.
constexpr std::array<std::int32_t, ColourPalette::kEntries> kColours{
    rgb(255, 192, 192), rgb(255, 255, 192), rgb(192, 255, 192), rgb(192, 255, 255),
    rgb(192, 224, 255), rgb(224, 192, 255), rgb(255, 192, 255), rgb(255, 240, 224),
    rgb(255, 0, 0), rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 255, 255),
    rgb(255, 224, 192), rgb(0, 0, 255), rgb(255, 0, 255), rgb(255, 128, 0),
    rgb(192, 0, 0), rgb(192, 192, 0), rgb(0, 192, 0), rgb(0, 192, 192),
    rgb(0, 128, 255), rgb(128, 0, 255), rgb(192, 0, 192), rgb(255, 128, 128),
    rgb(128, 0, 0), rgb(128, 128, 0), rgb(0, 128, 0), rgb(0, 128, 128),
    rgb(0, 0, 128), rgb(64, 0, 128), rgb(128, 0, 128), rgb(128, 64, 0),
    rgb(64, 0, 0), rgb(64, 64, 0), rgb(0, 64, 0), rgb(0, 64, 64),
    rgb(0, 0, 64), rgb(0, 0, 192), rgb(64, 0, 64), rgb(96, 48, 0),
    rgb(0, 0, 0), rgb(64, 64, 64), rgb(96, 96, 96), rgb(128, 128, 128),
    rgb(160, 160, 160), rgb(192, 192, 192), rgb(224, 224, 224), rgb(255, 255, 255),
};

QColor qtColour(std::int32_t ole)
{
    // An OLE colour keeps red in its low byte where Qt's ARGB value keeps blue, so the value
    // cannot be passed on as it is.
    return QColor::fromRgb(platform::OleColor::toArgb(static_cast<std::uint32_t>(ole)));
}

}  // namespace

ColourPalette::ColourPalette(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorSelectorOptions"));
    setFixedSize(sizeHint());
}

std::int32_t ColourPalette::colour(int entry)
{
    if (entry < 0 || entry >= kEntries)
        return 0;
    return kColours[static_cast<std::size_t>(entry)];
}

void ColourPalette::setSelectedEntry(int entry)
{
    if (entry < 0 || entry >= kEntries)
        return;
    selected_ = entry;
    update();
}

void ColourPalette::setMarkShown(bool shown)
{
    markShown_ = shown;
    update();
}

QRect ColourPalette::cellRect(int entry) const
{
    // Entry 12 is column 4 of row 1, so its cell starts at (82, 22).
    return {(entry % kColumns) * kPitch + kMargin, (entry / kColumns) * kPitch + kMargin, kCell, kCell};
}

int ColourPalette::entryAt(const QPoint& point) const
{
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int entry = (point.y() / kPitch) * kColumns + point.x() / kPitch;
    // The cell test rejects the gaps and also points right of the grid: (165, 5) computes to entry
    // 8, whose cell lies at the left of the next row, and gives -1.
    return entry < kEntries && cellRect(entry).contains(point) ? entry : -1;
}

QSize ColourPalette::sizeHint() const
{
    return {kColumns * kPitch, kRows * kPitch};
}

// The mark lies in the gap around the cell, so the cell keeps its colour whole.
void ColourPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int entry = 0; entry < kEntries; ++entry)
        painter.fillRect(cellRect(entry), qtColour(colour(entry)));
    if (!markShown_)
        return;
    const QRect cell = cellRect(selected_);
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size. For
    // entry 0, whose cell covers 2 to 17, the black frame lies on 0 and 19 and the white one on 1
    // and 18.
    painter.drawRect(cell.adjusted(-2, -2, 1, 1));
    painter.setPen(Qt::white);
    painter.drawRect(cell.adjusted(-1, -1, 0, 0));
}

void ColourPalette::mousePressEvent(QMouseEvent* event)
{
    // A press in a gap is emitted too, as -1, so a receiver has to test for it.
    if (event->button() == Qt::LeftButton)
        emit picked(entryAt(event->position().toPoint()));
}

}  // namespace alarms
