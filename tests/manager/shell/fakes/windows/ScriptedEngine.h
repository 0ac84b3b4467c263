#pragma once

#include "manager/shell/ports/ShellEnginePort.h"

#include <QStringList>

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
    QString folder;
    QString part;
    bool namedByDefault = true;
    QString traceName;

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

    QString pathFile() const override { return folder; }
    QString partPath() const override { return part; }
    bool defaultName() const override { return namedByDefault; }
    QString nameTRC() const override { return traceName; }
    void setDuration(std::int32_t duration, std::int32_t loop) override
    {
        calls_.append(QStringLiteral("setDuration(%1, %2)").arg(duration).arg(loop));
    }
    void setLocalTime() override { calls_.append(QStringLiteral("setLocalTime")); }
    std::int32_t exportTRC2DAT(const QString& fileName, double start, double length) override
    {
        calls_.append(QStringLiteral("exportTRC2DAT(%1, %2, %3)").arg(fileName).arg(start).arg(length));
        return 0;
    }

private:
    QStringList& calls_;
};

}  // namespace shelltest
