/*
 * Builds and lays out the dialog's controls as children of the form. The constructor makes the
 * buttons, the headings and row 0; each addRow then appends one more row, and placeButtons sets
 * the buttons by the number of rows made so far. Rows are addressed by index into parallel arrays,
 * so these must grow together. Nothing here reacts to input: callers set values, captions and
 * visibility through the methods or directly on the public controls.
 */
#include "manager/alarms/thresholds/ThresholdRows.h"

#include "manager/alarms/thresholds/ThresholdUnits.h"
#include "manager/shell/windows/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <initializer_list>

namespace thresholds {

namespace {

// Twips. Every row is the selection row moved down by whole pitches.
constexpr int kHeadingTop = 240;
constexpr int kHeadingHeight = 255;
constexpr int kHeadingWidth = 1300;
constexpr int kRowZeroTop = 600;
constexpr int kRowHeight = 285;
constexpr int kCheckLeft = 360;
constexpr int kCheckWidth = 1575;
constexpr int kValueLeft = 1920;
constexpr int kValueWidth = 735;
constexpr int kUnitLeft = 2760;
constexpr int kUnitWidth = 855;
constexpr int kCountLeft = 3720;
constexpr int kCountWidth = 420;
constexpr int kSliderLeft = 4200;
constexpr int kSliderZeroTop = 480;
constexpr int kSliderWidth = 315;
// Higher than the row pitch of 400, so neighbouring sliders overlap by 95 twips when both show.
constexpr int kSliderZeroHeight = 495;
constexpr int kModeLeft = 4800;
constexpr int kModeWidth = 735;
constexpr int kModeHeight = 255;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
// Measured from the top of the last row, not its bottom. A wide slider on that row ends 642 twips
// below the row's top (142 to the middle plus 500), so it stays clear of the buttons.
constexpr int kButtonsBelowRows = 1200;
constexpr int kSaveAllBelowSave = 200;
constexpr int kFormBelowButtons = 600;
constexpr int kComboHeight = 315;

struct Heading {
    const char* name;
    const char* caption;
    int left;
    int width;
};

// The Count heading starts 300 twips left of its column and is 300 wider, so it ends at 4140, the
// same right edge as the count labels.
constexpr Heading kHeadings[] = {{"LabelChannel", "Channel", kCheckLeft, kCheckWidth},
    {"LabelValueTittle", "Threshold", kValueLeft, kHeadingWidth}, {"LabelCountTittle", "Count", kCountLeft - 300, kCountWidth + 300},
    {"LabelMode", "Mode", kModeLeft, kModeWidth}};

QFont bold(const QWidget& widget)
{
    QFont font = widget.font();
    font.setBold(true);
    return font;
}

}  // namespace

ThresholdRows::ThresholdRows(QWidget& form)
    : CommandClose(*new QPushButton(QStringLiteral("Close"), &form)),
      CommandRead(*new QPushButton(QStringLiteral("Read"), &form)),
      CommandSave(*new QPushButton(QStringLiteral("Save"), &form)),
      CommandSaveAll(*new QPushButton(QStringLiteral("Save all mod."), &form)),
      ComboModules(*new QComboBox(&form)),
      form_(form)
{
    CommandClose.setObjectName(QStringLiteral("CommandClose"));
    CommandRead.setObjectName(QStringLiteral("CommandRead"));
    CommandSave.setObjectName(QStringLiteral("CommandSave"));
    CommandSaveAll.setObjectName(QStringLiteral("CommandSaveAll"));
    ComboModules.setObjectName(QStringLiteral("ComboModules"));
    makeHeadings();
    makeRowZero();
}

void ThresholdRows::place(QWidget& widget, int left, int top, int width, int height)
{
    widget.setGeometry(shell::twipsToPixels(left), shell::twipsToPixels(top), shell::twipsToPixels(width),
        shell::twipsToPixels(height));
}

void ThresholdRows::makeHeadings()
{
    for (const Heading& heading : kHeadings) {
        auto* label = new QLabel(QString::fromLatin1(heading.caption), &form_);
        label->setObjectName(QString::fromLatin1(heading.name));
        label->setFont(bold(*label));
        place(*label, heading.left, kHeadingTop, heading.width, kHeadingHeight);
    }
}

void ThresholdRows::makeRowZero()
{
    // Has to run while the arrays are still empty, so that the new controls get index 0, which the
    // lines below and the rest of the dialog take as the selection row.
    makeRowControls();
    CheckChannel[0]->setText(QStringLiteral("Sel. channels"));
    // The longest caption: in bold it would not fit its place. Red marks it while it selects.
    QFont regular = CheckChannel[0]->font();
    regular.setBold(false);
    CheckChannel[0]->setFont(regular);
    // Position 1 is the low end of the slider's range; the label gets the count computed for that
    // same position, so the two agree from the start.
    SliderCount[0]->setValue(1);
    LabelCount[0]->setText(QString::number(ThresholdUnits::countOfSlider(1)));
    setModeCaption(0);
    setEditorsVisible(0, false);
}

int ThresholdRows::rowTop(int row) const
{
    return kRowZeroTop + kRowPitch * row;
}

void ThresholdRows::makeRowControls()
{
    // The new row's index is the number of check boxes so far, so it must be taken before the
    // push_back calls at the end; after them count() is already one higher.
    const int row = count();
    const int top = rowTop(row);
    auto* check = new QCheckBox(&form_);
    check->setFont(bold(*check));
    place(*check, kCheckLeft, top, kCheckWidth, kRowHeight);
    auto* value = new QLineEdit(&form_);
    value->setAlignment(Qt::AlignRight);
    place(*value, kValueLeft, top, kValueWidth, kRowHeight);
    auto* unit = new QLabel(QStringLiteral("mm/s"), &form_);
    unit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(*unit, kUnitLeft, top, kUnitWidth, kRowHeight);
    auto* countLabel = new QLabel(&form_);
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(*countLabel, kCountLeft, top, kCountWidth, kRowHeight);
    auto* slider = new QSlider(Qt::Vertical, &form_);
    slider->setRange(1, ThresholdUnits::kSliderMaximum);
    // The smallest position at the top, so that the count grows upwards.
    slider->setInvertedAppearance(true);
    place(*slider, kSliderLeft, kSliderZeroTop + kRowPitch * row, kSliderWidth, kSliderZeroHeight);
    auto* mode = new QPushButton(&form_);
    mode->setCheckable(true);
    place(*mode, kModeLeft, top, kModeWidth, kModeHeight);
    // A label paints no background of its own; without this the row colour that RowHighlight puts
    // in its palette would not show.
    for (QWidget* widget : std::initializer_list<QWidget*>{check, value, unit, countLabel, slider, mode})
        widget->setAutoFillBackground(true);
    const QString suffix = QString::number(row);
    check->setObjectName(QStringLiteral("CheckChannel") + suffix);
    value->setObjectName(QStringLiteral("TextValue") + suffix);
    unit->setObjectName(QStringLiteral("LabelValue") + suffix);
    countLabel->setObjectName(QStringLiteral("LabelCount") + suffix);
    slider->setObjectName(QStringLiteral("SliderCount") + suffix);
    mode->setObjectName(QStringLiteral("CheckSumCont") + suffix);
    CheckChannel.push_back(check);
    TextValue.push_back(value);
    LabelValue.push_back(unit);
    LabelCount.push_back(countLabel);
    SliderCount.push_back(slider);
    CheckSumCont.push_back(mode);
    // The tag starts as empty text, which ThresholdTransfer reads as level 0 until a level is
    // stored. It is added here so that the tags stay as long as the control arrays.
    valueTags.emplace_back();
}

void ThresholdRows::addRow(const QString& caption)
{
    makeRowControls();
    const int row = count() - 1;
    CheckChannel[row]->setText(caption);
    // Rows 1 to 6 are labelled as velocities and the rows from 7 on as accelerations, the same
    // border as kVelocityRows in ThresholdTransfer.
    LabelValue[row]->setText(row <= 6 ? QStringLiteral("mm/s") : QStringLiteral("mm/s\u00B2"));
    setModeCaption(row);
    setEditorsVisible(row, false);
    setEditorsEnabled(row, false);
}

int ThresholdRows::placeButtons(int formWidth)
{
    // Three buttons and four equal gaps fill the width: for 5645 twips the gap is (5645 - 3645) /
    // 4 = 500, which puts Close at 500, Read at 2215 and Save at 3930. A form narrower than 3645
    // would give a negative gap.
    const int gap = (formWidth - 3 * kButtonWidth) / 4;
    // Depends on the rows present, so it must be called again after a later addRow. With seven
    // rows the top is 600 + 2400 + 1200 = 4200, the lower line is at 4775 and the returned height
    // is 5750.
    const int top = rowTop(count() - 1) + kButtonsBelowRows;
    const int closeLeft = gap;
    const int readLeft = closeLeft + kButtonWidth + gap;
    const int saveLeft = readLeft + kButtonWidth + gap;
    place(CommandClose, closeLeft, top, kButtonWidth, kButtonHeight);
    place(CommandRead, readLeft, top, kButtonWidth, kButtonHeight);
    place(CommandSave, saveLeft, top, kButtonWidth, kButtonHeight);
    const int lowerTop = top + kButtonHeight + kSaveAllBelowSave;
    place(CommandSaveAll, saveLeft, lowerTop, kButtonWidth, kButtonHeight);
    place(ComboModules, readLeft, lowerTop, kButtonWidth, kComboHeight);
    return lowerTop + kButtonHeight + kFormBelowButtons;
}

void ThresholdRows::setEditorsVisible(int row, bool visible)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             TextValue[row], LabelValue[row], LabelCount[row], SliderCount[row], CheckSumCont[row]})
        widget->setVisible(visible);
}

void ThresholdRows::setEditorsEnabled(int row, bool enabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             TextValue[row], LabelValue[row], LabelCount[row], SliderCount[row], CheckSumCont[row]})
        widget->setEnabled(enabled);
}

void ThresholdRows::centreSlider(int row, int height)
{
    // Growing the slider moves its top up by half the difference. For row 1 the middle is 1000 +
    // 142 = 1142, so a height of 500 starts at 892 and one of 1000 at 642.
    const int labelMiddle = rowTop(row) + kRowHeight / 2;
    place(*SliderCount[row], kSliderLeft, labelMiddle - height / 2, kSliderWidth, height);
}

void ThresholdRows::setModeCaption(int row)
{
    // Reads the button's state only at the time of the call, so it has to be called again after
    // the button is switched.
    CheckSumCont[row]->setText(CheckSumCont[row]->isChecked() ? QStringLiteral("CONT") : QStringLiteral("SUM "));
}

std::int32_t ThresholdRows::shownCount(int row) const
{
    // The label's text is the only store of a row's count. Text that is no number, such as the
    // empty label of a newly added row, gives 0.
    return LabelCount[row]->text().toInt();
}

void ThresholdRows::showCount(int row, std::int32_t count)
{
    LabelCount[row]->setText(QString::number(count));
}

}  // namespace thresholds
