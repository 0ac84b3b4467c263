/*
 * Carries the operator's edits from the controls into the rows' texts, levels, counts and modes.
 * Rows from 1 up are channels; row 0 is a shared editor whose changes are copied to each ticked
 * channel. Writing to a control fires its signal again, so each handler first checks its guard in
 * the shared state, and the copying code holds that guard off while it writes. Ticking row 0 swaps
 * the channel editors for the shared ones, and unticking it brings them back.
 */
#include "manager/alarms/thresholds/RowEditing.h"

#include "manager/alarms/thresholds/DialogWindows.h"
#include "manager/alarms/thresholds/RowHighlight.h"
#include "manager/alarms/thresholds/ThresholdRows.h"
#include "manager/alarms/thresholds/ThresholdState.h"
#include "manager/alarms/thresholds/ThresholdUnits.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/DeviceWindowPort.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

namespace thresholds {

namespace {

constexpr QRgb kSelectingCaption = qRgb(255, 0, 0);
constexpr int kLastHighGainRow = 3;
constexpr int kLastVelocityRow = 6;

}  // namespace

RowEditing::RowEditing(ThresholdRows& rows, ThresholdState& state, RowHighlight& highlight, const DialogWindows& windows)
    : rows_(rows), state_(state), highlight_(highlight), windows_(windows)
{
}

std::vector<int> RowEditing::tickedRows() const
{
    std::vector<int> ticked;
    for (int row = 1; row < rows_.count(); ++row) {
        if (rows_.CheckChannel[row]->isChecked())
            ticked.push_back(row);
    }
    return ticked;
}

void RowEditing::setTextUnguarded(int row, const QString& text)
{
    // setText fires textChanged before it returns, and with the guard off valueChanged ignores it.
    // The refused mark does not look at the guard and still follows.
    const shell::KeysOff quiet(state_.textGuard);
    rows_.TextValue[row]->setText(text);
}

void RowEditing::applyEntry(int row)
{
    const ThresholdUnits::Entry entry = ThresholdUnits::enter(row, rows_.TextValue[row]->text());
    // Text that is not accepted leaves the box and the row's last level as they are.
    if (!entry.accepted)
        return;
    // Written back only when it differs, since setText moves the cursor to the end while the
    // operator may be typing.
    if (entry.text != rows_.TextValue[row]->text())
        setTextUnguarded(row, entry.text);
    rows_.valueTags[static_cast<std::size_t>(row)] = QString::number(entry.level);
}

void RowEditing::valueChanged(int row)
{
    if (!state_.textGuard)
        return;
    state_.highlight = false;
    state_.lastRow = row;
    if (row != 0) {
        applyEntry(row);
        return;
    }
    for (const int ticked : tickedRows()) {
        setTextUnguarded(ticked, rows_.TextValue[0]->text());
        // The level is worked out again for each row, because enter() takes the row number as well
        // as the text.
        applyEntry(ticked);
    }
}

void RowEditing::sliderChanged(int row)
{
    if (!state_.sliderGuard)
        return;
    const std::int32_t count = ThresholdUnits::countOfSlider(rows_.SliderCount[row]->value());
    rows_.showCount(row, count);
    if (row != 0)
        return;
    // Without this, each setValue below would run sliderChanged for the ticked row.
    const shell::KeysOff quiet(state_.sliderGuard);
    for (const int ticked : tickedRows()) {
        rows_.showCount(ticked, count);
        rows_.SliderCount[ticked]->setValue(rows_.SliderCount[0]->value());
    }
}

void RowEditing::modeChanged(int row)
{
    if (!state_.modeGuard)
        return;
    rows_.setModeCaption(row);
    if (row != 0)
        return;
    const shell::KeysOff quiet(state_.modeGuard);
    for (const int ticked : tickedRows()) {
        rows_.CheckSumCont[ticked]->setChecked(rows_.CheckSumCont[0]->isChecked());
        // The ticked row's own modeChanged returns early while the guard is off, so its caption is
        // set here.
        rows_.setModeCaption(ticked);
    }
}

void RowEditing::channelChanged(int row)
{
    if (!state_.checkGuard)
        return;
    if (row != 0)
        channelRowChanged(row);
    else if (rows_.CheckChannel[0]->isChecked())
        selectionTicked();
    else
        selectionUnticked();
}

void RowEditing::channelRowChanged(int row)
{
    const bool on = rows_.CheckChannel[row]->isChecked();
    // The old highlight goes first, so that a row turned off ends without one and a row turned on
    // is the one lit.
    state_.focus = false;
    highlight_.clearAll();
    if (on)
        highlight_.highlightRow(row);
    rows_.setEditorsEnabled(row, on);
    if (on)
        pressChannelGroup(row);
    // True only with a current window, so current() needs no null test here.
    if (windows_.showsChosenModule())
        windows_.current()->setThresholdVisible(static_cast<std::int16_t>(row), on);
}

// The device window shows the channel group of a row turned on, as the operator's click would.
void RowEditing::pressChannelGroup(int row)
{
    shell::DeviceWindowPort* window = windows_.current();
    // Rows 1 to 3 belong to ID_High and rows 4 to 6 to ID_Low; a later row would press neither.
    if (!window || row > kLastVelocityRow)
        return;
    if (row <= kLastHighGainRow) {
        if (windows_.showsChosenModule())
            window->setToolPressed(QStringLiteral("ID_High"), true, true);
        return;
    }
    window->setToolPressed(QStringLiteral("ID_Low"), true, true);
}

void RowEditing::selectionTicked()
{
    QPalette palette = rows_.CheckChannel[0]->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(kSelectingCaption));
    rows_.CheckChannel[0]->setPalette(palette);
    highlight_.clearAll();
    highlight_.resetSliders();
    // Row 0 counts as the row last worked on, so focus entering its box does not highlight it
    // anew.
    state_.lastRow = 0;
    rows_.setEditorsVisible(0, true);
    // Both guards stay off to the end of the method, as the loop below sets sliders and mode
    // buttons. The texts are guarded one by one in setTextUnguarded.
    const shell::KeysOff quietSlider(state_.sliderGuard);
    const shell::KeysOff quietMode(state_.modeGuard);
    for (int row = 1; row < rows_.count(); ++row)
        rows_.setEditorsVisible(row, false);
    const std::int32_t count = rows_.shownCount(0);
    for (const int ticked : tickedRows()) {
        setTextUnguarded(ticked, rows_.TextValue[0]->text());
        applyEntry(ticked);
        rows_.showCount(ticked, count);
        rows_.SliderCount[ticked]->setValue(ThresholdUnits::sliderOfCount(count));
        rows_.CheckSumCont[ticked]->setChecked(rows_.CheckSumCont[0]->isChecked());
        rows_.setModeCaption(ticked);
    }
}

void RowEditing::selectionUnticked()
{
    QPalette palette = rows_.CheckChannel[0]->palette();
    palette.setColor(QPalette::WindowText, rows_.CheckChannel[0]->style()->standardPalette().color(QPalette::ButtonText));
    rows_.CheckChannel[0]->setPalette(palette);
    highlight_.clearAll();
    // No row matches -1, so the next box to gain focus is treated as newly entered.
    state_.lastRow = -1;
    rows_.setEditorsVisible(0, false);
    for (int row = 1; row < rows_.count(); ++row)
        rows_.setEditorsVisible(row, true);
    highlight_.resetSliders();
}

void RowEditing::replaceNonPositive(int row)
{
    const QString text = rows_.TextValue[row]->text();
    const QString kept = ThresholdUnits::atLeastMinimum(text);
    // Set with the guard left alone, unlike setTextUnguarded: valueChanged has to run so that the
    // level follows the replaced text, and from row 0 the ticked rows too.
    if (kept != text)
        rows_.TextValue[row]->setText(kept);
}

void RowEditing::valueFocusIn(int row)
{
    state_.focus = true;
    // Focus coming back to the row last worked on changes nothing more.
    if (row == state_.lastRow)
        return;
    // Must come before the lines below: a replaced text runs valueChanged, which clears
    // state_.highlight, and that would undo the flag set here.
    replaceNonPositive(row);
    highlight_.clearAll();
    highlight_.highlightRow(row);
    state_.highlight = true;
    state_.lastRow = row;
}

void RowEditing::valueFocusOut(int row)
{
    // Zero or a negative number may stand while the operator types; it is replaced on leaving the
    // box.
    replaceNonPositive(row);
}

}  // namespace thresholds
