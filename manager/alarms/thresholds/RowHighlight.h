#pragma once

#include <QRgb>

class QWidget;

namespace shell {
struct DisplaySettings;
}

namespace thresholds {

class ThresholdRows;
struct ThresholdState;

// Shows which row the operator works on: the row under the pointer or with the focus takes the
// selection colour of the display settings, and a slider under the pointer grows to be dragged.
class RowHighlight {
public:
    RowHighlight(ThresholdRows& rows, ThresholdState& state, const shell::DisplaySettings& display, QWidget& form);

    // Every row in the normal colour.
    void clearAll();
    void highlightRow(int row);
    // Every slider back to its small size; only the sliders of the rows being edited show.
    void resetSliders();

    // What the pointer is over while no value box has the focus.
    void pointerOverValue(int row);
    void pointerOverSlider(int row);
    void pointerOverForm();

private:
    void paintRow(int row, QRgb colour);
    bool mayFollowPointer() const;

    ThresholdRows& rows_;
    ThresholdState& state_;
    const shell::DisplaySettings& display_;
    QWidget& form_;
};

}  // namespace thresholds
