/*
 * Builds the group box of plot options and lays it out in two rows. The channel boxes are made in
 * a loop from two tables indexed by channel kind. Each control is a child of the frame, which
 * deletes it, so the stored pointers are valid as long as the frame lives. No signals are
 * connected here; users reach the controls through the accessors.
 */
#include "manager/testbench/plot/PlotOptionsFrame.h"

#include "manager/testbench/TwipsPlacement.h"

#include <QCheckBox>
#include <QPushButton>

#include <array>

namespace testbench {

namespace {

// Both tables share the index of kindBox(): entry 4 is "east" and CheckLEastPlot. When kKinds
// grows, each needs a new entry, since a missing one becomes a null pointer and not a compile
// error.
constexpr std::array<const char*, PlotOptionsFrame::kKinds> kKindCaptions{
    "NORTH", "EAST", "UP", "north", "east", "up", "X", "Y", "Z", "Trigger"};
constexpr std::array<const char*, PlotOptionsFrame::kKinds> kKindNames{"CheckHNorthPlot", "CheckHEastPlot",
    "CheckHUpPlot", "CheckLNorthPlot", "CheckLEastPlot", "CheckLUpPlot", "CheckXPlot", "CheckYPlot", "CheckZPlot",
    "CheckTriggerPlot"};
constexpr int kHighGroup = 3;
constexpr double kBoxPointSize = 8.25;

QCheckBox* makeBox(const char* name, const char* caption, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    QFont font = box->font();
    font.setPointSizeF(kBoxPointSize);
    font.setBold(true);
    box->setFont(font);
    return box;
}

QPushButton* makeOptionButton(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

PlotOptionsFrame::PlotOptionsFrame(QWidget* parent)
    : QGroupBox(parent),
      retainTraces_(makeOptionButton("CheckRetainTraces", "Retain Traces", this)),
      refresh_(makeOptionButton("CommandRefresh", "Refresh", this)),
      axisY_(makeBox("CheckMiddleLineY", "Axis Y", this)),
      reference_(makeBox("CheckReferenceTrace", "Reference", this)),
      devStd_(makeBox("CheckDevStdPlot", "Dev. Std.", this))
{
    setObjectName(QStringLiteral("FramePictureControl"));
    // The button stays pressed, since the curves' drawing reads its checked state.
    retainTraces_->setCheckable(true);
    reference_->setChecked(true);
    for (int kind = 0; kind < kKinds; ++kind) {
        QCheckBox* box = makeBox(kKindNames[static_cast<std::size_t>(kind)], kKindCaptions[static_cast<std::size_t>(kind)], this);
        // Kinds 0 to 2 start checked and enabled, the other seven clear and disabled.
        const bool high = kind < kHighGroup;
        box->setChecked(high);
        box->setEnabled(high);
        kindBoxes_[static_cast<std::size_t>(kind)] = box;
    }
    // Comes after the loop, because the layout reads the kind boxes, which are null until then.
    place();
}

// Two rows in twips: the view options, then the channel boxes, each as wide as its caption.
void PlotOptionsFrame::place()
{
    constexpr int kRowHeight = 255;
    constexpr int kFirstRow = 45;
    // 45 + 255 + 15 = 315, so the second row ends at 570, within the frame's 600 twips.
    constexpr int kSecondRow = kFirstRow + kRowHeight + 15;
    constexpr int kMargin = 60;
    constexpr int kGap = 120;
    const std::array<QWidget*, 5> options{retainTraces_, refresh_, axisY_, reference_, devStd_};
    placeSideBySide(options, kMargin, kFirstRow, kRowHeight, kMargin);
    placeSideBySide(kindBoxes_, kMargin, kSecondRow, kRowHeight, kGap);
}

}  // namespace testbench
