/*
 * Drives the add panel: creates its controls, wires its buttons and turns a press of "Add
 * schedule" into a stored entry. That press runs in stages: the reader checks and registers the
 * entry, the module saves it, and a run of pauses follows. A refusal or a failed save ends it
 * early. The store, the row count and the window's actions come in as callbacks and are asked at
 * the moment of use.
 */
#include "manager/scheduler/panel/AddPanel.h"

#include "manager/fleet/grid/TwipsPlace.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/panel/FieldPaint.h"
#include "manager/scheduler/panel/FrameAddSchedule.h"
#include "manager/scheduler/panel/PanelPause.h"
#include "manager/scheduler/panel/SerialChoices.h"
#include "manager/shell/bridge/BridgeApi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace scheduler {

namespace {

// About a second and a tenth in which the bridge's first steps of a new entry come through.
constexpr int kAddPasses = 101;
constexpr double kNowAhead = 60.0;

// Width is a minimum: 7 gives "07", while a longer number keeps its digits.
QString twoDigitText(int value, int width = 2)
{
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

QString fullTableText()
{
    const QString lineBreak = QStringLiteral("\r\n");
    return lineBreak + QStringLiteral("Total schedules: ") + QString::number(kScheduleSlots) + lineBreak + lineBreak +
        QStringLiteral("Select one and press \"Delete\" to add new.") + lineBreak;
}

}  // namespace

// The frame belongs to the window through its Qt parent and must be bound before the interlocks,
// animation and reader, which take it. The lambdas here and in connectControls() hold this, so the
// panel must stay at its address.
AddPanel::AddPanel(Parts parts)
    : parts_(std::move(parts)),
      frame_(*new FrameAddSchedule(&parts_.window)),
      interlocks_(frame_),
      animation_({frame_, parts_.messages, parts_.timers, parts_.tick, parts_.relayout}),
      reader_({frame_, [this](ScheduleEntry& entry) { return parts_.module().addSchedule(entry); }, parts_.readPause,
          parts_.alert,
          [this](const QString& serial, const shared::SystemTime& start) {
              return parts_.module().entryStartingWith(serial, start);
          }})
{
    fleet::TwipsPlace place(frame_);
    place.setLeft(200);
    place.setTop(200);
    connectControls();
}

void AddPanel::connectControls()
{
    QObject::connect(&frame_, &FrameAddSchedule::doubleClicked, &frame_, [this] { animation_.toggle(); });
    QObject::connect(&frame_.CommandUp, &QPushButton::clicked, &frame_, [this] { CommandUp_Click(); });
    QObject::connect(&frame_.CommandNow, &QPushButton::clicked, &frame_, [this] { nowPrint(); });
    QObject::connect(&frame_.CommandAddSchedule, &QPushButton::clicked, &frame_, [this] { CommandAddSchedule_Click(); });
}

void AddPanel::CommandUp_Click()
{
    animation_.toggle();
    parts_.focusClose();
}

void AddPanel::nowPrint()
{
    shared::SystemTime start{};
    parts_.bridge.addSecond(&start, kNowAhead);
    // The order must match startBoxes(), since values and boxes are paired by index.
    const std::array<int, 6> values{start.day, start.month, start.year, start.hour, start.minute, start.second};
    const std::array<QLineEdit*, 6> boxes = frame_.startBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setText(twoDigitText(values[i], boxes[i] == &frame_.TextStartYear ? 4 : 2));
        FieldPaint::paint(*boxes[i], FieldPaint::kNormal);
    }
}

void AddPanel::updateSerialNumber()
{
    SerialChoices::fill(frame_.ComboSerialNumber, parts_.listedSerials());
}

void AddPanel::CommandAddSchedule_Click()
{
    // Reading and settling let pending events through, so a second click could otherwise start
    // another add inside this one.
    frame_.CommandAddSchedule.setEnabled(false);
    if (parts_.entries() >= kScheduleSlots) {
        parts_.alert(fullTableText());
    } else {
        storeNewEntry();
    }
    frame_.CommandAddSchedule.setEnabled(true);
}

void AddPanel::storeNewEntry()
{
    ScheduleEntry entry = reader_.readEntryFromForm();
    // The reader has already marked the refusal on the panel.
    if (entry.index == shared::ScheduleEntry::kUnregistered)
        return;
    // A failed save has shown itself and leaves no trace of the entry.
    if (!parts_.module().saveNewSchedule(entry))
        return;
    parts_.enableDelete();
    settleAfterAdd();
}

void AddPanel::settleAfterAdd()
{
    for (int pass = 0; pass < kAddPasses; ++pass)
        pumpFor(parts_.addPassPause);
}

}  // namespace scheduler
