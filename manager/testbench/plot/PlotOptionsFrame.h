#pragma once

#include <QGroupBox>

#include <array>

class QCheckBox;
class QPushButton;

namespace testbench {

// FramePictureControl: the plot's options above the picture, whose width it follows.
class PlotOptionsFrame final : public QGroupBox {
public:
    static constexpr int kKinds = 10;
    static constexpr int kHeightTwips = 600;

    explicit PlotOptionsFrame(QWidget* parent);

    QPushButton& retainTraces() const { return *retainTraces_; }
    QPushButton& refresh() const { return *refresh_; }
    QCheckBox& axisY() const { return *axisY_; }
    QCheckBox& reference() const { return *reference_; }
    QCheckBox& devStd() const { return *devStd_; }
    // The box of channel kind 0 to 9: NORTH, EAST, UP, north, east, up, X, Y, Z, Trigger.
    QCheckBox& kindBox(int kind) const { return *kindBoxes_.at(static_cast<std::size_t>(kind)); }

private:
    void place();

    QPushButton* retainTraces_;
    QPushButton* refresh_;
    QCheckBox* axisY_;
    QCheckBox* reference_;
    QCheckBox* devStd_;
    std::array<QCheckBox*, kKinds> kindBoxes_{};
};

}  // namespace testbench
