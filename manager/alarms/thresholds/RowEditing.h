#pragma once

#include <QString>

#include <vector>

namespace thresholds {

class DialogWindows;
class RowHighlight;
class ThresholdRows;
struct ThresholdState;

// What the row controls do when they change: a typed threshold is limited and converted to
// counts, a slider gives the count, a mode box its caption, and a channel check box turns its
// row on or off. While "Sel. channels" (row 0) is ticked, row 0 edits every ticked row.
class RowEditing {
public:
    RowEditing(ThresholdRows& rows, ThresholdState& state, RowHighlight& highlight, const DialogWindows& windows);

    // Each runs only while its kind's guard is set.
    void valueChanged(int row);
    void sliderChanged(int row);
    void modeChanged(int row);
    void channelChanged(int row);

    void valueFocusIn(int row);
    void valueFocusOut(int row);

    // The channel rows whose alarm is ticked.
    std::vector<int> tickedRows() const;

private:
    // The row's limit applied to its text, and the level it stands for kept in its tag.
    void applyEntry(int row);
    void setTextUnguarded(int row, const QString& text);
    void replaceNonPositive(int row);
    void channelRowChanged(int row);
    void selectionTicked();
    void selectionUnticked();
    void pressChannelGroup(int row);

    ThresholdRows& rows_;
    ThresholdState& state_;
    RowHighlight& highlight_;
    const DialogWindows& windows_;
};

}  // namespace thresholds
