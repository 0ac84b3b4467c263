/*
 * Stands in for the engine behind a device window: setters note their call as text in calls and
 * keep the value in a field, and queries answer from fields that a test fills beforehand. Signals
 * are emitted on request by firePage() and fireAlarm(), or by plotAlarmFrame() from the stored
 * alarms. Tests then read calls in order to see what the window asked for.
 */
#include "tests/manager/devicewindow/support/FakeEngine.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace devicewindowtest {

namespace {

// The engine keeps its names as 22 blank-padded characters.
QString padded(const QString& text)
{
    // leftJustified() does not shorten a text, so left() cuts it first: "P" gets 21 blanks, and 25
    // characters lose the last three.
    return text.left(22).leftJustified(22, u' ');
}

QString flag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

void FakeEngine::firePage(std::int32_t channel, std::int32_t point)
{
    ++pagesFired;
    emit traceReady(channel, point);
}

void FakeEngine::fireAlarm()
{
    ++alarmsFired;
    emit alarmReady(0, 0, 0, 1.0, 1.0, 1.0, 0.5);
}

void FakeEngine::fireAlarm(std::int16_t modulo, std::int16_t channel, double start, double total, double peak)
{
    ++alarmsFired;
    emit alarmReady(0, modulo, channel, start, 1.0, total, peak);
}

QString FakeEngine::getDateFromStart(double seconds) const
{
    // Rounding down gives whole days on both sides of the start: 90000 seconds is one day on,
    // 11/12/2013, and -1 second is the day before, 11/10/2013.
    return QDate(2013, 11, 11).addDays(static_cast<qint64>(std::floor(seconds / 86400))).toString(QStringLiteral("MM/dd/yyyy"));
}

std::int16_t FakeEngine::getDayOfWeekFromStart(double seconds) const
{
    // The start date is a Monday, counted as 1. Six days later (1 + 6) % 7 gives 0 for Sunday.
    return static_cast<std::int16_t>((1 + static_cast<qint64>(std::floor(seconds / 86400))) % 7);
}

std::int32_t FakeEngine::getAlarmLevel(std::int16_t modulo, std::int16_t channel) const
{
    // Modules count from 1 here, but from 0 in getAlarmMask(). Module 0 turns into a huge unsigned
    // index, fails the range check and gives 0.
    const auto module = static_cast<std::size_t>(modulo - 1);
    if (module >= alarmLevelTable.size() || channel < 0 || channel >= 6)
        return 0;
    return alarmLevelTable[module][static_cast<std::size_t>(channel)];
}

std::int32_t FakeEngine::getAlarmMask(std::int16_t modulo) const
{
    const auto module = static_cast<std::size_t>(modulo);
    return module < alarmMasks.size() ? alarmMasks[module] : 0;
}

std::int16_t FakeEngine::getCurrentAlarms(std::int16_t channel) const
{
    const auto index = static_cast<std::size_t>(channel);
    return index < currentAlarms.size() ? currentAlarms[index] : 0;
}

void FakeEngine::plotAlarmFrame(double start, double len, double step)
{
    calls.append(QStringLiteral("plotAlarmFrame(%1, %2, %3)").arg(start).arg(len).arg(step));
    for (const StoredAlarm& alarm : storedAlarms) {
        // The end of the frame is excluded, so an alarm on the border of two adjoining frames is
        // sent once: with start 0 and len 60, an alarm at 60 waits for the next frame.
        if (alarm.start < start || alarm.start >= start + len)
            continue;
        ++alarmsFired;
        emit alarmReady(-1, alarm.modulo, alarm.channel, alarm.start, step, alarm.total, alarm.peak);
    }
}

void FakeEngine::getDevicesInfoLink(shared::DevicesInfoLink&)
{
    calls.append(QStringLiteral("getDevicesInfoLink"));
}

std::int32_t FakeEngine::Open(const QString& serialText, std::int32_t handle)
{
    // Only whether there is a handle is noted, so the text does not depend on its value.
    calls.append(QStringLiteral("Open(%1, %2)").arg(serialText, handle != 0 ? QStringLiteral("hWnd") : QStringLiteral("0")));
    return openResult;
}

bool FakeEngine::Close()
{
    calls.append(QStringLiteral("Close"));
    return true;
}

void FakeEngine::setProgram(std::int32_t prog, std::int32_t)
{
    calls.append(QStringLiteral("setProgram(%1)").arg(prog));
}

void FakeEngine::setVersion(std::int16_t major, std::int16_t minor, std::int16_t revision, std::int16_t last)
{
    calls.append(QStringLiteral("setVersion(%1, %2, %3, %4)").arg(major).arg(minor).arg(revision).arg(last));
}

void FakeEngine::setSite(const QString& site)
{
    // The record shows the trimmed name, while the field keeps the padded form that the window
    // reads back.
    calls.append(QStringLiteral("site=%1").arg(site.trimmed()));
    siteText = padded(site);
}

void FakeEngine::setAlias(const QString& alias)
{
    calls.append(QStringLiteral("alias=%1").arg(alias.trimmed()));
    aliasText = padded(alias);
}

void FakeEngine::setInfoAlarmToSend(const shared::AlarmSettingsBlock& block)
{
    calls.append(QStringLiteral("setInfoAlarmToSend"));
    alarmBlocks.push_back(block);
}

void FakeEngine::setPathFile(const QString& path)
{
    calls.append(QStringLiteral("pathFile=%1").arg(path));
    pathFileText = path;
}

void FakeEngine::setDefaultName(bool on)
{
    calls.append(QStringLiteral("defaultName=%1").arg(flag(on)));
    defaultNameFlag = on;
}

bool FakeEngine::readThreshold(std::int16_t modulo)
{
    calls.append(QStringLiteral("readThreshold(%1)").arg(modulo));
    // The levels count as read even when the result set by the test is false.
    levelsUnread = false;
    return thresholdsRead;
}

void FakeEngine::setSaving(bool on)
{
    calls.append(QStringLiteral("saving=%1").arg(flag(on)));
    savingFlag = on;
}

void FakeEngine::setExportTrace(bool on)
{
    calls.append(QStringLiteral("exportTrace=%1").arg(flag(on)));
    exportTraceFlag = on;
}

void FakeEngine::setTransmittingToDisplay(bool on)
{
    calls.append(QStringLiteral("transmittingToDisplay=%1").arg(flag(on)));
    // The hook runs before the flag changes, so code called from it still finds the earlier
    // transmitting state.
    if (on && whileStartingTransmission)
        whileStartingTransmission();
    transmittingFlag = on;
}

QString FakeEngine::getTimeFromStart(double seconds) const
{
    if (noStartTime)
        return {};
    // Rounding to tenths comes before the split, so a carry reaches the minutes: 59.96 seconds
    // becomes 600 tenths and "00:01:00.0". The hours start again after 23.
    const auto tenths = static_cast<qint64>(std::floor(seconds * 10.0 + 0.5));
    const qint64 whole = tenths / 10;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(whole / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

void FakeEngine::setSamplesForPage(std::int32_t count)
{
    // Zero or a negative count leaves the former page size in place.
    if (count > 0)
        pageSamples = count;
}

std::int32_t FakeEngine::read2Plot(std::int32_t trace) const
{
    return trace >= 0 && trace < static_cast<std::int32_t>(kinds.size()) ? kinds[static_cast<std::size_t>(trace)] : -1;
}

std::int32_t FakeEngine::plot2Read(std::int32_t kind) const
{
    // The reverse of read2Plot(): with kinds 3 and 5, trace 1 gives 5 and kind 5 gives 1. A kind
    // listed twice gives its first position, an unlisted one -1.
    const auto found = std::find(kinds.begin(), kinds.end(), kind);
    return found == kinds.end() ? -1 : static_cast<std::int32_t>(found - kinds.begin());
}

bool FakeEngine::getSamples(std::int32_t, std::int32_t, float* array, std::int32_t capacity)
{
    ++getSamplesCalls;
    lastCapacity = capacity;
    // Writes no more than the caller's capacity. When slotSize is smaller, the rest of the array
    // keeps its content.
    std::fill_n(array, std::min(slotSize, capacity), pageValue);
    return true;
}

bool FakeEngine::readyToExit() const
{
    // Asking counts: with notReadyToExit at 2 the first two calls return false and the third
    // returns true.
    return ++readyToExitAsked_ > notReadyToExit;
}

std::int32_t FakeEngine::aborting(std::int32_t type)
{
    calls.append(QStringLiteral("aborting(%1)").arg(type));
    return 0;
}

}  // namespace devicewindowtest
