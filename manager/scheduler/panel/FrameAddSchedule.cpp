/*
 * Builds the add panel's controls, lays them out at fixed twip positions and gives them their
 * starting values. The named controls are created under their frames and bound to public
 * references, so Qt's parent chain owns them while other classes work on them directly. The
 * constructor creates them first, then sets names and type size, places them, fills the lists and
 * sets the states. The one behaviour here is the doubleClicked signal; AddPanel and EntryReader do
 * the rest through the references.
 */
#include "manager/scheduler/panel/FrameAddSchedule.h"

#include "manager/fleet/grid/TwipsPlace.h"
#include "manager/scheduler/RepeatList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace scheduler {

namespace {

// Sizes are in twips, 1440 to the inch. At 96 dots per inch 15 of them make a pixel, so a row of
// 285 is 19 pixels high.
constexpr int kRowHeight = 285;
constexpr int kBoxWidth = 405;
constexpr int kYearWidth = 615;
constexpr int kFrameButtonHeight = 375;
constexpr double kTypeSize = 8.0;

// Positions count from the parent's corner: the serial list at 120 with width 1695 ends at 1815,
// inside its frame's 1935.
void place(QWidget& widget, int left, int top, int width, int height)
{
    fleet::TwipsPlace twips(widget);
    twips.setLeft(left);
    twips.setTop(top);
    twips.setWidth(width);
    twips.setHeight(height);
}

// The inner frames have bold captions; their controls keep the regular type.
QGroupBox& boldFrame(const QString& caption, QWidget* parent)
{
    auto& frame = *new QGroupBox(caption, parent);
    QFont font = frame.font();
    font.setBold(true);
    frame.setFont(font);
    return frame;
}

// A Qt child takes over its parent's font, so a control in a bold frame would be bold too; setting
// the weight on the control itself stops that. The control comes back in its own type, so the
// result can bind a member directly.
template <typename Control>
Control& regular(Control& control)
{
    QFont font = control.font();
    font.setBold(false);
    control.setFont(font);
    return control;
}

QCheckBox& checkBox(const QString& caption, QGroupBox& frame)
{
    return regular(*new QCheckBox(caption, &frame));
}

QLineEdit& startBox(QGroupBox& frame, int maxLength)
{
    auto& box = regular(*new QLineEdit(&frame));
    box.setAlignment(Qt::AlignCenter);
    box.setMaxLength(maxLength);
    return box;
}

QComboBox& comboBox(QGroupBox& frame, bool editable)
{
    auto& combo = regular(*new QComboBox(&frame));
    combo.setEditable(editable);
    // Without NoInsert, Enter in an editable list would add the typed text to its items.
    combo.setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Makes a heading or separator that its frame owns and no member refers to. At 285 - 45 = 240 it
// is lower than a row, which leaves 45 between a heading and the box below.
QLabel& label(const QString& text, QGroupBox& frame, int left, int top, int width)
{
    auto& shown = regular(*new QLabel(text, &frame));
    shown.setAlignment(Qt::AlignCenter);
    place(shown, left, top, width, kRowHeight - 45);
    return shown;
}

}  // namespace

// Members are bound in the order the header declares them, whatever the order here. Each frame
// must stay declared before its controls, because they take it as parent and would otherwise use
// it unbound.
FrameAddSchedule::FrameAddSchedule(QWidget* parent)
    : QGroupBox(parent),
      FrameSerialNumber(boldFrame(QStringLiteral("Serial number"), this)),
      ComboSerialNumber(comboBox(FrameSerialNumber, true)),
      FrameStart(boldFrame(QStringLiteral("Start"), this)),
      CheckStartWithTime(checkBox(QStringLiteral("Time"), FrameStart)),
      CheckStartWithEvent(checkBox(QStringLiteral("Event"), FrameStart)),
      TextStartDay(startBox(FrameStart, 2)),
      TextStartMonth(startBox(FrameStart, 2)),
      TextStartYear(startBox(FrameStart, 4)),
      TextStartHour(startBox(FrameStart, 2)),
      TextStartMinute(startBox(FrameStart, 2)),
      TextStartSecond(startBox(FrameStart, 2)),
      CommandNow(regular(*new QPushButton(QStringLiteral("Now + 1'"), &FrameStart))),
      CheckSetLocalTime(checkBox(QStringLiteral("Set clock"), FrameStart)),
      FrameDuration(boldFrame(QStringLiteral("Duration"), this)),
      ComboDuration(comboBox(FrameDuration, false)),
      FrameRepeat(boldFrame(QStringLiteral("Repeat"), this)),
      ComboRepeat(comboBox(FrameRepeat, true)),
      FrameSave(boldFrame(QStringLiteral("Saving on"), this)),
      CheckSavingOnZelvark(checkBox(QStringLiteral("Zelvark"), FrameSave)),
      CheckSavingOnFile(checkBox(QStringLiteral("File"), FrameSave)),
      LabelAfterSaving(*new QLabel(QStringLiteral("After saving"), &FrameSave)),
      CheckAfterSaving(checkBox(QStringLiteral("Close window"), FrameSave)),
      FrameExportFile(boldFrame(QStringLiteral("Export "), this)),
      CheckExportTraceFile(checkBox(QStringLiteral("Traces"), FrameExportFile)),
      CheckExportAlarmFile(checkBox(QStringLiteral("Alarms"), FrameExportFile)),
      FrameImportFile(boldFrame(QStringLiteral("Import"), this)),
      CheckImportTraceFile(checkBox(QStringLiteral("Traces"), FrameImportFile)),
      CheckImportAlarmFile(checkBox(QStringLiteral("Alarms"), FrameImportFile)),
      FrameWhenDone(boldFrame(QStringLiteral("When done"), this)),
      CheckCloseWithEnd(checkBox(QStringLiteral("Close Window"), FrameWhenDone)),
      CheckDeleteSchedule(checkBox(QStringLiteral("Delete schedule"), FrameWhenDone)),
      CommandUp(*new QPushButton(QStringLiteral("^"), this)),
      CommandAddSchedule(*new QPushButton(QStringLiteral("Add schedule"), this))
{
    nameControls();
    useSmallType();
    placeFrames();
    placeStartControls();
    placeOptionControls();
    fillLists();
    setInitialStates();
}

std::array<QLineEdit*, 6> FrameAddSchedule::startBoxes() const
{
    // Callers pair these by index with their own values, and placeStartControls() counts on the
    // date at 0 to 2 and the time at 3 to 5. A new order has to be carried through all of them.
    return {&TextStartDay, &TextStartMonth, &TextStartYear, &TextStartHour, &TextStartMinute, &TextStartSecond};
}

void FrameAddSchedule::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGroupBox::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void FrameAddSchedule::nameControls()
{
    // The object names repeat the member names, so Qt's findChild and style sheets can address a
    // control. A control added to the class needs its pair here.
    const std::initializer_list<std::pair<QWidget*, const char*>> names{{this, "FrameAddSchedule"},
        {&FrameSerialNumber, "FrameSerialNumber"}, {&ComboSerialNumber, "ComboSerialNumber"},
        {&FrameStart, "FrameStart"}, {&CheckStartWithTime, "CheckStartWithTime"},
        {&CheckStartWithEvent, "CheckStartWithEvent"}, {&TextStartDay, "TextStartDay"},
        {&TextStartMonth, "TextStartMonth"}, {&TextStartYear, "TextStartYear"}, {&TextStartHour, "TextStartHour"},
        {&TextStartMinute, "TextStartMinute"}, {&TextStartSecond, "TextStartSecond"}, {&CommandNow, "CommandNow"},
        {&CheckSetLocalTime, "CheckSetLocalTime"}, {&FrameDuration, "FrameDuration"},
        {&ComboDuration, "ComboDuration"}, {&FrameRepeat, "FrameRepeat"}, {&ComboRepeat, "ComboRepeat"},
        {&FrameSave, "FrameSave"}, {&CheckSavingOnZelvark, "CheckSavingOnZelvark"},
        {&CheckSavingOnFile, "CheckSavingOnFile"}, {&LabelAfterSaving, "LabelAfterSaving"},
        {&CheckAfterSaving, "CheckAfterSaving"}, {&FrameExportFile, "FrameExportFile"},
        {&CheckExportTraceFile, "CheckExportTraceFile"}, {&CheckExportAlarmFile, "CheckExportAlarmFile"},
        {&FrameImportFile, "FrameImportFile"}, {&CheckImportTraceFile, "CheckImportTraceFile"},
        {&CheckImportAlarmFile, "CheckImportAlarmFile"}, {&FrameWhenDone, "FrameWhenDone"},
        {&CheckCloseWithEnd, "CheckCloseWithEnd"}, {&CheckDeleteSchedule, "CheckDeleteSchedule"},
        {&CommandUp, "CommandUp"}, {&CommandAddSchedule, "CommandAddSchedule"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
}

// The captions fit the frames' fixed sizes in the small type of the program's other forms.
void FrameAddSchedule::useSmallType()
{
    // The search goes down through the inner frames but leaves out the panel itself. Heading
    // labels are made later and take the size from their frame's font.
    for (QWidget* control : findChildren<QWidget*>()) {
        QFont font = control->font();
        font.setPointSizeF(kTypeSize);
        control->setFont(font);
    }
}

void FrameAddSchedule::placeFrames()
{
    // The columns stand 105 apart: the serial frame ends at 120 + 1935 = 2055 and the start frame
    // begins at 2160. The lower frames end level with the tall ones: 1440 + 855 and 1320 + 975
    // both make 2295, as does 240 + 2055.
    place(FrameSerialNumber, 120, 240, 1935, 1095);
    place(FrameStart, 2160, 240, 3255, 2055);
    place(FrameDuration, 5520, 240, 1575, 1095);
    place(FrameRepeat, 5520, 1440, 1575, 855);
    place(FrameSave, 7200, 240, 1575, 2055);
    place(FrameExportFile, 8880, 240, 1095, 1095);
    place(FrameImportFile, 8880, 1320, 1095, 975);
    place(FrameWhenDone, 10080, 240, 1695, 1095);
    place(ComboSerialNumber, 120, 480, 1695, 315);
    place(ComboDuration, 120, 600, 1335, 315);
    label(QStringLiteral("hh : mm"), FrameDuration, 120, 300, 1335);
    place(ComboRepeat, 120, 360, 1335, 315);
    ComboRepeat.setToolTip(QStringLiteral("Set time in hours"));
    // Works out to 1775, below the serial frame, which ends at 240 + 1095 = 1335.
    const int buttonTop = 2550 - kFrameButtonHeight - 400;
    place(CommandUp, 200, buttonTop, 255, kFrameButtonHeight);
    CommandUp.setToolTip(QStringLiteral("Click to close"));
    QFont bold = CommandUp.font();
    bold.setBold(true);
    CommandUp.setFont(bold);
    place(CommandAddSchedule, 480, buttonTop, 1455, kFrameButtonHeight);
}

void FrameAddSchedule::placeStartControls()
{
    place(CheckStartWithTime, 120, 300, 1000, kRowHeight);
    place(CheckStartWithEvent, 1320, 300, 1000, kRowHeight);
    constexpr int kDateTop = 900;
    constexpr int kTimeTop = 1500;
    const std::array<std::pair<const char*, int>, 3> dateHeads{{{"dd", kBoxWidth}, {"mm", kBoxWidth}, {"yyyy", kYearWidth}}};
    const std::array<QLineEdit*, 6> boxes = startBoxes();
    // Each step adds the box and a gap of 120 for the separator: the day starts at 120, its slash
    // at 525, the month at 645 and the year at 1170. The year ends at 1785, short of the controls
    // at 1920.
    int left = 120;
    for (std::size_t i = 0; i < dateHeads.size(); ++i) {
        const auto [head, width] = dateHeads[i];
        label(QString::fromLatin1(head), FrameStart, left, kDateTop - kRowHeight, width);
        place(*boxes[i], left, kDateTop, width, kRowHeight);
        if (i + 1 < dateHeads.size())
            label(QStringLiteral("/"), FrameStart, left + width, kDateTop, 120);
        left += width + 120;
    }
    left = 120;
    // Starts at the hour, index 3. The boxes here share one width, so hour, minute and second
    // begin exactly under day, month and year.
    for (std::size_t i = 3; i < boxes.size(); ++i) {
        label(QString::fromLatin1(i == 5 ? "ss" : i == 4 ? "mm" : "hh"), FrameStart, left, kTimeTop - kRowHeight, kBoxWidth);
        place(*boxes[i], left, kTimeTop, kBoxWidth, kRowHeight);
        if (i + 1 < boxes.size())
            label(QStringLiteral(":"), FrameStart, left + kBoxWidth, kTimeTop, 120);
        left += kBoxWidth + 120;
    }
    place(CommandNow, 1920, kDateTop, 1215, kFrameButtonHeight);
    place(CheckSetLocalTime, 1920, kTimeTop, 1215, kRowHeight);
}

void FrameAddSchedule::placeOptionControls()
{
    place(CheckSavingOnZelvark, 60, 300, 1485, kRowHeight);
    place(CheckSavingOnFile, 60, 600, 1485, kRowHeight);
    place(LabelAfterSaving, 60, 1080, 1485, kRowHeight);
    place(CheckAfterSaving, 60, 1380, 1485, kRowHeight);
    place(CheckExportTraceFile, 120, 300, 855, kRowHeight);
    // The alarm boxes are placed although setInitialStates() hides them, so showing them needs no
    // further layout.
    place(CheckExportAlarmFile, 120, 600, 855, kRowHeight);
    place(CheckImportTraceFile, 120, 300, 855, kRowHeight);
    place(CheckImportAlarmFile, 120, 600, 855, kRowHeight);
    place(CheckCloseWithEnd, 60, 300, 1605, kRowHeight);
    place(CheckDeleteSchedule, 60, 600, 1605, kRowHeight);
}

void FrameAddSchedule::fillLists()
{
    // EntryReader::readDuration() takes the first two and the last two characters, so a new item
    // must keep the form hh:mm with two digits each.
    ComboDuration.addItems({QStringLiteral("00:02"), QStringLiteral("00:04"), QStringLiteral("00:08"),
        QStringLiteral("00:16"), QStringLiteral("00:20"), QStringLiteral("00:30"), QStringLiteral("01:00"),
        QStringLiteral("02:00"), QStringLiteral("04:00"), QStringLiteral("10:00"), QStringLiteral("20:00")});
    ComboDuration.setCurrentIndex(0);
    ComboRepeat.addItems(RepeatList::items());
    ComboRepeat.setCurrentIndex(0);
}

void FrameAddSchedule::setInitialStates()
{
    // A disabled box still reports its tick, so the start by time and the saving on the instrument
    // reach the entry's flags although both boxes start out locked.
    CheckStartWithTime.setChecked(true);
    CheckStartWithTime.setEnabled(false);
    CheckStartWithEvent.setEnabled(false);
    CheckSetLocalTime.setChecked(true);
    CheckSavingOnZelvark.setChecked(true);
    CheckSavingOnZelvark.setEnabled(false);
    CheckSavingOnFile.setChecked(true);
    QFont bold = LabelAfterSaving.font();
    bold.setBold(true);
    LabelAfterSaving.setFont(bold);
    CheckExportAlarmFile.hide();
    // Locked to the operator at first, but EntryReader can still tick it when an export of traces
    // needs the import.
    CheckImportTraceFile.setEnabled(false);
    CheckImportAlarmFile.hide();
    CheckDeleteSchedule.setChecked(true);
    CommandAddSchedule.setEnabled(true);
}

}  // namespace scheduler
