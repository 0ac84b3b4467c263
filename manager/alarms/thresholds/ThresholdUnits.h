#pragma once

#include <QString>

#include <cstdint>

namespace thresholds {

// An instrument keeps a threshold as a level in counts; the dialog shows it in mm/s. Rows 1-3
// are the high-gain velocity channels, rows 4-6 the low-gain ones, whose count is worth the
// low-gain factor more.
class ThresholdUnits {
public:
    static constexpr double kMmPerCount = 0.000036406;
    static constexpr float kLowGain = 39.0625F;
    static constexpr int kSliderMaximum = 255;

    // A typed threshold once the row's limit is applied: the text to show (the typed one when
    // it is within the limit), the value as the dialog holds it, and the level it stands for.
    struct Entry {
        QString text;
        float value = 0;
        std::int32_t level = 0;
    };

    static bool isLowGain(int row) { return row >= 4; }
    // mm/s of one count in that row.
    static double countUnit(int row);
    // The level in mm/s with two decimals and "." as the point, whatever the locale.
    static QString shownValue(int row, std::int32_t level);
    static Entry enter(int row, const QString& text);
    // A threshold of 0 or less cannot stand: the text that replaces it, else the text as it is.
    static QString atLeastMinimum(const QString& text);
    // The count slider runs upside down.
    static std::int32_t countOfSlider(int position) { return kSliderMaximum + 1 - position; }
    static int sliderOfCount(std::int32_t count) { return kSliderMaximum + 1 - count; }
};

}  // namespace thresholds
