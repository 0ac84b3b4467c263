/*
 * Declares a group box that exposes its controls by reference, so that other code can fill, read
 * and connect them directly. The frame creates and places the controls and holds no logic of the
 * step itself.
 */
#pragma once

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace testbench {

// FrameTestControl: the controls of one test step, disabled as a whole during a full test.
class TestStepFrame final : public QGroupBox {
public:
    static constexpr int kWidthTwips = 5160;
    // place() puts its rows inside this height, the last one ending at 2340 twips, so a further
    // row needs a greater height.
    static constexpr int kHeightTwips = 2400;

    explicit TestStepFrame(QWidget* parent);

    QCheckBox& chHigh() const { return *chHigh_; }
    QCheckBox& chLow() const { return *chLow_; }
    QCheckBox& chAcceler() const { return *chAcceler_; }
    QCheckBox& chTrigger() const { return *chTrigger_; }
    QCheckBox& stabilization() const { return *stabilization_; }
    QCheckBox& phase() const { return *phase_; }
    QComboBox& comboFreq() const { return *comboFreq_; }
    QComboBox& comboDurate() const { return *comboDurate_; }
    QPushButton& resetMean() const { return *resetMean_; }
    QPushButton& a33120() const { return *a33120_; }
    QPushButton& singleTest() const { return *singleTest_; }
    QLabel& numMean() const { return *numMean_; }
    QLabel& timeFullTest() const { return *timeFullTest_; }

private:
    void place();

    // Children of the frame, deleted by Qt with it; set in the constructor and not null
    // afterwards.
    QCheckBox* chHigh_;
    QCheckBox* chLow_;
    QCheckBox* chAcceler_;
    QCheckBox* chTrigger_;
    QCheckBox* stabilization_;
    QCheckBox* phase_;
    QComboBox* comboFreq_;
    QComboBox* comboDurate_;
    QPushButton* resetMean_;
    QPushButton* a33120_;
    QPushButton* singleTest_;
    QLabel* numMean_;
    QLabel* timeFullTest_;
};

}  // namespace testbench
