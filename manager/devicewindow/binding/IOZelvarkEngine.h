/*
 * Lets window code drive an IOZelvark through WindowEnginePort without including the library's
 * header. The adapter owns the control for its whole life; calls on the port go down to it and its
 * events come back as the port's own signals. Code that needs something the port does not offer
 * can step round it through control().
 */
#pragma once

#include "manager/devicewindow/binding/WindowEnginePort.h"

#include <memory>

namespace iozelvark {
// An incomplete type is enough for the reference and the unique_ptr member below, as long as no
// inline code here has to create or delete the object.
class IOZelvark;
}

namespace devicewindow {

// One IOZelvark behind the engine port, its events passed on as the port's.
class IOZelvarkEngine : public WindowEnginePort {
    Q_OBJECT

public:
    // The caller's pointer is moved in and is empty afterwards. It must hold a control: there is
    // no later way to supply one.
    explicit IOZelvarkEngine(std::unique_ptr<iozelvark::IOZelvark> control);
    // Has to stay out of line, because a destructor generated in this header would try to delete
    // an incomplete type.
    ~IOZelvarkEngine() override;

    // Gives a changeable control even from a const adapter. The reference is good only while the
    // adapter lives. Calls made through it go round the port, but the events they cause are still
    // passed on, as the signals are linked on the control itself.
    iozelvark::IOZelvark& control() const { return *control_; }

    // Can be called before Open; openDevice does so to fill the link table it searches afterwards.
    void getDevicesInfoLink(shared::DevicesInfoLink& infoLink) override;
    std::int32_t Open(const QString& serial, std::int32_t handle) override;
    bool setFileNameTRC(const QString& pathTRC, const QString& nameTRC) override;
    bool Close() override;
    void setProgram(std::int32_t prog, std::int32_t second) override;
    void setVersion(std::int16_t major, std::int16_t minor, std::int16_t revision, std::int16_t last) override;

    QString serialNumber() const override;
    QString site() const override;
    void setSite(const QString& site) override;
    QString alias() const override;
    void setAlias(const QString& alias) override;
    QString code() const override;
    QString group() const override;
    void setInfoAlarmToSend(const shared::AlarmSettingsBlock& block) override;
    QString pathFile() const override;
    void setPathFile(const QString& path) override;
    QString partPath() const override;
    bool defaultName() const override;
    void setDefaultName(bool on) override;
    std::int16_t device() const override;
    std::int32_t moduleLinked() const override;
    bool readThreshold(std::int16_t modulo) override;
    std::int32_t maxAlarms() const override;
    std::int32_t channels() const override;
    std::int16_t kindOfChannels() const override;
    bool radio() const override;
    std::int32_t activeModules() const override;
    QString nameTRC() const override;
    void setDuration(std::int32_t duration, std::int32_t loop) override;
    std::int32_t siteNumber() const override;
    std::int32_t siteNumberTotal() const override;
    // Not const, so it cannot be asked through a const port. Code that divides by the result has
    // to allow for 0, as InstrumentBinding::takeOver does.
    std::int32_t frequency() override;
    void setFrequency(std::int32_t hz) override;
    void setSiteNumber(std::int32_t site) override;

    bool acquiring() const override;
    bool savingOnZelvark() const override;
    bool joinedRecording() const override;
    bool savingOnFile() const override;
    bool saving() const override;
    void setSaving(bool on) override;
    bool exportTrace() const override;
    void setExportTrace(bool on) override;
    bool transmittingToDisplay() const override;
    void setTransmittingToDisplay(bool on) override;
    std::int32_t currentSamples() const override;
    double totalLengthTime() const override;
    double lostTime() const override;
    QString getTimeFromStart(double seconds) const override;
    double getAbsoluteTime(double relativeTime) const override;
    void plotTraceFrame(double start, double len) override;
    double getRelativeTime(double absoluteTime) const override;
    QString getDateFromStart(double seconds) const override;
    std::int16_t getDayOfWeekFromStart(double seconds) const override;
    // In these alarm calls modulo comes before channel. Both are 16-bit integers, so swapping them
    // compiles without complaint.
    bool getAlarmActiveChannel(std::int16_t modulo, std::int16_t channel) const override;
    std::int32_t getAlarmLevel(std::int16_t modulo, std::int16_t channel) const override;
    std::int32_t getAlarmMask(std::int16_t modulo) const override;
    // Takes the channel alone, without a modulo.
    std::int16_t getCurrentAlarms(std::int16_t channel) const override;
    void setAlarmActiveChannel(std::int16_t modulo, std::int16_t channel, bool active) override;
    std::int16_t getAlarmMode(std::int16_t modulo, std::int16_t channel) const override;
    void setAlarmMode(std::int16_t modulo, std::int16_t channel, std::int16_t mode) override;
    std::int32_t getAlarmCount(std::int16_t modulo, std::int16_t channel) const override;
    void setAlarmCount(std::int16_t modulo, std::int16_t channel, std::int32_t count) override;
    void setAlarmLevel(std::int16_t modulo, std::int16_t channel, std::int32_t level) override;
    void saveThreshold(std::int16_t modulo) override;
    void plotAlarmFrame(double start, double len, double step) override;

    std::int32_t samplesForPage() const override;
    void setSamplesForPage(std::int32_t samples) override;
    std::int32_t read2Plot(std::int32_t trace) const override;
    std::int32_t plot2Read(std::int32_t kind) const override;
    std::int32_t sizeSlot() const override;
    // The capacity counts floats, not bytes.
    bool getSamples(std::int32_t channel, std::int32_t point, float* array, std::int32_t capacity) override;
    void endPlotTraces() override;
    void endPlotAlarm() override;

    bool readyToExit() const override;
    void setLocalTime() override;
    void ButtonDown() override;
    void ButtonUp() override;
    void ButtonLeft() override;
    void ButtonRight() override;
    std::int32_t exportTRC2DAT(const QString& fileName, double start, double length) override;
    bool readyToClose() const override;
    std::int32_t aborting(std::int32_t type) override;
    std::int32_t statusLink() const override;
    std::int32_t duration() const override;
    void debug() override;
    void beep() override;
    void updateAlarmMask() override;

    void setAcquiring(bool on) override;
    void setSavingOnZelvark(bool on) override;
    void setSavingOnFile(bool on) override;
    void startDownload(std::int16_t numFile) override;
    void setKindOfChannels(std::int16_t mask) override;
    void setRadio(bool on) override;

private:
    // For the constructor only, since repeating it would double the connections.
    void forwardEvents();

    // Set once and never replaced, which keeps both the signal links and references from control()
    // valid as long as the adapter exists.
    std::unique_ptr<iozelvark::IOZelvark> control_;
};

}  // namespace devicewindow
