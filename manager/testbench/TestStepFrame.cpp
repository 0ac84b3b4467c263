/*
 * Builds the controls of a test step as children of the group box and places them once, at fixed
 * positions, without a layout. The constructor creates and names the controls, sets the first
 * check states and then calls place(), which needs them to exist. The two lists are left empty and
 * no signal is connected here.
 */
#include "manager/testbench/TestStepFrame.h"

#include "manager/testbench/TwipsPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace testbench {

namespace {

// Serves the control types whose constructor takes a text and a parent. The caption is read as
// UTF-8 because of the degree sign in "N°"; the object name lets findChild() reach the control.
template <typename Control>
Control* make(const char* name, const char* caption, QWidget* parent)
{
    auto* control = new Control(QString::fromUtf8(caption), parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Separate from make() because a QComboBox constructor takes no caption.
QComboBox* makeList(const char* name, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

}  // namespace

// The base is constructed before the members, so this can already be their parent, and Qt deletes
// them with the frame. Their order of creation is also the default tab order.
TestStepFrame::TestStepFrame(QWidget* parent)
    : QGroupBox(parent),
      chHigh_(make<QCheckBox>("CheckChHigh", "Ch. High", this)),
      chLow_(make<QCheckBox>("CheckChLow", "Ch. Low", this)),
      chAcceler_(make<QCheckBox>("CheckChAcceler", "Ch. Acceler.", this)),
      chTrigger_(make<QCheckBox>("CheckChTrigger", "Ch. Trigger", this)),
      stabilization_(make<QCheckBox>("CheckStabilization", "Stabiliz.", this)),
      phase_(make<QCheckBox>("CheckPhase", "Phase", this)),
      comboFreq_(makeList("ComboFreq", this)),
      comboDurate_(makeList("ComboDurate", this)),
      resetMean_(make<QPushButton>("CommandResetMean", "Reset mean", this)),
      a33120_(make<QPushButton>("CommandA33120", "Agilent 33120A", this)),
      singleTest_(make<QPushButton>("CheckSingleTest", "Single Test", this)),
      numMean_(make<QLabel>("LabelNumMean", "N° of mean: 1", this)),
      timeFullTest_(make<QLabel>("LabeTimeFullTest", "[00:00:00]", this))
{
    setObjectName(QStringLiteral("FrameTestControl"));
    chHigh_->setChecked(true);
    stabilization_->setChecked(true);
    phase_->setChecked(true);
    singleTest_->setCheckable(true);
    place();
}

// Rows in twips: channel groups, options, lists, buttons, the step and its labels. The lower
// right corner stays free for "Full Test", which lies over the frame.
void TestStepFrame::place()
{
    constexpr int kLeft = 120;
    constexpr int kRow = 360;
    constexpr int kHeight = 300;
    constexpr int kColumn = 1150;
    constexpr int kGap = 60;
    // Row 5 starts at 2040 twips and its label ends at 2340, inside the frame's 2400.
    const auto row = [](int n) { return 240 + n * kRow; };
    const std::array<QCheckBox*, 4> groups{chHigh_, chLow_, chAcceler_, chTrigger_};
    placeSideBySide(groups, kLeft, row(0), kHeight, kGap);
    placeInTwips(*stabilization_, kLeft, row(1), kColumn, kHeight);
    placeInTwips(*phase_, kLeft + kColumn, row(1), kColumn, kHeight);
    // Two columns with a gap of 60: the left one runs from 120 to 2360, the right one starts at
    // 2420.
    placeInTwips(*comboFreq_, kLeft, row(2), 2 * kColumn - 60, kHeight + 15);
    placeInTwips(*comboDurate_, kLeft + 2 * kColumn, row(2), 2 * kColumn - 60, kHeight + 15);
    placeInTwips(*resetMean_, kLeft, row(3), 2 * kColumn - 60, kHeight + 30);
    placeInTwips(*a33120_, kLeft + 2 * kColumn, row(3), 2 * kColumn - 60, kHeight + 30);
    placeInTwips(*singleTest_, kLeft, row(4), 2 * kColumn - 60, kHeight + 60);
    placeInTwips(*numMean_, kLeft + 2 * kColumn, row(4), 2 * kColumn, kHeight);
    placeInTwips(*timeFullTest_, kLeft, row(5), 2 * kColumn, kHeight);
}

}  // namespace testbench
