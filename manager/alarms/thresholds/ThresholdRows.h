#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace thresholds {

// The controls of the dialog, placed in twips: the headings, one row of six controls per
// channel after the selection row 0, and the buttons below. Each kind of row control is an
// array indexed by the row.
class ThresholdRows {
public:
    static constexpr int kMaxChannelRows = 16;
    static constexpr int kRowPitch = 400;
    static constexpr int kSliderHeight = 500;
    static constexpr int kWideSliderHeight = 1000;

    explicit ThresholdRows(QWidget& form);

    std::vector<QCheckBox*> CheckChannel;
    std::vector<QLineEdit*> TextValue;
    std::vector<QLabel*> LabelValue;
    std::vector<QLabel*> LabelCount;
    std::vector<QSlider*> SliderCount;
    std::vector<QPushButton*> CheckSumCont;
    // The level in counts each value box stands for, as text.
    std::vector<QString> valueTags;

    QPushButton& CommandClose;
    QPushButton& CommandRead;
    QPushButton& CommandSave;
    QPushButton& CommandSaveAll;
    QComboBox& ComboModules;

    // Rows including the selection row.
    int count() const { return static_cast<int>(CheckChannel.size()); }
    // Adds row i below the last one, with the selection row's look; its caption is the
    // channel's name. Only its check box and unit label show until the caller shows the rest.
    void addRow(const QString& caption);
    // The buttons under the last row, spread over the form's width; returns the form height.
    int placeButtons(int formWidth);

    // The value box, unit label, count label, slider and mode box of a row.
    void setEditorsVisible(int row, bool visible);
    void setEditorsEnabled(int row, bool enabled);
    // The slider that high, centred on its row's count label.
    void centreSlider(int row, int height);
    void setModeCaption(int row);
    std::int32_t shownCount(int row) const;
    void showCount(int row, std::int32_t count);

    static void place(QWidget& widget, int left, int top, int width, int height);

private:
    void makeHeadings();
    void makeRowZero();
    void makeRowControls();
    int rowTop(int row) const;

    QWidget& form_;
};

}  // namespace thresholds
