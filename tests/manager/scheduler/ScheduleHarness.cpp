/*
 * Joins the schedule module, its folder, table and grid to a working scheduler, with recording
 * fakes around them and time that moves only virtually. Calls from the module go through
 * SchedulingBridge, which records them and then lets the scheduler answer. Steps that the
 * scheduler posts come back through a callback and wait in a list until deliverSteps shows them in
 * the grid. Failures of appending a row or removing a file can be switched on by a test.
 */
#include "tests/manager/scheduler/ScheduleHarness.h"

#include "shared/BridgeMessages.h"
#include "tests/manager/shell/support/LocalClock.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace scheduletest {

namespace {

using namespace std::chrono_literals;

}  // namespace

// The base class only records the call; its answer is dropped and the caller gets the scheduler's
// own.
std::int16_t SchedulingBridge::setSchedule(void* entry)
{
    RecordingBridge::setSchedule(entry);
    return scheduler_.setSchedule(*static_cast<shared::ScheduleEntry*>(entry));
}

std::int16_t SchedulingBridge::deleteSchedule(const void* entry)
{
    // Runs before the call is recorded and before the scheduler hears of it, so a test can look at
    // the state while the entry is still set.
    if (onDelete)
        onDelete();
    RecordingBridge::deleteSchedule(entry);
    deleted.push_back(*static_cast<const shared::ScheduleEntry*>(entry));
    return scheduler_.deleteSchedule(*static_cast<const shared::ScheduleEntry*>(entry));
}

std::int32_t SchedulingBridge::getStatusSchedule(std::int32_t index)
{
    RecordingBridge::getStatusSchedule(index);
    return scheduler_.getStatusSchedule(index);
}

std::int32_t SchedulingBridge::readyToNextTimer(std::int32_t index)
{
    RecordingBridge::readyToNextTimer(index);
    scheduler_.readyToNextTimer(index);
    return 0;
}

// The scheduler is given only the seconds. Its answer replaces the time passed in, which serves
// the recording alone.
void SchedulingBridge::addSecond(void* systemTime, double seconds)
{
    RecordingBridge::addSecond(systemTime, seconds);
    *static_cast<shared::SystemTime*>(systemTime) = scheduler_.addSecond(seconds);
}

std::optional<QString> FailingRows::appendRow(const scheduler::ScheduleEntry& entry)
{
    // Fails before the grid is reached, so no row is left behind.
    if (failAppend)
        return QStringLiteral("(9) Subscript out of range");
    return grid_.appendRow(entry);
}

// Members are built in the order of the header, whatever the order here. The comma expression
// brings up the test application ahead of the members after folderPath, as gridWidget is a widget
// and needs it.
ScheduleHarness::ScheduleHarness()
    : folderPath((zvtest::TestApplication::instance(), temp.path() + QStringLiteral("/Schedules/"))),
      messages(shell::VersionInfo{}, log),
      clock(shelltest::localTime(frozenNow().date(), frozenNow().time())),
      timers(clock, 1ms),
      timing{},
      scheduler({bridgeTimers,
                    [this](std::uint32_t message, std::uint32_t step, std::int32_t slot) {
                        if (message != shared::WEPM_SCHEDULE)
                            return;
                        // Stored before the hook runs, so the hook finds its own step already in
                        // the list.
                        steps.emplace_back(step, slot);
                        if (onStep)
                            onStep(step, slot);
                    },
                    lists, timing},
          clock),
      bridge(scheduler),
      grid({gridWidget, table, messages, clock, log, timers, 2000ms, [this] { ++rowCommandsDisabled; }}),
      rows(grid),
      folder([this] { return folderPath; }, log,
          [this](const char* filePath) {
              // As a file the operator may not delete answers.
              if (undeletable.contains(QFileInfo(QFile::decodeName(filePath)).fileName())) {
                  // Set by hand as unlink would set it, for callers that read errno after the -1.
                  errno = EPERM;
                  return -1;
              }
              return ::unlink(filePath);
          }),
      module({bridge, log, folder, rows, table, clock, [this](const QString& text) { alerts.append(text); }})
{
    // bridgeTimers is built before the scheduler, which takes it as an argument, so the way back
    // is joined here.
    bridgeTimers.setProcedure([this](std::uint32_t id) { scheduler.scheduleTimerProc(id); });
    messages.fillDefaultMessages(shell::VersionInfo{});
    gridWidget.resize(900, 400);
    grid.load(12050);
}

ScheduleHarness::~ScheduleHarness() = default;

void ScheduleHarness::writeFile(const QString& name, const QByteArray& bytes) const
{
    QDir().mkpath(folderPath);
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

std::optional<QByteArray> ScheduleHarness::fileBytes(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QStringList ScheduleHarness::files() const
{
    // Hidden and system entries are listed too, so a leftover under an unusual name shows up in a
    // test.
    return QDir(folderPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void ScheduleHarness::storeEntry(const QString& id, std::uint32_t flags)
{
    PackedFields fields;
    fields.flags = flags;
    fields.id = id.toLatin1();
    writeFile(QStringLiteral("Schedule ") + id + QStringLiteral(".schedule"), packed(fields));
}

void ScheduleHarness::deliverSteps()
{
    // The list is emptied before the loop, so a step posted meanwhile waits for the next call
    // instead of disturbing this one. The pairs hold the step first, while the grid takes the slot
    // first.
    for (const auto& [step, slot] : std::exchange(steps, {}))
        grid.updateStatusLabel(slot, step);
}

QString ScheduleHarness::text(int row, int col)
{
    return gridWidget.TextMatrix(row, col);
}

// Moves the grid's current cell to the one asked about and leaves it there; color does the same.
bool ScheduleHarness::bold(int row, int col)
{
    gridWidget.setRow(row);
    gridWidget.setCol(col);
    return gridWidget.CellFontBold();
}

std::uint32_t ScheduleHarness::color(int row, int col)
{
    gridWidget.setRow(row);
    gridWidget.setCol(col);
    return gridWidget.CellBackColor();
}

}  // namespace scheduletest
