#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace devicewindow {

class FormPlotter;

// Five cursor markers at 0, 0.2 ... 0.8 of the page, each with a black time label standing one
// pixel left of and above its white shadow.
class TimeMarkers {
public:
    static constexpr int kMarkers = 5;

    explicit TimeMarkers(FormPlotter& form) : form_(form) {}

    // Makes the markers and their labels again, with the texts they last had.
    void initTimeMarkers();
    // Shows or hides the five labels; the shadows keep their visibility.
    void timerLabelVisible(bool view);
    // The sweep passed marker index: its labels show the time there. A file window blanks the
    // later markers when a page begins.
    void cursorMarker(std::int16_t index, float offset);
    // Empties the five texts and their labels.
    void clearTexts();
    // Gives marker m the text on both labels, shown.
    void setMarkerText(int m, const QString& text);

    std::array<QString, kMarkers> timeLabelText;
    std::array<QString, kMarkers> timeShadowText;
    std::array<std::int16_t, kMarkers> timeLabelIndex{-1, -1, -1, -1, -1};
    std::array<std::int16_t, kMarkers> timeShadowIndex{-1, -1, -1, -1, -1};

private:
    bool hasLabel(std::int16_t index) const;
    void setLabel(std::int16_t index, const QString& text, bool shown);
    std::int16_t addLabel(const QString& text, int m, std::uint32_t colour);
    QString markerTime(std::int16_t index);

    FormPlotter& form_;
};

}  // namespace devicewindow
