/*
 * Drives the scheduler of the program and that of the bridge against each other and records what
 * passes between them. Advancing virtual time fires the bridge's timers, whose procedure leaves
 * steps in a queue; deliverPosted() empties it, noting each step with its time before the port
 * handles it. A step given by hand through handle() takes the same path. The fake windows and the
 * first entry of the instrument list are changed together, so both sides agree on whether the
 * instrument is held.
 */
#include "tests/manager/scheduler/StepsHarness.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "shared/BridgeMessages.h"

#include <cstring>
#include <ostream>

namespace scheduletest {

// Eight characters and eight spaces: the constructor copies 16 bytes of it into the list, so it
// must not be shorter.
const QString StepsHarness::kSerial = QStringLiteral("QM3/2001        ");

void PrintTo(const HandledStep& step, std::ostream* out)
{
    *out << "{" << step.atMs << " ms, step " << step.step << ", slot " << step.slot << "}";
}

StepsHarness::StepsHarness() : port([this] { return parts(); }), origin_(base.clock.steadyNow())
{
    area.resize(1200, 800);
    place.height = 6000;
    place.width = 12450;
    base.bridgeTimers.setProcedure([this](std::uint32_t id) {
        base.scheduler.scheduleTimerProc(id);
        deliverPosted();
    });
    // The instrument is listed; bindWindow marks it held.
    shared::DevicesInfoLink& list = base.lists.current();
    list.count = 1;
    list.flags[0] = 0x12;
    std::memcpy(list.serial[0].data(), kSerial.toLatin1().constData(), 16);
    port.initSchedules();
}

StepsHarness::~StepsHarness() = default;

scheduler::ProgramSchedule::Parts StepsHarness::parts()
{
    return {area, place, base.messages, base.bridge, base.log, base.clock, base.timers,
        [this] { return base.folderPath; }, [this](const QString& text) { base.alerts.append(text); },
        {fleet, deviceList, opener, windows, [this] { ++allWindowsReleases; }}};
}

int StepsHarness::addEntry(std::uint32_t flags, std::chrono::seconds startIn, double duration, const QString& serial)
{
    scheduler::ScheduleEntry entry;
    entry.flags = flags;
    entry.serial = serial;
    entry.start = base.scheduler.addSecond(static_cast<double>(startIn.count()));
    entry.duration = duration;
    // The slot is read from the entry after this call, and the steps the new entry posts are
    // handled before it is returned.
    port.module()->addNewSchedule(entry);
    deliverPosted();
    return entry.index;
}

shelltest::FakeDeviceWindow& StepsHarness::bindWindow(const QString& serial)
{
    // Window 0 is made once and used again after unbindWindow(), which frees it without destroying
    // it.
    if (windows.empty())
        windows.push_back(std::make_unique<shelltest::FakeDeviceWindow>(area, 0, windowCalls));
    base.lists.current().flags[0] |= shared::DevicesInfoLink::kFlagOpen;
    return bound(static_cast<shelltest::FakeDeviceWindow&>(*windows.front()), 0, serial);
}

shelltest::FakeDeviceWindow& StepsHarness::addWindow(const QString& serial)
{
    // Taken before the window is added, so the index equals its position in the list.
    const auto index = static_cast<int>(windows.size());
    windows.push_back(std::make_unique<shelltest::FakeDeviceWindow>(area, index, windowCalls));
    return bound(static_cast<shelltest::FakeDeviceWindow&>(*windows.back()), index, serial);
}

shelltest::FakeDeviceWindow& StepsHarness::bound(shelltest::FakeDeviceWindow& window, int index, const QString& serial)
{
    window.serial = serial;
    window.engine.serial = serial;
    window.members().indexPlot = static_cast<std::int16_t>(index);
    window.members().binding = shell::BindingState::Bound;
    return window;
}

void StepsHarness::unbindWindow()
{
    if (!windows.empty())
        windows.front()->members().binding = shell::BindingState::Free;
    base.lists.current().flags[0] &= ~shared::DevicesInfoLink::kFlagOpen;
}

void StepsHarness::restartProgram()
{
    port.unload();
    // Emptied after the unload and before the loading, together with the queue, so no step of the
    // old run reaches the entries loaded anew.
    base.scheduler.reset();
    base.steps.clear();
    port.initSchedules();
    deliverPosted();
}

void StepsHarness::handle(std::int64_t step, std::int64_t slot)
{
    handled.push_back({nowMs(), step, slot});
    port.handleScheduleStep(step, slot);
    deliverPosted();
}

void StepsHarness::deliverPosted()
{
    while (!base.steps.empty()) {
        // Copied and removed before it is handled, because handling may post further steps and so
        // change the queue. The loop picks those up in turn.
        const auto [step, slot] = base.steps.front();
        base.steps.erase(base.steps.begin());
        handled.push_back({nowMs(), step, slot});
        port.handleScheduleStep(step, slot);
    }
}

void StepsHarness::advance(std::chrono::milliseconds span)
{
    base.bridgeTimers.advance(span);
}

std::int64_t StepsHarness::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(base.clock.steadyNow() - origin_).count();
}

QString StepsHarness::cell(int row, int col) const
{
    return port.form()->MSFlexGridSchedule.TextMatrix(row, col);
}

int StepsHarness::rows() const
{
    return port.form()->MSFlexGridSchedule.Rows();
}

QStringList StepsHarness::newLogLines()
{
    const QStringList lines = base.log.lines.mid(logSeen_);
    // Remembers how far the log has been read, so the next call returns what was added since.
    logSeen_ = base.log.lines.size();
    return lines;
}

QStringList StepsHarness::readyCalls() const
{
    QStringList calls;
    for (const QString& call : base.bridge.calls) {
        if (call.startsWith(QStringLiteral("readyToNextTimer(")))
            calls.append(call);
    }
    return calls;
}

}  // namespace scheduletest
