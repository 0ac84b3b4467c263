/*
 * Colours the five controls of a row and sizes and shows the sliders, driven by two flags in the
 * shared ThresholdState. A pointer event paints its row and sets the highlight flag, which blocks
 * further pointer events until the pointer is over the form again. There pointerOverForm clears
 * the flag, repaints all rows and restores the sliders. While the focus flag is set, the pointer
 * changes nothing.
 */
#include "manager/alarms/thresholds/RowHighlight.h"

#include "manager/alarms/thresholds/ThresholdRows.h"
#include "manager/alarms/thresholds/ThresholdState.h"
#include "manager/shell/settings/DisplaySettings.h"
#include "platform/OleColor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <initializer_list>

namespace thresholds {

namespace {

QRgb argb(std::int32_t oleColour)
{
    return platform::OleColor::toArgb(static_cast<std::uint32_t>(oleColour));
}

}  // namespace

RowHighlight::RowHighlight(ThresholdRows& rows, ThresholdState& state, const shell::DisplaySettings& display, QWidget& form)
    : rows_(rows), state_(state), display_(display), form_(form)
{
}

void RowHighlight::paintRow(int row, QRgb colour)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{rows_.CheckChannel[row], rows_.TextValue[row],
             rows_.LabelValue[row], rows_.LabelCount[row], rows_.CheckSumCont[row]}) {
        QPalette palette = widget->palette();
        // A label fills from Window, a line edit from Base and a button from Button, so setting
        // all three lets one loop serve these kinds of control.
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, QColor::fromRgb(colour));
        widget->setPalette(palette);
    }
}

void RowHighlight::clearAll()
{
    for (int row = 0; row < rows_.count(); ++row)
        paintRow(row, argb(display_.part1.colour6));
}

void RowHighlight::highlightRow(int row)
{
    paintRow(row, argb(display_.part1.colour5));
}

void RowHighlight::resetSliders()
{
    const bool selecting = rows_.CheckChannel[0]->isChecked();
    for (int row = 0; row < rows_.count(); ++row) {
        rows_.centreSlider(row, ThresholdRows::kSliderHeight);
        rows_.SliderCount[row]->setVisible(row == 0 ? selecting : !selecting);
    }
}

bool RowHighlight::mayFollowPointer() const
{
    return !state_.highlight && !state_.focus;
}

void RowHighlight::pointerOverValue(int row)
{
    if (!mayFollowPointer())
        return;
    highlightRow(row);
    state_.highlight = true;
}

void RowHighlight::pointerOverSlider(int row)
{
    if (!mayFollowPointer())
        return;
    // The wide slider is 1000 twips high against a row pitch of 400, so it reaches over the
    // neighbouring rows; their sliders are hidden to make room until resetSliders shows them
    // again.
    for (QSlider* slider : rows_.SliderCount)
        slider->hide();
    rows_.centreSlider(row, ThresholdRows::kWideSliderHeight);
    highlightRow(row);
    rows_.SliderCount[row]->show();
    rows_.SliderCount[row]->raise();
    state_.highlight = true;
}

void RowHighlight::pointerOverForm()
{
    if (!state_.highlight || state_.focus)
        return;
    state_.highlight = false;
    for (int row = 0; row < rows_.count(); ++row)
        paintRow(row, argb(shell::kButtonFaceColour));
    resetSliders();
    form_.setFocus();
}

}  // namespace thresholds
