#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace thresholds {

// An instrument keeps a threshold as a level in counts; the dialog shows it in mm/s. Rows 1-3
// are the high-gain velocity channels, rows 4-6 the low-gain ones, whose count is worth the
// low-gain factor more.
class ThresholdUnits {
public:
    static constexpr double kMmPerCount = 0.000036406;
    static constexpr float kLowGain = 39.0625F;
    static constexpr int kSliderMaximum = 255;

    static constexpr std::int32_t kFewestCounts = 1;
    static constexpr std::int32_t kMostCounts = 255;

    // A typed threshold once the row's limit is applied: the text to show (the typed one when
    // it is within the limit), the value as the dialog holds it, and the level it stands for.
    // A text that is not wholly a number is refused: no value, no level.
    struct Entry {
        QString text;
        bool accepted = false;
        float value = 0;
        std::int32_t level = 0;
    };

    static bool isLowGain(int row) { return row >= 4; }
    // mm/s of one count in that row.
    static double countUnit(int row);
    // The level in mm/s with two decimals and "." as the point, whatever the locale.
    static QString shownValue(int row, std::int32_t level);
    static Entry enter(int row, const QString& text);
    // A threshold of 0 or less cannot stand: the text that replaces it, else the text as it is
    // (a refused text too, so that its mark stays).
    static QString atLeastMinimum(const QString& text);
    // The threshold a value box stands for in mm/s; nothing for a refused text.
    static std::optional<double> typedValue(const QString& text);
    // A text that is not wholly a number; an empty box is one nobody typed in.
    static bool isRefused(const QString& text) { return !text.trimmed().isEmpty() && !typedValue(text); }
    // A count the dialog can show and send; an instrument that never kept one reads 0.
    static std::int32_t countInRange(std::int32_t count);
    // The count slider runs upside down.
    static std::int32_t countOfSlider(int position) { return kSliderMaximum + 1 - position; }
    static int sliderOfCount(std::int32_t count) { return kSliderMaximum + 1 - count; }
};

}  // namespace thresholds
