/*
 * Reads the add panel's fields, checks them and hands an acceptable entry to the bridge through
 * registerEntry. The old marks go first, then comes a pause, then serial, repeat, start, options
 * and clashes are checked, and registration is last. The first failed check ends the run, paints
 * the fields concerned and returns an entry whose index is kUnregistered. Reading also changes the
 * panel: start boxes are padded, decimal commas become points and an import may get ticked.
 */
#include "manager/scheduler/panel/EntryReader.h"

#include "manager/scheduler/EntryRanges.h"
#include "manager/scheduler/RepeatList.h"
#include "manager/scheduler/panel/FieldPaint.h"
#include "manager/scheduler/panel/FrameAddSchedule.h"
#include "manager/scheduler/panel/PanelPause.h"
#include "manager/scheduler/panel/SerialChoices.h"
#include "manager/shell/common/CommonFunctions.h"
#include "shared/ScheduleFlags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <array>
#include <utility>

namespace scheduler {

namespace {

namespace F = shared::ScheduleFlags;

// Started by the time of day: both bits always come together.
constexpr std::uint32_t kStartWithTime = 0x20 | 0x40;
const QString kRepeatCut = QStringLiteral("1176 hs max.");

std::uint32_t flagIf(const QCheckBox& box, std::uint32_t flag)
{
    return box.isChecked() ? flag : 0;
}

}  // namespace

EntryReader::EntryReader(Parts parts) : parts_(std::move(parts)) {}

ScheduleEntry EntryReader::readEntryFromForm()
{
    ScheduleEntry entry;
    // Set before the first check, so that each early return already reports a refusal.
    entry.index = shared::ScheduleEntry::kUnregistered;
    clearMarks();
    pumpFor(parts_.pause);
    FrameAddSchedule& panel = parts_.panel;
    const std::optional<QString> serial = SerialChoices::chosen(panel.ComboSerialNumber);
    if (!serial) {
        FieldPaint::paint(panel.ComboSerialNumber, FieldPaint::kRefused);
        return entry;
    }
    if (refuseSerial(*serial))
        return entry;
    // This may tick a box, so it has to come before flagsFromOptions() reads them.
    importTracesOfExport();
    // All three are read before the first is judged, so the start boxes get their padding even
    // when the repeat is refused. An impossible date is not marked until the repeat has been
    // accepted.
    const std::optional<shared::SystemTime> start = readStart();
    const double duration = readDuration();
    const double repeat = readRepeat();
    if (!repeatAccepted(repeat, duration))
        return entry;
    if (!start) {
        paintStartBoxes(FieldPaint::kRefused);
        return entry;
    }
    if (const std::optional<QString> why = EntryRanges::unhonoured(flagsFromOptions())) {
        FieldPaint::paint(panel.CheckAfterSaving, FieldPaint::kRefused);
        alertNotAdded(*why);
        return entry;
    }
    if (refuseMeeting(*serial, *start))
        return entry;
    entry.flags = flagsFromOptions();
    entry.serial = *serial;
    entry.start = *start;
    entry.duration = duration;
    entry.repeat = repeat;
    if (!parts_.registerEntry(entry)) {
        // The callback gets the entry by reference and may have changed it, so the refused state
        // is put back for the caller's test.
        entry.index = shared::ScheduleEntry::kUnregistered;
        entry.flags = 0;
        paintStartBoxes(FieldPaint::kRefused);
    }
    return entry;
}

// The "Delete schedule" box works in reverse: ticked leaves kKeep out, unticked sets it. kByTime
// is set whatever the boxes say.
std::uint32_t EntryReader::flagsFromOptions() const
{
    const FrameAddSchedule& panel = parts_.panel;
    return F::kByTime | flagIf(panel.CheckStartWithTime, kStartWithTime) |
        flagIf(panel.CheckSetLocalTime, F::kSetClock) | flagIf(panel.CheckSavingOnZelvark, F::kRecordOnInstrument) |
        flagIf(panel.CheckSavingOnFile, F::kRecordOnFile) | flagIf(panel.CheckExportTraceFile, F::kExportTraces) |
        flagIf(panel.CheckExportAlarmFile, F::kExportAlarms) | flagIf(panel.CheckCloseWithEnd, F::kCloseAtEnd) |
        (panel.CheckDeleteSchedule.isChecked() ? 0 : F::kKeep) | flagIf(panel.CheckImportTraceFile, F::kImportTraces) |
        flagIf(panel.CheckImportAlarmFile, F::kImportAlarms) | flagIf(panel.CheckAfterSaving, F::kCloseWhileRecording);
}

void EntryReader::clearMarks()
{
    FrameAddSchedule& panel = parts_.panel;
    // These and the start boxes are the fields the checks can turn red. A field that a new check
    // paints needs its place here, or its mark outlasts the correction.
    for (QWidget* field : {static_cast<QWidget*>(&panel.ComboSerialNumber), static_cast<QWidget*>(&panel.ComboRepeat),
             static_cast<QWidget*>(&panel.ComboDuration), static_cast<QWidget*>(&panel.CheckAfterSaving)})
        FieldPaint::paint(*field, FieldPaint::kNormal);
    paintStartBoxes(FieldPaint::kNormal);
}

// An export of traces recorded on the instrument alone needs them imported first.
void EntryReader::importTracesOfExport()
{
    FrameAddSchedule& panel = parts_.panel;
    // Setting the tick works on a disabled box too, and it stays on the panel after the read.
    if (!panel.CheckSavingOnFile.isChecked() && panel.CheckExportTraceFile.isChecked() &&
        !panel.CheckImportTraceFile.isChecked())
        panel.CheckImportTraceFile.setChecked(true);
}

std::optional<shared::SystemTime> EntryReader::readStart()
{
    std::array<int, 6> values{};
    const std::array<QLineEdit*, 6> boxes = parts_.panel.startBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        values[i] = static_cast<int>(shell::leadingValue(boxes[i]->text()));
        // Rewritten before the date is judged, so the operator sees the numbers as they were
        // understood: 7 becomes "07", and a year of 25 becomes "0025".
        boxes[i]->setText(QStringLiteral("%1").arg(values[i], boxes[i] == &parts_.panel.TextStartYear ? 4 : 2, 10, QChar(u'0')));
    }
    // The names follow startBoxes(), day first, while isStart() and SystemTime take the year
    // first.
    const auto [day, month, year, hour, minute, second] = values;
    // The bridge's scheduler has no answer for an impossible date.
    if (!EntryRanges::isStart(year, month, day, hour, minute, second))
        return std::nullopt;
    constexpr std::uint16_t kAnyDayOfWeek = 8;
    return shared::SystemTime{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month), kAnyDayOfWeek,
        static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
        static_cast<std::uint16_t>(second), 0};
}

// Relies on the list's fixed hh:mm items: "00:16" gives 0 * 3600 + 16 * 60 = 960 seconds. The
// character between is ignored.
double EntryReader::readDuration() const
{
    const QString text = parts_.panel.ComboDuration.currentText();
    return text.left(2).toDouble() * 3600.0 + text.right(2).toDouble() * 60.0;
}

// Gives seconds. A text that RepeatList knows has its own period; otherwise the number counts as
// hours, so "1,5" becomes "1.5" and then 5400.
double EntryReader::readRepeat()
{
    QComboBox& list = parts_.panel.ComboRepeat;
    if (const std::optional<double> period = RepeatList::periodOf(list.currentText()))
        return *period;
    // Hours typed by hand, with a decimal comma or point.
    const QString text = list.currentText().replace(u',', u'.');
    if (text != list.currentText())
        list.setEditText(text);
    return shell::leadingValue(text) * 3600.0;
}

bool EntryReader::repeatAccepted(double repeat, double duration)
{
    QComboBox& list = parts_.panel.ComboRepeat;
    if (repeat > EntryRanges::kLongestPeriod) {
        // The limit replaces what was typed, so the operator reads the reason in the field itself.
        list.setEditText(kRepeatCut);
        FieldPaint::paint(list, FieldPaint::kRefused);
        return false;
    }
    if (!EntryRanges::isRepeat(repeat)) {
        FieldPaint::paint(list, FieldPaint::kRefused);
        return false;
    }
    // Changing either value can cure this, so both fields are marked.
    if (!EntryRanges::repeatCoversDuration(repeat, duration)) {
        FieldPaint::paint(list, FieldPaint::kRefused);
        FieldPaint::paint(parts_.panel.ComboDuration, FieldPaint::kRefused);
        return false;
    }
    return true;
}

bool EntryReader::refuseSerial(const QString& serial)
{
    const std::optional<QString> why = EntryRanges::unusableSerial(serial);
    if (!why)
        return false;
    FieldPaint::paint(parts_.panel.ComboSerialNumber, FieldPaint::kRefused);
    alertNotAdded(*why);
    return true;
}

// Two runs of one instrument from the same second would share its window, and the bridge would
// go on with only one of them.
bool EntryReader::refuseMeeting(const QString& serial, const shared::SystemTime& start)
{
    // Without an entryMet callback the check is skipped. The entry met is not owned here, and its
    // details are copied into text before the alert opens.
    const ScheduleEntry* met = parts_.entryMet ? parts_.entryMet(serial, start) : nullptr;
    if (!met)
        return false;
    FieldPaint::paint(parts_.panel.ComboSerialNumber, FieldPaint::kRefused);
    paintStartBoxes(FieldPaint::kRefused);
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); };
    const shared::SystemTime& at = met->start;
    const QString when = QStringLiteral("%1/%2/%3 %4:%5:%6")
                             .arg(two(at.day), two(at.month), QString::number(at.year), two(at.hour), two(at.minute),
                                 two(at.second));
    // The index counts from 0 and the shown number from 1, so index 4 appears as #5. One arg()
    // call fills all places at once, so a percent sign in an id or serial is not taken for a
    // place.
    alertNotAdded(QStringLiteral("entry #%1 (%2) already records %3 from %4")
                      .arg(QString::number(met->index + 1), met->id(), ScheduleEntry::withoutPadding(met->serial), when));
    return true;
}

void EntryReader::alertNotAdded(const QString& why)
{
    parts_.alert(QStringLiteral("\r\nSchedule not added: ") + why + QStringLiteral(".\r\n"));
}

void EntryReader::paintStartBoxes(std::uint32_t oleColor)
{
    for (QLineEdit* box : parts_.panel.startBoxes())
        FieldPaint::paint(*box, oleColor);
}

}  // namespace scheduler
