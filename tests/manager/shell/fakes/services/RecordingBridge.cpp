/*
 * Answers the shell's bridge calls in tests without a device, turning each logged call into a line
 * of text in calls. Results are fixed, echoed from an argument, or taken from a field the test
 * sets beforehand. Logged overrides go through record(), which also runs the test's hook for that
 * name, so a test can make something happen in the middle of a call. Handles, buffers and test
 * steps are stored before record() runs, so a hook already finds them. post() sends to the window
 * that setHandleZV stored, so the handover has to come first.
 */
#include "tests/manager/shell/fakes/services/RecordingBridge.h"

#include "shared/DevicesInfoLink.h"

#include "platform/messages/HandleRegistry.h"

namespace shelltest {

void RecordingBridge::record(const QString& name, const QStringList& arguments)
{
    // Arguments are joined by a comma and a space: setProgram with 3, 1 and 0 gives "setProgram(3,
    // 1, 0)", and a call without arguments gives "initDLL()".
    calls.append(name + u'(' + arguments.join(QStringLiteral(", ")) + u')');
    // An empty function under the name is skipped, since calling one would throw
    // std::bad_function_call. A hook must not erase its own entry, which would destroy it while it
    // runs, and one that calls the same export again needs its own stop.
    if (const auto found = during.find(name); found != during.end() && found->second)
        found->second();
}

void RecordingBridge::post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) const
{
    platform::HandleRegistry::postMessage(window, message, wParam, lParam);
}

QStringList RecordingBridge::names() const
{
    QStringList list;
    // Cutting at the first parenthesis is enough, because record() puts it right after the name;
    // parentheses inside a path argument come later.
    for (const QString& call : calls)
        list.append(call.left(call.indexOf(u'(')));
    return list;
}

QStringList RecordingBridge::namesOf(const QStringList& wanted) const
{
    QStringList list;
    // Follows the order of the calls and keeps repeats; the order of wanted has no effect. Calls
    // initDLL, setProgram, initDLL with only initDLL wanted give two entries.
    for (const QString& name : names()) {
        if (wanted.contains(name))
            list.append(name);
    }
    return list;
}

bool RecordingBridge::load()
{
    // Not logged and runs no hook, so a load leaves no trace in calls.
    return loadable;
}

std::int32_t RecordingBridge::setProgram(std::int32_t programId, std::int32_t value2, std::int32_t value3)
{
    record(QStringLiteral("setProgram"), {QString::number(programId), QString::number(value2), QString::number(value3)});
    return programId;
}

std::int32_t RecordingBridge::initDLL()
{
    record(QStringLiteral("initDLL"));
    return initResult;
}

std::int32_t RecordingBridge::destroyDLL()
{
    record(QStringLiteral("destroyDLL"));
    return 0;
}

std::int32_t RecordingBridge::setVersionZV(std::uint8_t major, std::uint8_t minor, std::uint8_t revision, std::uint8_t build)
{
    // The bytes are promoted to int, so a value of 7 is logged as "7" and not as a character.
    record(QStringLiteral("setVersionZV"),
        {QString::number(major), QString::number(minor), QString::number(revision), QString::number(build)});
    return 0;
}

std::int32_t RecordingBridge::setHandleZV(std::uint32_t handle)
{
    // Stored first, so a hook on setHandleZV can already post() to the new window.
    window = handle;
    record(QStringLiteral("setHandleZV"), {QString::number(handle)});
    // The handle comes back signed: 0xFFFFFFFF is returned as -1.
    return static_cast<std::int32_t>(handle);
}

std::int32_t RecordingBridge::setPathFile(const QString& traceFolder, const QString& alarmFolder,
    const QString& allAlarmsFile, const QString& logFolder)
{
    record(QStringLiteral("setPathFile"), {traceFolder, alarmFolder, allAlarmsFile, logFolder});
    return 0;
}

void RecordingBridge::setHandleLog(shared::LogRing* logRing)
{
    ring = logRing;
    record(QStringLiteral("setHandleLog"));
}

double RecordingBridge::bridgeRandom()
{
    // Logged as "random", so hooks and namesOf() must use that name and not bridgeRandom.
    record(QStringLiteral("random"));
    return randomValue;
}

std::int32_t RecordingBridge::getListDevices()
{
    record(QStringLiteral("getListDevices"));
    return 0;
}

std::int32_t RecordingBridge::getDevicesInfoLink(shared::DevicesInfoLink& out)
{
    record(QStringLiteral("getDevicesInfoLink"));
    // With listed empty, out keeps what the caller had in it and the result is still 0. The hook
    // runs before this test, so it can fill listed in time for the same call.
    if (listed)
        out = *listed;
    return 0;
}

std::int32_t RecordingBridge::setDevicesInfoLink(const shared::DevicesInfoLink& infoLink)
{
    record(QStringLiteral("setDevicesInfoLink"));
    // The bytes are copied, so later changes to the caller's record don't reach recordsSet. This
    // comes after the hook, which therefore doesn't see the new entry yet.
    recordsSet.append(QByteArray(reinterpret_cast<const char*>(&infoLink), sizeof(infoLink)));
    return 0;
}

QString RecordingBridge::getSerialNumber(std::int32_t slot)
{
    record(QStringLiteral("getSerialNumber"), {QString::number(slot)});
    // Slots other than 0 get a null string, whatever slotZeroSerial holds.
    return slot == 0 ? slotZeroSerial : QString();
}

std::int32_t RecordingBridge::setLocalTimeAll()
{
    record(QStringLiteral("setLocalTimeAll"));
    return 0;
}

std::int32_t RecordingBridge::zelvarkBeep(const QString& serial)
{
    record(QStringLiteral("zelvarkBeep"), {serial});
    return beepResult;
}

std::int16_t RecordingBridge::setSchedule(void*)
{
    record(QStringLiteral("setSchedule"));
    return 0;
}

std::int16_t RecordingBridge::deleteSchedule(const void*)
{
    record(QStringLiteral("deleteSchedule"));
    return 0;
}

std::int32_t RecordingBridge::getStatusSchedule(std::int32_t index)
{
    record(QStringLiteral("getStatusSchedule"), {QString::number(index)});
    return 0;
}

std::int32_t RecordingBridge::readyToNextTimer(std::int32_t index)
{
    record(QStringLiteral("readyToNextTimer"), {QString::number(index)});
    return 0;
}

void RecordingBridge::addSecond(void*, double seconds)
{
    // QString::number keeps six significant digits by default, so 1234567 is logged as
    // "1.23457e+06". The time pointer is neither read nor changed.
    record(QStringLiteral("addSecond"), {QString::number(seconds)});
}

std::int32_t RecordingBridge::clearAllAlarmsFile()
{
    record(QStringLiteral("clearAllAlarmsFile"));
    return 0;
}

std::int32_t RecordingBridge::exportZVK2TXT(const QString& path)
{
    record(QStringLiteral("exportZVK2TXT"), {path});
    return exportResult;
}

std::int32_t RecordingBridge::setRangeViewAlarm_ZV(void* record_)
{
    // Only the pointer is kept, so a test may read through it only while the caller's record is
    // alive.
    rangeRecord = record_;
    record(QStringLiteral("setRangeViewAlarm_ZV"));
    return 0;
}

std::int32_t RecordingBridge::linkFromFile(const QString& path)
{
    record(QStringLiteral("linkFromFile"), {path});
    // An empty path gives 0 even when the test has set linkResult to something else.
    return path.isEmpty() ? 0 : linkResult;
}

std::int32_t RecordingBridge::saveSpectrum()
{
    record(QStringLiteral("saveSpectrum"));
    return 0;
}

std::int32_t RecordingBridge::setHandleBufferVppDevStd(std::int16_t channel, void* peakToPeak, void* deviation, void* third)
{
    // A second call for the same channel replaces the three pointers of the first.
    vppDevStdBuffers[channel] = {peakToPeak, deviation, third};
    record(QStringLiteral("setHandleBufferVppDevStd"), {QString::number(channel)});
    return 0;
}

std::int32_t RecordingBridge::setHandleBufferDatiTest(std::int16_t channel, void* testRecord)
{
    testRecords[channel] = testRecord;
    record(QStringLiteral("setHandleBufferDatiTest"), {QString::number(channel)});
    return 0;
}

std::int32_t RecordingBridge::setTest(std::int16_t index, float frequency, float cutOff, std::int32_t n, float gain,
    std::int32_t period, std::int32_t stabilisation)
{
    // Keeps the numbers themselves, because the log line rounds them: 0.1234567 appears there as
    // "0.123457".
    testSteps.push_back({index, frequency, cutOff, n, gain, period, stabilisation});
    record(QStringLiteral("setTest"),
        {QString::number(index), QString::number(frequency), QString::number(cutOff), QString::number(n),
            QString::number(gain), QString::number(period), QString::number(stabilisation)});
    return 0;
}

std::int32_t RecordingBridge::setStartTest(std::int32_t on)
{
    record(QStringLiteral("setStartTest"), {QString::number(on)});
    return 0;
}

float RecordingBridge::startPhaseTest(float, float)
{
    record(QStringLiteral("startPhaseTest"));
    return 0;
}

std::int32_t RecordingBridge::setTypeFilterEnabled(std::int32_t on)
{
    record(QStringLiteral("setTypeFilterEnabled"), {QString::number(on)});
    return 0;
}

std::int32_t RecordingBridge::setOnlyMeanView(std::int32_t on)
{
    record(QStringLiteral("setOnlyMeanView"), {QString::number(on)});
    return 0;
}

std::int32_t RecordingBridge::setEnabledView(std::int32_t on)
{
    record(QStringLiteral("setEnabledView"), {QString::number(on)});
    return 0;
}

std::int32_t RecordingBridge::getAlertBoxCOM(std::int32_t& port)
{
    record(QStringLiteral("getAlertBoxCOM"));
    // The port is written even when none is found: alertBoxFound 0 gives port 0 and result -1,
    // while 3 gives port 3 and result 0.
    port = alertBoxFound;
    return alertBoxFound > 0 ? 0 : -1;
}

}  // namespace shelltest
