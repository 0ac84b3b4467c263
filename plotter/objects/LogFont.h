#pragma once

#include <QFont>
#include <QString>

#include <cstdint>

namespace plotter {

// The description a label keeps of its font, in the units of a logical font: a negative
// height is the character height in pixels, tenths of a degree for the angles, weights 1..1000.
struct LogFont {
    static constexpr int32_t kNormalWeight = 400;
    static constexpr int32_t kBoldWeight = 700;
    // Fonts are sized for this resolution, whatever the screen.
    static constexpr int32_t kPixelsPerInch = 96;
    static constexpr int32_t kPointsPerInch = 72;

    int32_t height = -11;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = kNormalWeight;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString faceName = QStringLiteral("Arial");

    // The description of a Qt font: its pixel size, or its point size at kPixelsPerInch.
    static LogFont fromQFont(const QFont& font);
    // Height of a point size, and back.
    static int32_t heightOfPoints(int32_t points);
    static int32_t pointsOfHeight(int32_t height);
    // Family, pixel size |height|, bold from kBoldWeight up, italic, underline, strike-out.
    // Text is drawn without antialiasing, in the label's colour only.
    QFont toQFont() const;
};

}  // namespace plotter
