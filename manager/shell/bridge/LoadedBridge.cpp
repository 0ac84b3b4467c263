/*
 * Loads the bridge library at run time and forwards each call to the function of that name in it.
 * load() must succeed first: it fills a table of function pointers, and exports() throws while
 * that table is missing. The forwarding methods convert only what the C interface needs: paths
 * become file-name bytes, serials become fixed-width Windows-1252 text, and references become
 * pointers. Results come back as the library gives them, except the serial that getSerialNumber()
 * decodes.
 */
#include "manager/shell/bridge/LoadedBridge.h"

#include "iozelvark/control/BridgeLibrary.h"
#include "shared/Windows1252.h"
#include "usbbridge/UsbBridgeZelvark.h"

#include <QFile>

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace shell {

namespace {

// Width of a serial in bytes, without a terminator; a buffer that receives one needs one byte
// more.
constexpr int kSerialSize = 16;

// Paths take the encoding the file system uses, not the code page of the serials, so that the
// library opens the same file as Qt would.
QByteArray pathBytes(const QString& path)
{
    return QFile::encodeName(path);
}

}  // namespace

// One pointer for each export, typed by decltype from the library's own header: a changed
// signature there shows up as a compile error in the forwarding call instead of a wrong call at
// run time. Naming a function inside decltype does not use it, so the program needs no link-time
// dependency on the library.
struct LoadedBridge::Exports {
    decltype(&::setProgram) setProgram = nullptr;
    decltype(&::initDLL) initDLL = nullptr;
    decltype(&::destroyDLL) destroyDLL = nullptr;
    decltype(&::setVersionZV) setVersionZV = nullptr;
    decltype(&::setHandleZV) setHandleZV = nullptr;
    decltype(&::setPathFile) setPathFile = nullptr;
    decltype(&::setHandleLog) setHandleLog = nullptr;
    decltype(&::bridgeRandom) random = nullptr;
    decltype(&::getListDevices) getListDevices = nullptr;
    decltype(&::getDevicesInfoLink) getDevicesInfoLink = nullptr;
    decltype(&::setDevicesInfoLink) setDevicesInfoLink = nullptr;
    decltype(&::getSerialNumber) getSerialNumber = nullptr;
    decltype(&::setLocalTimeAll) setLocalTimeAll = nullptr;
    decltype(&::zelvarkBeep) zelvarkBeep = nullptr;
    decltype(&::setSchedule) setSchedule = nullptr;
    decltype(&::deleteSchedule) deleteSchedule = nullptr;
    decltype(&::getStatusSchedule) getStatusSchedule = nullptr;
    decltype(&::readyToNextTimer) readyToNextTimer = nullptr;
    decltype(&::addSecond) addSecond = nullptr;
    decltype(&::clearAllAlarmsFile) clearAllAlarmsFile = nullptr;
    decltype(&::exportZVK2TXT) exportZVK2TXT = nullptr;
    decltype(&::setRangeViewAlarm_ZV) setRangeViewAlarm_ZV = nullptr;
    decltype(&::linkFromFile) linkFromFile = nullptr;
    decltype(&::saveSpectrum) saveSpectrum = nullptr;
    decltype(&::setHandleBufferVppDevStd) setHandleBufferVppDevStd = nullptr;
    decltype(&::setHandleBufferDatiTest) setHandleBufferDatiTest = nullptr;
    decltype(&::setTest) setTest = nullptr;
    decltype(&::setStartTest) setStartTest = nullptr;
    decltype(&::startPhaseTest) startPhaseTest = nullptr;
    decltype(&::setTypeFilterEnabled) setTypeFilterEnabled = nullptr;
    decltype(&::setOnlyMeanView) setOnlyMeanView = nullptr;
    decltype(&::setEnabledView) setEnabledView = nullptr;
    decltype(&::getAlertBoxCOM) getAlertBoxCOM = nullptr;
};

// Constructor and destructor are defined in this file because the owned Exports is a complete type
// only here.
LoadedBridge::LoadedBridge() = default;

// After dlclose the pointers in exports_ may no longer be called; destroying the table merely
// frees them. destroyDLL() is not called from here, so shutting the bridge down is a separate step
// for the owner, to be taken before this object goes.
LoadedBridge::~LoadedBridge()
{
    if (module_)
        dlclose(module_);
}

// All or nothing: module_ and exports_ are set only once every export has been found. After a
// failure both stay as they were and loadError_ holds the reason, so a later call starts afresh;
// after a success further calls return true without loading again.
bool LoadedBridge::load()
{
    if (exports_)
        return true;
    const std::string library = iozelvark::BridgeLibrary::chosenName();
    // RTLD_NOW makes unresolved symbols fail here rather than at the first call that needs them;
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* const module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // dlerror() reports the latest failure and clears it, so it is read before any other dl
        // call.
        loadError_ = QString::fromLocal8Bit(dlerror());
        return false;
    }
    auto exports = std::make_unique<Exports>();
    bool complete = true;
    const auto resolve = [&](auto& slot, const char* name) {
        // dlsym gives an untyped address. As slot is a reference to the table's field, the
        // reference is stripped to get the pointer type to cast to.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(module, name));
        if (!slot) {
            complete = false;
            // The search goes on after a miss, so with several exports missing the text names the
            // last one.
            loadError_ = QStringLiteral("%1 lacks the export %2").arg(QString::fromStdString(library), QLatin1String(name));
        }
    };
    Exports& e = *exports;
    resolve(e.setProgram, "setProgram");
    resolve(e.initDLL, "initDLL");
    resolve(e.destroyDLL, "destroyDLL");
    resolve(e.setVersionZV, "setVersionZV");
    resolve(e.setHandleZV, "setHandleZV");
    resolve(e.setPathFile, "setPathFile");
    resolve(e.setHandleLog, "setHandleLog");
    resolve(e.random, "random");
    resolve(e.getListDevices, "getListDevices");
    resolve(e.getDevicesInfoLink, "getDevicesInfoLink");
    resolve(e.setDevicesInfoLink, "setDevicesInfoLink");
    resolve(e.getSerialNumber, "getSerialNumber");
    resolve(e.setLocalTimeAll, "setLocalTimeAll");
    resolve(e.zelvarkBeep, "zelvarkBeep");
    resolve(e.setSchedule, "setSchedule");
    resolve(e.deleteSchedule, "deleteSchedule");
    resolve(e.getStatusSchedule, "getStatusSchedule");
    resolve(e.readyToNextTimer, "readyToNextTimer");
    resolve(e.addSecond, "addSecond");
    resolve(e.clearAllAlarmsFile, "clearAllAlarmsFile");
    resolve(e.exportZVK2TXT, "exportZVK2TXT");
    resolve(e.setRangeViewAlarm_ZV, "setRangeViewAlarm_ZV");
    resolve(e.linkFromFile, "linkFromFile");
    resolve(e.saveSpectrum, "saveSpectrum");
    resolve(e.setHandleBufferVppDevStd, "setHandleBufferVppDevStd");
    resolve(e.setHandleBufferDatiTest, "setHandleBufferDatiTest");
    resolve(e.setTest, "setTest");
    resolve(e.setStartTest, "setStartTest");
    resolve(e.startPhaseTest, "startPhaseTest");
    resolve(e.setTypeFilterEnabled, "setTypeFilterEnabled");
    resolve(e.setOnlyMeanView, "setOnlyMeanView");
    resolve(e.setEnabledView, "setEnabledView");
    resolve(e.getAlertBoxCOM, "getAlertBoxCOM");
    if (!complete) {
        // The table still holds addresses inside the module, but it is local and goes out of scope
        // uncalled.
        dlclose(module);
        return false;
    }
    module_ = module;
    exports_ = std::move(exports);
    return true;
}

// Calling an export before load() succeeded is a fault of the caller, reported like any other
// run-time failure of the start-up road.
const LoadedBridge::Exports& LoadedBridge::exports() const
{
    if (!exports_)
        throw std::runtime_error("the bridge library is not loaded");
    return *exports_;
}

// Always yields exactly 16 bytes: a serial of 10 characters gets 6 blanks, one of 20 loses its
// last 4.
QByteArray LoadedBridge::listSerial(const QString& serial)
{
    QByteArray padded = shared::Windows1252::encode(serial).left(kSerialSize);
    padded.append(QByteArray(kSerialSize - padded.size(), ' '));
    return padded;
}

std::int32_t LoadedBridge::setProgram(std::int32_t programId, std::int32_t value2, std::int32_t value3)
{
    return exports().setProgram(programId, value2, value3);
}

std::int32_t LoadedBridge::initDLL()
{
    return exports().initDLL();
}

std::int32_t LoadedBridge::destroyDLL()
{
    return exports().destroyDLL();
}

std::int32_t LoadedBridge::setVersionZV(std::uint8_t major, std::uint8_t minor, std::uint8_t revision, std::uint8_t build)
{
    return exports().setVersionZV(major, minor, revision, build);
}

std::int32_t LoadedBridge::setHandleZV(std::uint32_t window)
{
    return exports().setHandleZV(window);
}

std::int32_t LoadedBridge::setPathFile(const QString& traceFolder, const QString& alarmFolder,
    const QString& allAlarmsFile, const QString& logFolder)
{
    // The converted paths are temporaries that live until the call returns; the pointers mean
    // nothing after that.
    return exports().setPathFile(pathBytes(traceFolder).constData(), pathBytes(alarmFolder).constData(),
        pathBytes(allAlarmsFile).constData(), pathBytes(logFolder).constData());
}

void LoadedBridge::setHandleLog(shared::LogRing* ring)
{
    // Only the address is passed on: the ring stays the caller's, and this class neither copies
    // nor frees it.
    exports().setHandleLog(ring);
}

double LoadedBridge::bridgeRandom()
{
    return exports().random();
}

std::int32_t LoadedBridge::getListDevices()
{
    return exports().getListDevices();
}

std::int32_t LoadedBridge::getDevicesInfoLink(shared::DevicesInfoLink& out)
{
    return exports().getDevicesInfoLink(&out);
}

std::int32_t LoadedBridge::setDevicesInfoLink(const shared::DevicesInfoLink& record)
{
    return exports().setDevicesInfoLink(&record);
}

QString LoadedBridge::getSerialNumber(std::int32_t slot)
{
    // Zeroed and one byte longer than a serial, so a text of the full 16 characters is still
    // terminated.
    char buffer[kSerialSize + 1] = {};
    exports().getSerialNumber(slot, buffer);
    // The length stops at the first zero byte or at 16. Blank padding is then trimmed: 10
    // characters and 6 blanks give a text of 10.
    return shared::Windows1252::decode(QByteArrayView(buffer, static_cast<qsizetype>(qstrnlen(buffer, kSerialSize))))
        .trimmed();
}

std::int32_t LoadedBridge::setLocalTimeAll()
{
    return exports().setLocalTimeAll();
}

std::int32_t LoadedBridge::zelvarkBeep(const QString& serial)
{
    return exports().zelvarkBeep(listSerial(serial).constData());
}

// The entry goes through as a bare address, so the compiler cannot check its type: the caller must
// pass the record layout the library expects.
std::int16_t LoadedBridge::setSchedule(void* entry)
{
    return exports().setSchedule(entry);
}

std::int16_t LoadedBridge::deleteSchedule(const void* entry)
{
    return exports().deleteSchedule(entry);
}

std::int32_t LoadedBridge::getStatusSchedule(std::int32_t index)
{
    return exports().getStatusSchedule(index);
}

// WindowSteps calls this with an entry's slot to let its chain go on when a step has no report to
// wait for.
std::int32_t LoadedBridge::readyToNextTimer(std::int32_t index)
{
    return exports().readyToNextTimer(index);
}

void LoadedBridge::addSecond(void* systemTime, double seconds)
{
    exports().addSecond(systemTime, seconds);
}

std::int32_t LoadedBridge::clearAllAlarmsFile()
{
    return exports().clearAllAlarmsFile();
}

std::int32_t LoadedBridge::exportZVK2TXT(const QString& path)
{
    return exports().exportZVK2TXT(pathBytes(path).constData());
}

std::int32_t LoadedBridge::setRangeViewAlarm_ZV(void* record)
{
    return exports().setRangeViewAlarm_ZV(record);
}

std::int32_t LoadedBridge::linkFromFile(const QString& path)
{
    return exports().linkFromFile(pathBytes(path).constData());
}

std::int32_t LoadedBridge::saveSpectrum()
{
    return exports().saveSpectrum();
}

// The three addresses are passed on unchanged and without sizes; the caller owns the buffers and
// must match what the export expects for that channel.
std::int32_t LoadedBridge::setHandleBufferVppDevStd(std::int16_t channel, void* peakToPeak, void* deviation, void* third)
{
    return exports().setHandleBufferVppDevStd(channel, peakToPeak, deviation, third);
}

std::int32_t LoadedBridge::setHandleBufferDatiTest(std::int16_t channel, void* record)
{
    return exports().setHandleBufferDatiTest(channel, record);
}

std::int32_t LoadedBridge::setTest(std::int16_t index, float frequency, float cutOff, std::int32_t n, float gain,
    std::int32_t period, std::int32_t stabilisation)
{
    // The export takes two more arguments than this interface offers; they are fixed at 0.
    return exports().setTest(index, frequency, cutOff, n, gain, period, stabilisation, 0, 0);
}

std::int32_t LoadedBridge::setStartTest(std::int32_t on)
{
    return exports().setStartTest(on);
}

float LoadedBridge::startPhaseTest(float a, float b)
{
    return exports().startPhaseTest(a, b);
}

std::int32_t LoadedBridge::setTypeFilterEnabled(std::int32_t on)
{
    return exports().setTypeFilterEnabled(on);
}

std::int32_t LoadedBridge::setOnlyMeanView(std::int32_t on)
{
    return exports().setOnlyMeanView(on);
}

std::int32_t LoadedBridge::setEnabledView(std::int32_t on)
{
    return exports().setEnabledView(on);
}

// The return value and the port are separate results: port keeps the caller's value if the export
// writes nothing to it.
std::int32_t LoadedBridge::getAlertBoxCOM(std::int32_t& port)
{
    return exports().getAlertBoxCOM(&port);
}

}  // namespace shell
