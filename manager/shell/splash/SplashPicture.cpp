/*
 * Paints the square splash picture in layers, each over the last: key colour, plate, hexagon
 * pattern, trace and title. The key colour must survive unblended outside the plate, since the
 * window mask matches it exactly.
 */
#include "manager/shell/splash/SplashPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace shell {

namespace {

constexpr int kSide = 494;
constexpr int kCornerRadius = 64;
constexpr double kHexRadius = 34.0;

// The first corner is at 30 degrees, so the hexagon stands on a point and is radius times the
// square root of 3 wide.
QPolygonF hexagon(QPointF centre, double radius)
{
    QPolygonF corners;
    for (int i = 0; i < 6; ++i) {
        const double angle = std::numbers::pi / 3.0 * i + std::numbers::pi / 6.0;
        corners << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return corners;
}

// The plate's outline is drawn without smoothing: a blended edge pixel is not the key colour,
// so it would stay in the window as a green fringe.
void drawPlate(QPainter& painter, const QRect& plate)
{
    QRadialGradient shade(plate.center(), kSide * 0.7);
    shade.setColorAt(0.0, QColor(38, 74, 92));
    shade.setColorAt(1.0, QColor(10, 22, 34));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(plate, kCornerRadius, kCornerRadius);
}

void drawShellPattern(QPainter& painter, const QRect& plate)
{
    QPainterPath clip;
    // The 6-pixel inset keeps the smoothed pattern lines off the plate's rim, where they would
    // blend with the key colour.
    clip.addRoundedRect(plate.adjusted(6, 6, -6, -6), kCornerRadius - 6, kCornerRadius - 6);
    painter.setClipPath(clip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(90, 140, 150, 90), 2.0));
    painter.setBrush(Qt::NoBrush);
    // Centres lie about 58.9 apart in a row and rows 51 apart, odd rows shifted by half a cell.
    // Drawing with radius 31 instead of 34 leaves a gap of about 5 pixels between neighbours.
    const double dx = kHexRadius * std::sqrt(3.0);
    const double dy = kHexRadius * 1.5;
    for (int row = 0; row * dy < kSide + kHexRadius; ++row) {
        const double offset = (row % 2) ? dx / 2.0 : 0.0;
        // Runs past the right edge so that shifted rows leave no bare strip; the clip trims the
        // excess.
        for (double x = offset; x < kSide + dx; x += dx)
            painter.drawPolygon(hexagon(QPointF(x, row * dy), kHexRadius - 3.0));
    }
    painter.setClipping(false);
}

void drawTrace(QPainter& painter)
{
    QPainterPath trace;
    const double mid = kSide * 0.58;
    trace.moveTo(40.0, mid);
    for (int x = 40; x <= kSide - 40; ++x) {
        // t runs from 0 at x = 40 to 1 at x = 454. The burst peaks at t = 0.45, near x = 226,
        // where the fast wave's amplitude is 74; far from it only 4 remains.
        const double t = (x - 40) / double(kSide - 80);
        const double burst = std::exp(-std::pow((t - 0.45) * 9.0, 2.0));
        const double wave = std::sin(t * 90.0) * (4.0 + 70.0 * burst) + std::sin(t * 23.0) * 3.0;
        trace.lineTo(x, mid - wave);
    }
    QLinearGradient ink(40, 0, kSide - 40, 0);
    ink.setColorAt(0.0, QColor(120, 220, 200));
    ink.setColorAt(0.5, QColor(255, 210, 90));
    ink.setColorAt(1.0, QColor(120, 220, 200));
    painter.setPen(QPen(QBrush(ink), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(trace);
}

void drawTitle(QPainter& painter)
{
    QFont font(QStringLiteral("Sans Serif"), 34, QFont::Bold);
    painter.setFont(font);
    painter.setPen(QColor(235, 242, 245));
    // The two text bands, 70 to 130 and 130 to 166, meet without overlapping.
    painter.drawText(QRect(0, 70, kSide, 60), Qt::AlignCenter, QStringLiteral("Zelvark"));
    font.setPointSize(18);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(170, 205, 215));
    painter.drawText(QRect(0, 130, kSide, 36), Qt::AlignCenter, QStringLiteral("Manager"));
}

}  // namespace

QImage splashPicture()
{
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    // A new QImage has undefined pixels; this sets them all and leaves the key colour in the
    // corners the plate does not cover.
    picture.fill(kSplashKeyColour);
    QPainter painter(&picture);
    const QRect plate(0, 0, kSide, kSide);
    drawPlate(painter, plate);
    drawShellPattern(painter, plate);
    drawTrace(painter);
    drawTitle(painter);
    return picture;
}

}  // namespace shell
