/*
 * Draws the symbols with QPainter in a 16 x 16 coordinate space whose y axis points down.
 * ToolSymbol::icon calls draw() for two sizes and for both button states; draw() scales the
 * painter and passes the symbol to six group functions in turn. Each symbol has its case in
 * exactly one of them and the others ignore it, so a new symbol needs one new case, and one
 * without a case gives an empty picture. The small helpers set the pen and brush they need and
 * leave them set, which some cases use for the shapes that follow.
 */
#include "manager/shell/tools/ToolSymbol.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace shell {

namespace {

const QColor kInk(48, 48, 48);
const QColor kTrace(0, 90, 200);
const QColor kAlarm(200, 30, 30);
const QColor kGo(0, 150, 0);
const QColor kPaper(250, 250, 250);
const QColor kBand(120, 170, 230);

// A double on purpose: draw() divides the pixel size by it, and 24 / 16 in integers would give 1
// instead of 1.5.
constexpr double kDesign = 16.0;

// A sine through the box's middle, `cycles` periods from x0 to x1, with amplitude a.
QPainterPath sine(double x0, double x1, double middle, double a, double cycles)
{
    QPainterPath path(QPointF(x0, middle));
    constexpr int kSteps = 32;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        // The sine is subtracted because y grows downwards, so the curve rises first. With x from
        // 1 to 15, middle 8, amplitude 5 and 1.5 periods, step 16 has t = 0.5 and a sine of -1,
        // which puts the point at (8, 13), the trough.
        path.lineTo(x0 + t * (x1 - x0), middle - a * std::sin(2 * std::numbers::pi * cycles * t));
    }
    return path;
}

void triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& fill)
{
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({a, b, c}));
}

void line(QPainter& p, const QColor& colour, double width, std::initializer_list<QPointF> points)
{
    // The round caps reach half the width past the end points: the bar of Minus, from 3 to 13 at
    // width 2.2, covers 1.9 to 14.1.
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(points));
}

void stroke(QPainter& p, const QPainterPath& path, const QColor& colour, double width = 1.5)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void frame(QPainter& p, const QRectF& r, const QColor& fill = kPaper)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(fill);
    p.drawRect(r);
}

void arrow(QPainter& p, double angleDegrees, const QColor& colour)
{
    p.save();
    // The arrow is laid out around the origin, pointing right, and then turned about the picture's
    // centre. Positive angles turn clockwise on screen, so 90 points down and -90 up. Saving and
    // restoring keeps the turn away from later shapes.
    p.translate(8, 8);
    p.rotate(angleDegrees);
    // The shaft ends at x = 4, inside the head that spans 1.5 to 6.5, so its round cap does not
    // blunt the tip.
    line(p, colour, 2.2, {{-5.5, 0}, {4, 0}});
    triangle(p, {6.5, 0}, {1.5, -4.5}, {1.5, 4.5}, colour);
    p.restore();
}

void page(QPainter& p)
{
    frame(p, QRectF(2.5, 1.5, 9, 13));
    line(p, kInk, 1, {{4.5, 5}, {9.5, 5}});
    line(p, kInk, 1, {{4.5, 8}, {9.5, 8}});
}

void filter(QPainter& p, std::initializer_list<QPointF> response)
{
    // The base line lies at y = 14.5. The responses above it run at y = 4 where a frequency passes
    // and at 13 where it is held back.
    line(p, kInk, 1, {{1.5, 14.5}, {14.5, 14.5}});
    line(p, kTrace, 1.8, response);
}

void grid(QPainter& p, int lines)
{
    frame(p, QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(kInk, 0.8));
    // Despite its name, lines counts the cells along a side, so one line fewer is drawn each way:
    // 2 gives a line at 8, and 4 gives lines at 4.75, 8 and 11.25.
    for (int i = 1; i < lines; ++i) {
        const double at = 1.5 + 13.0 * i / lines;
        p.drawLine(QPointF(at, 1.5), QPointF(at, 14.5));
        p.drawLine(QPointF(1.5, at), QPointF(14.5, at));
    }
}

void letterBadge(QPainter& p, const QString& letter)
{
    p.setPen(QPen(kAlarm, 1.5));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font = p.font();
    font.setBold(true);
    // The size is in design units, since the painter is already scaled: 11 becomes 16.5 pixels in
    // the 24 pixel picture.
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(kAlarm);
    p.drawText(QRectF(0, 0, kDesign, kDesign), Qt::AlignCenter, letter);
}

void drawWaves(QPainter& p, Symbol symbol)
{
    switch (symbol) {
    case Symbol::Wave:
        stroke(p, sine(1, 15, 8, 5, 1.5), kTrace);
        break;
    case Symbol::MeanWave:
        stroke(p, sine(1, 15, 8, 5, 1.5), kTrace);
        line(p, kAlarm, 1.2, {{1, 8}, {15, 8}});
        break;
    case Symbol::MovingWave:
        stroke(p, sine(1, 11, 8, 4, 1.5), kTrace);
        triangle(p, {15.5, 8}, {11.5, 4.5}, {11.5, 11.5}, kInk);
        break;
    case Symbol::Wiggle: {
        // After 1.5 periods the curve is back on the middle line at x = 15. Closing the path runs
        // along that line to the start, so the fill lies between curve and middle. The curve is
        // stroked separately afterwards to keep the closing edge undrawn.
        QPainterPath filled = sine(1, 15, 8, 5, 1.5);
        filled.lineTo(15, 8);
        filled.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kBand);
        p.drawPath(filled);
        stroke(p, sine(1, 15, 8, 5, 1.5), kTrace);
        break;
    }
    case Symbol::Threshold:
        // The middle is 9 here, so the crests reach about y = 4 and just cross the dashed line at
        // 4.5.
        stroke(p, sine(1, 15, 9, 5, 1.5), kTrace);
        p.setPen(QPen(kAlarm, 1.2, Qt::DashLine));
        p.drawLine(QPointF(0.5, 4.5), QPointF(15.5, 4.5));
        break;
    default:
        break;
    }
}

void drawFilters(QPainter& p, Symbol symbol)
{
    switch (symbol) {
    case Symbol::FilterFlat:
        filter(p, {{1.5, 8}, {14.5, 8}});
        break;
    case Symbol::FilterNotch:
        filter(p, {{1.5, 4}, {6, 4}, {8, 13}, {10, 4}, {14.5, 4}});
        break;
    case Symbol::FilterHigh:
        filter(p, {{1.5, 13}, {6, 13}, {9, 4}, {14.5, 4}});
        break;
    case Symbol::FilterBand:
        filter(p, {{1.5, 13}, {5, 13}, {7, 4}, {9, 4}, {11, 13}, {14.5, 13}});
        break;
    case Symbol::FilterLow:
        filter(p, {{1.5, 4}, {7, 4}, {10, 13}, {14.5, 13}});
        break;
    default:
        break;
    }
}

void drawArrows(QPainter& p, Symbol symbol)
{
    switch (symbol) {
    case Symbol::ArrowUp:
        arrow(p, -90, kInk);
        break;
    case Symbol::ArrowDown:
        arrow(p, 90, kInk);
        break;
    case Symbol::ArrowLeft:
        arrow(p, 180, kInk);
        break;
    case Symbol::ArrowRight:
        arrow(p, 0, kInk);
        break;
    case Symbol::Back:
        triangle(p, {2, 8}, {8, 3}, {8, 13}, kInk);
        triangle(p, {8, 8}, {14, 3}, {14, 13}, kInk);
        break;
    case Symbol::Next:
        triangle(p, {14, 8}, {8, 3}, {8, 13}, kInk);
        triangle(p, {8, 8}, {2, 3}, {2, 13}, kInk);
        break;
    case Symbol::ChevronsUp:
        line(p, kInk, 1.8, {{3, 8}, {8, 3.5}, {13, 8}});
        line(p, kInk, 1.8, {{3, 13}, {8, 8.5}, {13, 13}});
        break;
    case Symbol::SplitUp:
    case Symbol::SplitDown:
        line(p, kInk, 1.5, {{1, 8}, {15, 8}});
        if (symbol == Symbol::SplitUp)
            triangle(p, {8, 1}, {4, 6}, {12, 6}, kTrace);
        else
            triangle(p, {8, 15}, {4, 10}, {12, 10}, kTrace);
        break;
    case Symbol::Rotate: {
        QPainterPath turn;
        // Without this move, arcTo would first draw a line from the path's origin at (0, 0).
        // Angles in a path count anticlockwise from the right, so the arc starts at the top and
        // sweeps 270 degrees clockwise to the left, leaving the upper left quarter open.
        turn.arcMoveTo(QRectF(2.5, 2.5, 11, 11), 90);
        turn.arcTo(QRectF(2.5, 2.5, 11, 11), 90, -270);
        stroke(p, turn, kInk, 1.8);
        triangle(p, {8, 0.5}, {12, 3}, {8, 5.5}, kInk);
        break;
    }
    default:
        break;
    }
}

void drawThings(QPainter& p, Symbol symbol)
{
    switch (symbol) {
    case Symbol::Bell: {
        QPainterPath bell(QPointF(3, 12));
        bell.cubicTo(QPointF(5, 10), QPointF(3, 2.5), QPointF(8, 2.5));
        bell.cubicTo(QPointF(13, 2.5), QPointF(11, 10), QPointF(13, 12));
        // The closing edge is the flat rim at y = 12; the clapper below, centred at 13.5 with
        // radius 1.5, touches it.
        bell.closeSubpath();
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(240, 190, 40));
        p.drawPath(bell);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8, 13.5), 1.5, 1.5);
        break;
    }
    case Symbol::Clock:
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        line(p, kInk, 1.4, {{8, 4}, {8, 8}, {11, 10}});
        break;
    case Symbol::Antenna:
        line(p, kInk, 1.6, {{8, 7}, {8, 15}});
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8, 6), 1.5, 1.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kTrace, 1.4, Qt::SolidLine, Qt::RoundCap));
        // drawArc takes sixteenths of a degree. A start of 30 and a span of 120 end at 150, which
        // centres the arc over the mast; the speaker's arcs, from -60 to 60, open to the right in
        // the same way.
        p.drawArc(QRectF(3.5, 1.5, 9, 9), 30 * 16, 120 * 16);
        p.drawArc(QRectF(1, -1, 14, 14), 35 * 16, 110 * 16);
        break;
    case Symbol::Speaker:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({{1.5, 6}, {4.5, 6}, {8.5, 2.5}, {8.5, 13.5}, {4.5, 10}, {1.5, 10}}));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(7, 5, 5, 6), -60 * 16, 120 * 16);
        p.drawArc(QRectF(6.5, 2.5, 8, 11), -60 * 16, 120 * 16);
        break;
    case Symbol::Folder:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(235, 200, 110));
        p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
        break;
    case Symbol::Camera:
        // frame() leaves its ink pen set, and the lens and the box on top are outlined with it.
        // The disk and the calendar's header rely on this too.
        frame(p, QRectF(1.5, 4.5, 13, 9), QColor(200, 200, 200));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(8, 9), 3, 3);
        p.setBrush(kInk);
        p.drawRect(QRectF(4, 2.5, 4, 2));
        break;
    case Symbol::Disk:
        frame(p, QRectF(2.5, 1.5, 11, 13), QColor(90, 110, 160));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 4.5));
        p.drawRect(QRectF(4.5, 9, 7, 5.5));
        break;
    case Symbol::Calendar:
        frame(p, QRectF(1.5, 2.5, 13, 12));
        p.setBrush(kAlarm);
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        p.setPen(QPen(kInk, 1.2));
        for (const double x : {4.5, 8.0, 11.5})
            p.drawPoint(QPointF(x, 10));
        break;
    default:
        break;
    }
}

void drawFiles(QPainter& p, Symbol symbol)
{
    switch (symbol) {
    case Symbol::Export:
        page(p);
        arrow(p, 0, kGo);
        break;
    case Symbol::Import:
        page(p);
        p.save();
        // This shift adds to the arrow's own move to the centre, so the arrow sits lower and
        // further right than the one of ArrowDown.
        p.translate(1, 2);
        arrow(p, 90, kGo);
        p.restore();
        break;
    case Symbol::LogLines:
        page(p);
        line(p, kInk, 1, {{4.5, 11}, {9.5, 11}});
        break;
    case Symbol::DeviceList:
        for (const double y : {3.0, 8.0, 13.0}) {
            // Set again on each pass, because line() leaves an ink pen and no brush behind.
            p.setPen(Qt::NoPen);
            p.setBrush(kGo);
            p.drawEllipse(QPointF(2.5, y), 1.5, 1.5);
            line(p, kInk, 1.5, {{6, y}, {14.5, y}});
        }
        break;
    case Symbol::Windows:
        // Painted from back to front: the paper fill of each frame covers part of the one before,
        // which makes them look stacked.
        frame(p, QRectF(5.5, 1.5, 9, 7));
        frame(p, QRectF(3.5, 4.5, 9, 7));
        frame(p, QRectF(1.5, 7.5, 9, 7));
        break;
    case Symbol::FullScreen:
        for (const int angle : {0, 90, 180, 270}) {
            p.save();
            p.translate(8, 8);
            p.rotate(angle);
            // One corner bracket, turned about the centre for the other three. Its corner (-6.5,
            // -6.5) falls on (1.5, 1.5) at 0 degrees and on (14.5, 1.5) at 90.
            line(p, kInk, 1.8, {{-6.5, -2.5}, {-6.5, -6.5}, {-2.5, -6.5}});
            p.restore();
        }
        break;
    default:
        break;
    }
}

void drawMarks(QPainter& p, Symbol symbol, bool pressed, const QString& letter)
{
    switch (symbol) {
    case Symbol::Plus:
        line(p, kInk, 2.2, {{3, 8}, {13, 8}});
        line(p, kInk, 2.2, {{8, 3}, {8, 13}});
        break;
    case Symbol::Minus:
        line(p, kInk, 2.2, {{3, 8}, {13, 8}});
        break;
    case Symbol::Play:
        // Play is the one symbol that looks at pressed: a red square replaces the green triangle.
        // The other symbols look the same in both states.
        if (pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAlarm);
            p.drawRect(QRectF(3, 3, 10, 10));
        } else {
            triangle(p, {3, 2}, {14, 8}, {3, 14}, kGo);
        }
        break;
    case Symbol::Record:
    case Symbol::RecordOnDevice:
        if (symbol == Symbol::RecordOnDevice)
            frame(p, QRectF(1.5, 3.5, 13, 9), QColor(200, 200, 200));
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kAlarm);
        // The smaller radius gives a dot 6 high, which fits into the device's frame of 9.
        p.drawEllipse(QPointF(8, 8), symbol == Symbol::Record ? 5.5 : 3, symbol == Symbol::Record ? 5.5 : 3);
        break;
    case Symbol::BandVertical:
        p.setPen(Qt::NoPen);
        p.setBrush(kBand);
        // The band goes first so that the trace stays visible on top of it.
        p.drawRect(QRectF(5, 1, 6, 14));
        stroke(p, sine(1, 15, 8, 4, 1.5), kTrace, 1.2);
        break;
    case Symbol::BandHorizontal:
        p.setPen(Qt::NoPen);
        p.setBrush(kBand);
        p.drawRect(QRectF(1, 5, 14, 6));
        stroke(p, sine(1, 15, 8, 5, 1.5), kTrace, 1.2);
        break;
    case Symbol::Grid:
        grid(p, 2);
        break;
    case Symbol::SubGrid:
        grid(p, 4);
        break;
    case Symbol::Normalize:
        p.setPen(Qt::NoPen);
        p.setBrush(kTrace);
        // The bars fill y from 4 to 12, and the lines at 3.5 and 12.5, one unit thick, just touch
        // their ends.
        for (const double x : {2.0, 6.5, 11.0})
            p.drawRect(QRectF(x, 4, 3, 8));
        line(p, kInk, 1, {{1, 3.5}, {15, 3.5}});
        line(p, kInk, 1, {{1, 12.5}, {15, 12.5}});
        break;
    case Symbol::Letter:
        letterBadge(p, letter);
        break;
    default:
        break;
    }
}

}  // namespace

QIcon ToolSymbol::icon(Symbol symbol, const QString& letter)
{
    QIcon picture;
    for (const int size : {kSmall, kLarge}) {
        // Off and On are the unchecked and checked states of the action, so Qt swaps the picture
        // when a state button is pressed, with no code here taking part.
        picture.addPixmap(draw(symbol, size, false, letter), QIcon::Normal, QIcon::Off);
        picture.addPixmap(draw(symbol, size, true, letter), QIcon::Normal, QIcon::On);
    }
    return picture;
}

QPixmap ToolSymbol::draw(Symbol symbol, int size, bool pressed, const QString& letter)
{
    QPixmap picture(size, size);
    // A new QPixmap has undefined contents, so it is cleared first; what the symbol leaves free
    // then shows the button behind it.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the coordinates are design units and pen widths grow too: at 24 pixels the
    // factor is 1.5, and a width of 2.2 becomes 3.3 pixels.
    p.scale(size / kDesign, size / kDesign);
    drawWaves(p, symbol);
    drawFilters(p, symbol);
    drawArrows(p, symbol);
    drawThings(p, symbol);
    drawFiles(p, symbol);
    drawMarks(p, symbol, pressed, letter);
    return picture;
}

}  // namespace shell
