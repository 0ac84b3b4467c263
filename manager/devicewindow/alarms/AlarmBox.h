#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

namespace devicewindow {

// One box of the alarm time line: the alarms of one module and channel in one box slot, with
// its place on the time line in twips. Its tag is the only record a replay reads back.
struct AlarmBox {
    std::int32_t index = 0;
    std::int32_t module = 0;
    std::int32_t channel = 0;
    double boxStart = 0;
    double boxLength = 0;
    double count = 0;
    double peak = 0;
    double timeOfPeak = 0;

    QRectF place;
    bool visible = false;
    // Background, the channel's colour.
    std::uint32_t colour = 0;

    // The eight fields separated by one blank, each as its shortest round-trip text.
    QString toTag() const;
    // Nothing when the text does not hold eight numbers.
    static std::optional<AlarmBox> fromTag(const QString& tag);
};

}  // namespace devicewindow
