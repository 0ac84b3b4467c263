/*
 * Turns messages posted by the bridge into changes the operator sees: log lines, status text,
 * device-list rows and tool states. handle() picks the action from the message number, and status
 * messages go through a second choice on a code packed into wParam. Numbers that match no case are
 * ignored. Window indexes arriving in a message are checked against the open plotter windows
 * before use. The handler keeps no state of its own; what it reads and changes is reached through
 * the shared context.
 */
#include "manager/shell/bridge/NotificationHandler.h"

#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/SchedulePort.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/ports/TestBenchPort.h"
#include "manager/shell/windows/WindowLookup.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "shared/BridgeMessages.h"
#include "shared/DevicesInfoLink.h"

#include <QApplication>

namespace shell {

namespace {

// Numbers of entries in the message table. The first three are fragments that the two
// not-responding methods join into a sentence; the last is shown as it is.
constexpr int kModule = 138;
constexpr int kModules = 139;
constexpr int kNotResponding = 140;
constexpr int kErrorStartAcquire = 142;

}  // namespace

void NotificationHandler::handle(std::uint32_t message, std::int64_t wParam, std::int64_t lParam)
{
    switch (message) {
    case shared::WEPM_STATUS:
        status(wParam, lParam);
        break;
    case shared::WEPM_LOG:
        // Both parameters are cut to their low 32 bits here, as the log takes them in that width.
        context_.log().addRingLine(static_cast<quint32>(wParam), static_cast<quint32>(lParam));
        break;
    case shared::WEPM_MSG:
        // Logged before the checks in windowWaiting, so the message leaves a trace even when its
        // code or window is then ignored.
        context_.log().addLogLine(QStringLiteral("WEPM_MSG"));
        windowWaiting(wParam, lParam);
        break;
    case shared::WEPM_DEVICES:
        devices(wParam, lParam);
        break;
    case shared::WEPM_ALARM_PROGRESS:
        alarmProgress(wParam, lParam);
        break;
    case shared::WEPM_SCHEDULE:
        context_.neighbours().schedule.handleScheduleStep(wParam, lParam);
        break;
    case shared::WEPM_SCHEDULE_ERROR:
        context_.log().addLogLine(QStringLiteral("SCHEDULE_ERROR: %1").arg(lParam));
        break;
    case shared::WEPM_CLOCK_SET:
        clockSet(wParam);
        break;
    default:
        break;
    }
}

void NotificationHandler::devices(std::int64_t listed, std::int64_t open)
{
    QString line;
    if (listed == 0)
        line = QStringLiteral("No devices");
    else if (listed == 1)
        line = QStringLiteral("1 device plug-in,  %1 open.").arg(open);
    else
        line = QStringLiteral("%1 devices plug-in,  %2 open.").arg(listed).arg(open);
    // The list is updated for a count of zero as well, so it learns that the last device has gone.
    // With 3 listed and 2 open the line reads "3 devices plug-in,  2 open."
    context_.log().addLogLine(line);
    context_.neighbours().deviceList.updateDeviceList(static_cast<std::int32_t>(listed), static_cast<std::int32_t>(open));
}

// Only a bound window has a device-list row; an index past the windows names none.
void NotificationHandler::windowWaiting(std::int64_t window, std::int64_t code)
{
    auto& windows = context_.plotterWindows();
    // The size is cast to the signed type so the comparison stays signed, and the negative test
    // must precede the cast to size_t below, which would turn -1 into a huge index.
    if (code != 2 || window < 0 || window >= static_cast<std::int64_t>(windows.size()))
        return;
    DeviceWindowPort& device = *windows[static_cast<std::size_t>(window)];
    if (device.members().binding == BindingState::Bound)
        context_.neighbours().deviceList.setStatus(device.getSerialNumber(), DeviceListPort::kStatusWaiting, QString());
}

// Without a divisor the position is kept and the window's time is left as it is.
void NotificationHandler::alarmProgress(std::int64_t window, std::int64_t position)
{
    auto& windows = context_.plotterWindows();
    // A position of -1 carries no progress and is dropped before anything is stored.
    if (position == -1 || window < 0 || window >= static_cast<std::int64_t>(windows.size()))
        return;
    DeviceWindowPort& device = *windows[static_cast<std::size_t>(window)];
    // While the window is still binding, the position is not even recorded, so progress.position
    // keeps its earlier value.
    if (device.members().binding == BindingState::Binding)
        return;
    AlarmProgress& progress = context_.globals().alarmProgress.at(static_cast<std::size_t>(window));
    progress.position = static_cast<std::int32_t>(position);
    // The zero test guards the division. Position 50 with divisor 10 gives a current time of 6,
    // since the count starts at 1.
    if (progress.divisor != 0)
        device.members().alarmsCurrentTime = static_cast<double>(progress.position) / progress.divisor + 1;
}

// Every listed position counts: listed entries need not be contiguous.
void NotificationHandler::clockSet(std::int64_t done)
{
    // Only a completed setting, reported as 1, gives the clock tool back; other values leave the
    // tools as they are.
    if (done != 1)
        return;
    const shared::DevicesInfoLink& record = context_.devicesInfoLink();
    auto& windows = context_.plotterWindows();
    for (std::size_t position = 0; position < shared::DevicesInfoLink::kEntries; ++position) {
        if (record.flags[position] == 0)
            continue;
        // The record and the windows are ordered independently, so the serial is what links a
        // listed position to its window. A listed device without a window yields a negative index
        // and is skipped.
        const int index = WindowLookup::findWindowBySerial(windows, WindowLookup::serialAt(record, static_cast<int>(position)));
        if (index < 0)
            continue;
        DeviceWindowPort& window = *windows[static_cast<std::size_t>(index)];
        // A window showing a file has no clock to set, and one that is acquiring must not have its
        // clock tool enabled meanwhile.
        if (!window.members().isFile && !window.control().acquiring())
            window.setToolEnabled(QStringLiteral("ID_SetClock"), true);
    }
}

// The slot in the high 16 bits of wParam does not change what is shown.
void NotificationHandler::status(std::int64_t wParam, std::int64_t lParam)
{
    // The mask separates the code from the slot: wParam 0x0003000C gives code 12, whatever the
    // high half holds.
    const auto code = static_cast<std::uint16_t>(wParam & 0xFFFF);
    switch (code) {
    case 0:
        QApplication::beep();
        break;
    case 1:
        moduleNotResponding(lParam);
        break;
    case 2:
        context_.mainWindow().tool(QStringLiteral("ID_ViewTraces")).setPressed(false);
        break;
    case 3:
        context_.log().addLogLine(
            QStringLiteral("ERROR_TIMEOUT_SAVE: uscita anticipata per mancanza di registrazione del file."));
        break;
    case 4:
        phaseError(lParam);
        break;
    case 10:
        showStatus(context_.messages().message(kErrorStartAcquire));
        break;
    case 11:
        context_.log().addLogLine(QStringLiteral("ERROR_START_TRANSMISSION"));
        break;
    case 12:
        modulesNotResponding(lParam);
        break;
    case 14:
        // Narrowing alone could turn an oversized number into an unrelated valid entry: 4294967401
        // would become 105. Numbers outside the int range are therefore passed as -1.
        showStatus(context_.messages().message(lParam < 0 || lParam > INT32_MAX ? -1 : static_cast<int>(lParam)));
        break;
    default:
        break;
    }
}

void NotificationHandler::moduleNotResponding(std::int64_t module)
{
    MDIFormMain& window = context_.mainWindow();
    // The released tool also serves as a latch: after the first notice further ones are silent
    // until ID_Radio is pressed again.
    if (!window.tool(QStringLiteral("ID_Radio")).isPressed())
        return;
    {
        // The inner block limits the guard's life to the two tool changes; it is destroyed before
        // the status text is written.
        const KeysOff quiet(window.enableKeysFlag());
        window.tool(QStringLiteral("ID_Radio")).setPressed(false);
        window.tool(QStringLiteral("ID_SaveOnZelvark")).setPressed(false);
    }
    const MessageTable& messages = context_.messages();
    showStatus(messages.message(kModule) + QStringLiteral(" #%1 ").arg(module) + messages.message(kNotResponding)
               + u'.');
}

void NotificationHandler::modulesNotResponding(std::int64_t count)
{
    const MessageTable& messages = context_.messages();
    // Only a count of exactly 1 takes the singular entry, so 0 reads as a plural. Unlike the
    // single-module notice, this one does not depend on ID_Radio and is also logged.
    const QString lead = count == 1 ? QStringLiteral("1 ") + messages.message(kModule) + u' '
                                    : QString::number(count) + u' ' + messages.message(kModules) + u' ';
    const QString text = lead + messages.message(kNotResponding) + u'.';
    showStatus(text);
    context_.log().addLogLine(text);
}

void NotificationHandler::phaseError(std::int64_t channel)
{
    TestBenchPort& bench = context_.neighbours().testBench;
    bench.untickFullTest();
    // The channel is only printed, not used as an index, so it needs no range check.
    bench.addTestLine(QStringLiteral("Phase error on channel:%1").arg(channel));
    bench.printError(0);
}

void NotificationHandler::showStatus(const QString& text)
{
    context_.mainWindow().statusBarInfo().setPanel1(text);
}

}  // namespace shell
