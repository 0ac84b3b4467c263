#pragma once

#include "manager/shell/ports/ShellEnginePort.h"

#include <QSet>
#include <QStringList>

#include <functional>

namespace shelltest {

// A device control whose properties the test sets; the calls that act are logged, in order,
// into the list it is given.
class ScriptedEngine final : public shell::ShellEnginePort {
public:
    explicit ScriptedEngine(QStringList& calls) : calls_(calls) {}

    QString serial;
    bool isAcquiring = false;
    std::int32_t link = 2;
    bool onZelvark = false;
    bool toDisplay = false;
    QString siteText;
    std::int32_t siteIndex = 1;
    std::int32_t sites = 1;
    std::int32_t rate = 128;
    std::int32_t seconds = 0;
    bool isSaving = false;
    bool exporting = false;

    QString serialNumber() const override { return serial; }
    bool acquiring() const override { return isAcquiring; }
    std::int32_t statusLink() const override { return link; }
    bool savingOnZelvark() const override { return onZelvark; }
    bool transmittingToDisplay() const override { return toDisplay; }
    QString site() const override { return siteText; }
    std::int32_t siteNumber() const override { return siteIndex; }
    std::int32_t siteNumberTotal() const override { return sites; }
    std::int32_t frequency() override { return rate; }
    std::int32_t duration() const override { return seconds; }
    void setFrequency(std::int32_t hz) override
    {
        rate = hz;
        calls_.append(QStringLiteral("frequency=%1").arg(hz));
    }
    void setSiteNumber(std::int32_t site) override
    {
        siteIndex = site;
        calls_.append(QStringLiteral("siteNumber=%1").arg(site));
    }
    bool saving() const override { return isSaving; }
    void setSaving(bool on) override
    {
        isSaving = on;
        calls_.append(QStringLiteral("saving=%1").arg(on));
    }
    bool exportTrace() const override { return exporting; }
    void setExportTrace(bool on) override
    {
        exporting = on;
        calls_.append(QStringLiteral("exportTrace=%1").arg(on));
    }
    std::int32_t aborting(std::int32_t type) override
    {
        calls_.append(QStringLiteral("aborting(%1)").arg(type));
        return 0;
    }
    void endPlotTraces() override { calls_.append(QStringLiteral("endPlotTraces")); }
    void endPlotAlarm() override { calls_.append(QStringLiteral("endPlotAlarm")); }
    bool Close() override
    {
        calls_.append(QStringLiteral("Close"));
        return true;
    }
    bool readyToClose() const override { return true; }
    void debug() override { calls_.append(QStringLiteral("debug")); }
    void beep() override { calls_.append(QStringLiteral("beep")); }
    void clearAllAlarmsFile() override { calls_.append(QStringLiteral("clearAllAlarmsFile")); }

    bool isRadio = false;
    std::int32_t module = 1;
    std::int32_t modules = 1;
    std::int32_t alarmLevels = 0;
    // The alarm channels active on the linked module.
    QSet<std::int16_t> activeChannels;
    QString aliasText;
    // Runs inside setAcquiring, after it is logged.
    std::function<void(bool on)> whenAcquiringSet;

    void setAcquiring(bool on) override
    {
        isAcquiring = on;
        calls_.append(QStringLiteral("acquiring=%1").arg(on));
        if (whenAcquiringSet)
            whenAcquiringSet(on);
    }
    void setSavingOnZelvark(bool on) override
    {
        onZelvark = on;
        calls_.append(QStringLiteral("savingOnZelvark=%1").arg(on));
    }
    void setSavingOnFile(bool on) override { calls_.append(QStringLiteral("savingOnFile=%1").arg(on)); }
    void setTransmittingToDisplay(bool on) override
    {
        toDisplay = on;
        calls_.append(QStringLiteral("transmittingToDisplay=%1").arg(on));
    }
    void startDownload(std::int16_t numFile) override { calls_.append(QStringLiteral("startDownload(%1)").arg(numFile)); }
    void setKindOfChannels(std::int16_t mask) override { calls_.append(QStringLiteral("kindOfChannels=%1").arg(mask)); }
    bool radio() const override { return isRadio; }
    void setRadio(bool on) override
    {
        isRadio = on;
        calls_.append(QStringLiteral("radio=%1").arg(on));
    }
    QString alias() const override { return aliasText; }
    void setAlias(const QString& alias) override
    {
        aliasText = alias;
        calls_.append(QStringLiteral("alias=%1").arg(alias));
    }
    std::int32_t moduleLinked() const override { return module; }
    std::int32_t activeModules() const override { return modules; }
    std::int32_t maxAlarms() const override { return alarmLevels; }
    bool getAlarmActiveChannel(std::int16_t modulo, std::int16_t channel) const override
    {
        return modulo == module && activeChannels.contains(channel);
    }

private:
    QStringList& calls_;
};

}  // namespace shelltest
