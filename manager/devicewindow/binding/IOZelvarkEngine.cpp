/*
 * Adapts one IOZelvark object to the WindowEnginePort interface. Requests go down: a port method
 * calls the method of the same name on the held control and hands back its answer as it is, with
 * no cache, range check or lock in between. Events come up: the constructor links the control's
 * signals to the port's signals of the same names, so a listener connects to this object alone.
 * Two methods do more than pass a call on: getDevicesInfoLink goes to a static function and leaves
 * the control out, and setAlarmActiveChannel turns its bool into a number.
 */
#include "manager/devicewindow/binding/IOZelvarkEngine.h"

#include "iozelvark/IOZelvark.h"

namespace devicewindow {

// Takes over the control, which must not be null, since the forwarding methods dereference it
// without a test. The events are linked here, before a caller can reach Open, so signals the
// control emits while it opens already have a way to the port's listeners.
IOZelvarkEngine::IOZelvarkEngine(std::unique_ptr<iozelvark::IOZelvark> control) : control_(std::move(control))
{
    forwardEvents();
}

// Defaulted here and not in the header because deleting the control needs the complete IOZelvark
// type, which comes from the include above. control_ is destroyed before the QObject base drops
// its connections, so a signal emitted while the control is being torn down can still pass through
// to the port's listeners.
IOZelvarkEngine::~IOZelvarkEngine() = default;

// Connects signal to signal, so no slot runs in between. An event added to the port has to be
// connected here as well, or it never leaves the control through this adapter. The connections are
// of Qt's automatic kind: an event emitted in this object's own thread is passed on at once, one
// from another thread is queued to this object's event loop. Runs once, from the constructor; a
// second run would deliver each event twice.
void IOZelvarkEngine::forwardEvents()
{
    using iozelvark::IOZelvark;
    // Borrowed for the connects below; ownership stays with control_.
    IOZelvark* c = control_.get();
    // Connecting by member pointer makes the compiler check that the arguments of the control's
    // signal fit those of the port's signal. A changed parameter list therefore fails to build
    // instead of failing at run time.
    connect(c, &IOZelvark::durationLoop, this, &WindowEnginePort::durationLoop);
    connect(c, &IOZelvark::infoError, this, &WindowEnginePort::infoError);
    connect(c, &IOZelvark::traceReady, this, &WindowEnginePort::traceReady);
    connect(c, &IOZelvark::statusChange, this, &WindowEnginePort::statusChange);
    connect(c, &IOZelvark::debugEvent, this, &WindowEnginePort::debugEvent);
    connect(c, &IOZelvark::importFileStatus, this, &WindowEnginePort::importFileStatus);
    connect(c, &IOZelvark::sendMailReady, this, &WindowEnginePort::sendMailReady);
    connect(c, &IOZelvark::alarmReady, this, &WindowEnginePort::alarmReady);
    connect(c, &IOZelvark::exportFileStatus, this, &WindowEnginePort::exportFileStatus);
    connect(c, &IOZelvark::plotFileStatus, this, &WindowEnginePort::plotFileStatus);
    connect(c, &IOZelvark::synchronizeFileStatus, this, &WindowEnginePort::synchronizeFileStatus);
    connect(c, &IOZelvark::message, this, &WindowEnginePort::message);
    connect(c, &IOZelvark::log, this, &WindowEnginePort::log);
}

// The target is a static function, so control_ plays no part and the call tells the library
// nothing about this instance. The result is written into the caller's structure.
void IOZelvarkEngine::getDevicesInfoLink(shared::DevicesInfoLink& infoLink) { iozelvark::IOZelvark::getDevicesInfoLink(infoLink); }
// The result code is not interpreted here. InstrumentBinding::openDevice takes 0 as success and
// returns another value to its own caller unchanged.
std::int32_t IOZelvarkEngine::Open(const QString& serial, std::int32_t handle) { return control_->Open(serial, handle); }
bool IOZelvarkEngine::Close() { return control_->Close(); }
bool IOZelvarkEngine::setFileNameTRC(const QString& pathTRC, const QString& nameTRC)
{
    return control_->setFileNameTRC(pathTRC, nameTRC);
}
void IOZelvarkEngine::setProgram(std::int32_t prog, std::int32_t second) { control_->setProgram(prog, second); }
void IOZelvarkEngine::setVersion(std::int16_t major, std::int16_t minor, std::int16_t revision, std::int16_t last)
{
    control_->setVersion(major, minor, revision, last);
}

QString IOZelvarkEngine::serialNumber() const { return control_->serialNumber(); }
QString IOZelvarkEngine::site() const { return control_->site(); }
void IOZelvarkEngine::setSite(const QString& site) { control_->setSite(site); }
QString IOZelvarkEngine::alias() const { return control_->alias(); }
void IOZelvarkEngine::setAlias(const QString& alias) { control_->setAlias(alias); }
QString IOZelvarkEngine::code() const { return control_->code(); }
QString IOZelvarkEngine::group() const { return control_->group(); }
void IOZelvarkEngine::setInfoAlarmToSend(const shared::AlarmSettingsBlock& block) { control_->setInfoAlarmToSend(block); }
QString IOZelvarkEngine::pathFile() const { return control_->pathFile(); }
void IOZelvarkEngine::setPathFile(const QString& path) { control_->setPathFile(path); }
QString IOZelvarkEngine::partPath() const { return control_->partPath(); }
bool IOZelvarkEngine::defaultName() const { return control_->defaultName(); }
void IOZelvarkEngine::setDefaultName(bool on) { control_->setDefaultName(on); }
std::int16_t IOZelvarkEngine::device() const { return control_->device(); }
std::int32_t IOZelvarkEngine::moduleLinked() const { return control_->moduleLinked(); }
// Not const, unlike the alarm getters. The alarm pane set-up calls it before maxAlarms and takes
// false to mean that there are no alarms to show.
bool IOZelvarkEngine::readThreshold(std::int16_t modulo) { return control_->readThreshold(modulo); }
std::int32_t IOZelvarkEngine::maxAlarms() const { return control_->maxAlarms(); }
std::int32_t IOZelvarkEngine::channels() const { return control_->channels(); }
std::int16_t IOZelvarkEngine::kindOfChannels() const { return control_->kindOfChannels(); }
bool IOZelvarkEngine::radio() const { return control_->radio(); }
std::int32_t IOZelvarkEngine::activeModules() const { return control_->activeModules(); }
QString IOZelvarkEngine::nameTRC() const { return control_->nameTRC(); }
void IOZelvarkEngine::setDuration(std::int32_t duration, std::int32_t loop) { control_->setDuration(duration, loop); }
std::int32_t IOZelvarkEngine::siteNumber() const { return control_->siteNumber(); }
std::int32_t IOZelvarkEngine::siteNumberTotal() const { return control_->siteNumberTotal(); }
std::int32_t IOZelvarkEngine::frequency() { return control_->frequency(); }
void IOZelvarkEngine::setFrequency(std::int32_t hz) { control_->setFrequency(hz); }
void IOZelvarkEngine::setSiteNumber(std::int32_t site) { control_->setSiteNumber(site); }

// The recording flags are separate questions to the control. Nothing here derives one from
// another, so saving, savingOnFile and savingOnZelvark must each be asked for by the caller who
// needs them.
bool IOZelvarkEngine::acquiring() const { return control_->acquiring(); }
bool IOZelvarkEngine::savingOnZelvark() const { return control_->savingOnZelvark(); }
bool IOZelvarkEngine::joinedRecording() const { return control_->joinedRecording(); }
bool IOZelvarkEngine::savingOnFile() const { return control_->savingOnFile(); }
bool IOZelvarkEngine::saving() const { return control_->saving(); }
void IOZelvarkEngine::setSaving(bool on) { control_->setSaving(on); }
bool IOZelvarkEngine::exportTrace() const { return control_->exportTrace(); }
void IOZelvarkEngine::setExportTrace(bool on) { control_->setExportTrace(on); }
bool IOZelvarkEngine::transmittingToDisplay() const { return control_->transmittingToDisplay(); }
void IOZelvarkEngine::setTransmittingToDisplay(bool on) { control_->setTransmittingToDisplay(on); }
std::int32_t IOZelvarkEngine::currentSamples() const { return control_->currentSamples(); }
double IOZelvarkEngine::totalLengthTime() const { return control_->totalLengthTime(); }
double IOZelvarkEngine::lostTime() const { return control_->lostTime(); }
QString IOZelvarkEngine::getTimeFromStart(double seconds) const { return control_->getTimeFromStart(seconds); }
double IOZelvarkEngine::getAbsoluteTime(double relativeTime) const { return control_->getAbsoluteTime(relativeTime); }
void IOZelvarkEngine::plotTraceFrame(double start, double len) { control_->plotTraceFrame(start, len); }
double IOZelvarkEngine::getRelativeTime(double absoluteTime) const { return control_->getRelativeTime(absoluteTime); }
QString IOZelvarkEngine::getDateFromStart(double seconds) const { return control_->getDateFromStart(seconds); }
std::int16_t IOZelvarkEngine::getDayOfWeekFromStart(double seconds) const { return control_->getDayOfWeekFromStart(seconds); }
bool IOZelvarkEngine::getAlarmActiveChannel(std::int16_t modulo, std::int16_t channel) const
{
    return control_->getAlarmActiveChannel(modulo, channel);
}
std::int32_t IOZelvarkEngine::getAlarmLevel(std::int16_t modulo, std::int16_t channel) const
{
    return control_->getAlarmLevel(modulo, channel);
}
std::int32_t IOZelvarkEngine::getAlarmMask(std::int16_t modulo) const { return control_->getAlarmMask(modulo); }
std::int16_t IOZelvarkEngine::getCurrentAlarms(std::int16_t channel) const { return control_->getCurrentAlarms(channel); }
void IOZelvarkEngine::setAlarmActiveChannel(std::int16_t modulo, std::int16_t channel, bool active)
{
    // The port speaks of a bool, the control is given a number: true goes down as -1, every bit
    // set, and false as 0. Switching on channel 3 of modulo 2 thus calls setAlarmActiveChannel(2,
    // 3, -1); passing the bool itself would hand over 1.
    control_->setAlarmActiveChannel(modulo, channel, active ? -1 : 0);
}
std::int16_t IOZelvarkEngine::getAlarmMode(std::int16_t modulo, std::int16_t channel) const
{
    return control_->getAlarmMode(modulo, channel);
}
void IOZelvarkEngine::setAlarmMode(std::int16_t modulo, std::int16_t channel, std::int16_t mode)
{
    control_->setAlarmMode(modulo, channel, mode);
}
std::int32_t IOZelvarkEngine::getAlarmCount(std::int16_t modulo, std::int16_t channel) const
{
    return control_->getAlarmCount(modulo, channel);
}
void IOZelvarkEngine::setAlarmCount(std::int16_t modulo, std::int16_t channel, std::int32_t count)
{
    control_->setAlarmCount(modulo, channel, count);
}
void IOZelvarkEngine::setAlarmLevel(std::int16_t modulo, std::int16_t channel, std::int32_t level)
{
    control_->setAlarmLevel(modulo, channel, level);
}
void IOZelvarkEngine::saveThreshold(std::int16_t modulo) { control_->saveThreshold(modulo); }
void IOZelvarkEngine::plotAlarmFrame(double start, double len, double step) { control_->plotAlarmFrame(start, len, step); }

std::int32_t IOZelvarkEngine::samplesForPage() const { return control_->samplesForPage(); }
void IOZelvarkEngine::setSamplesForPage(std::int32_t samples) { control_->setSamplesForPage(samples); }
std::int32_t IOZelvarkEngine::read2Plot(std::int32_t trace) const { return control_->read2Plot(trace); }
std::int32_t IOZelvarkEngine::plot2Read(std::int32_t kind) const { return control_->plot2Read(kind); }
std::int32_t IOZelvarkEngine::sizeSlot() const { return control_->sizeSlot(); }
// The buffer is the caller's and goes down as a bare pointer. The capacity is not compared with
// anything here, so it must not be larger than the number of floats the array really holds.
bool IOZelvarkEngine::getSamples(std::int32_t channel, std::int32_t point, float* array, std::int32_t capacity)
{
    return control_->getSamples(channel, point, array, capacity);
}
void IOZelvarkEngine::endPlotTraces() { control_->endPlotTraces(); }
void IOZelvarkEngine::endPlotAlarm() { control_->endPlotAlarm(); }

// This and readyToClose are two different questions to the control, and one answer does not stand
// in for the other.
bool IOZelvarkEngine::readyToExit() const { return control_->readyToExit(); }
void IOZelvarkEngine::setLocalTime() { control_->setLocalTime(); }
void IOZelvarkEngine::beep() { control_->beep(); }
void IOZelvarkEngine::updateAlarmMask() { control_->updateAlarmMask(); }
void IOZelvarkEngine::ButtonDown() { control_->ButtonDown(); }
void IOZelvarkEngine::ButtonUp() { control_->ButtonUp(); }
void IOZelvarkEngine::ButtonLeft() { control_->ButtonLeft(); }
void IOZelvarkEngine::ButtonRight() { control_->ButtonRight(); }
std::int32_t IOZelvarkEngine::exportTRC2DAT(const QString& fileName, double start, double length)
{
    return control_->exportTRC2DAT(fileName, start, length);
}
bool IOZelvarkEngine::readyToClose() const { return control_->readyToClose(); }
std::int32_t IOZelvarkEngine::aborting(std::int32_t type) { return control_->aborting(type); }
std::int32_t IOZelvarkEngine::statusLink() const { return control_->statusLink(); }
std::int32_t IOZelvarkEngine::duration() const { return control_->duration(); }
void IOZelvarkEngine::debug() { control_->debug(); }

// These setters keep no copy of what was asked for. The matching getters ask the control again, so
// code that needs the state in force reads it back and does not assume that its request was taken
// up.
void IOZelvarkEngine::setAcquiring(bool on) { control_->setAcquiring(on); }
void IOZelvarkEngine::setSavingOnZelvark(bool on) { control_->setSavingOnZelvark(on); }
void IOZelvarkEngine::setSavingOnFile(bool on) { control_->setSavingOnFile(on); }
void IOZelvarkEngine::startDownload(std::int16_t numFile) { control_->startDownload(numFile); }
void IOZelvarkEngine::setKindOfChannels(std::int16_t mask) { control_->setKindOfChannels(mask); }
void IOZelvarkEngine::setRadio(bool on) { control_->setRadio(on); }

}  // namespace devicewindow
