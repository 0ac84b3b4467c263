/*
 * Converts between Qt fonts and the description a label stores. The way back is narrower: the sign
 * of the height is dropped, the weight becomes either normal or bold, and width, escapement and
 * orientation are not passed on.
 */
#include "plotter/objects/LogFont.h"

#include "plotter/raster/RasterOps.h"

#include <cstdlib>

namespace plotter {

namespace {

// What a font of height 0 gets: the height of a new label.
constexpr int kDefaultPixelSize = 11;

}  // namespace

LogFont LogFont::fromQFont(const QFont& font) {
    LogFont logFont;
    // Qt reports a pixel size of -1 for a font sized in points, and only then is the point size
    // converted: 9 points give -(96 * 9 / 72) = -12.
    logFont.height = font.pixelSize() > 0 ? -font.pixelSize() : heightOfPoints(font.pointSize());
    logFont.weight = font.weight();
    logFont.italic = font.italic();
    logFont.underline = font.underline();
    logFont.strikeOut = font.strikeOut();
    logFont.faceName = font.family();
    return logFont;
}

int32_t LogFont::heightOfPoints(int32_t points) {
    return -raster::mulDiv(kPixelsPerInch, points, kPointsPerInch);
}

int32_t LogFont::pointsOfHeight(int32_t height) {
    return -raster::mulDiv(kPointsPerInch, height, kPixelsPerInch);
}

QFont LogFont::toQFont() const {
    QFont font(faceName);
    font.setPixelSize(height == 0 ? kDefaultPixelSize : std::abs(height));
    font.setWeight(weight >= kBoldWeight ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace plotter
