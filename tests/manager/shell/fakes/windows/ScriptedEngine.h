/*
 * Plays a device control from plain public fields: the test sets them, the getters return them,
 * and the setters for state write them back and add a line to the caller's list. Reading a
 * property leaves no line, so the list shows actions only. Alarm settings live in a map by module
 * and channel, which both the test and the alarm setters can fill. Hooks run inside the calls that
 * start acquisition or wait for the link, so a test can make something happen in the middle of
 * them.
 */
#pragma once

#include "manager/shell/ports/ShellEnginePort.h"

#include <QStringList>

#include <functional>
#include <map>
#include <utility>

namespace shelltest {

// A device control whose properties the test sets; the calls that act are logged, in order,
// into the list it is given.
class ScriptedEngine final : public shell::ShellEnginePort {
public:
    // Only a reference to the list is kept, so the list must outlive the engine. Handing the same
    // list to several fakes puts their calls in one order.
    explicit ScriptedEngine(QStringList& calls) : calls_(calls) {}

    QString serial;
    bool isAcquiring = false;
    std::int32_t link = 2;
    bool onZelvark = false;
    bool onFile = false;
    bool joined = false;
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

    // The alarm table, by module and channel; the setters write it, readThreshold answers
    // thresholdsRead.
    struct Threshold {
        // These defaults are also what the getters give for a channel that was never set:
        // inactive, mode 0, count 1, level 0.
        bool active = false;
        std::int16_t mode = 0;
        std::int32_t count = 1;
        std::int32_t level = 0;
    };
    std::map<std::pair<std::int16_t, std::int16_t>, Threshold> thresholds;
    std::int32_t linkedModule = 1;
    std::int32_t modules = 1;
    bool radioOn = false;
    // The answer of readThreshold for every module. Setting it to false plays a failed read; the
    // table keeps its contents either way.
    bool thresholdsRead = true;
    std::int32_t alarmLevels = 0;
    std::int32_t beeps = 0;
    std::int32_t alarmMaskReads = 0;

    QString serialNumber() const override { return serial; }
    bool acquiring() const override { return isAcquiring; }
    std::int32_t statusLink() const override { return link; }
    bool savingOnZelvark() const override { return onZelvark; }
    bool joinedRecording() const override { return joined; }
    bool savingOnFile() const override { return onFile; }
    bool transmittingToDisplay() const override { return toDisplay; }
    QString site() const override { return siteText; }
    std::int32_t siteNumber() const override { return siteIndex; }
    std::int32_t siteNumberTotal() const override { return sites; }
    std::int32_t frequency() override { return rate; }
    std::int32_t duration() const override { return seconds; }
    void setFrequency(std::int32_t hz) override
    {
        // The new rate is stored before the line is added, so the next frequency() returns it.
        // Property setters log as name=value, here frequency=256 for 256, while methods log as
        // name(arguments).
        rate = hz;
        calls_.append(QStringLiteral("frequency=%1").arg(hz));
    }
    void setSiteNumber(std::int32_t site) override
    {
        // Taken as given, with no check against sites, so a test can also select a number beyond
        // the total.
        siteIndex = site;
        calls_.append(QStringLiteral("siteNumber=%1").arg(site));
    }
    bool saving() const override { return isSaving; }
    void setSaving(bool on) override
    {
        isSaving = on;
        // A bool is formatted as a number: the line reads saving=1 or saving=0, not true or false.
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
        // Only the request is logged; isAcquiring and isSaving stay as they were, and the answer
        // is 0 for every type.
        calls_.append(QStringLiteral("aborting(%1)").arg(type));
        return 0;
    }
    void endPlotTraces() override { calls_.append(QStringLiteral("endPlotTraces")); }
    void endPlotAlarm() override { calls_.append(QStringLiteral("endPlotAlarm")); }
    bool Close() override
    {
        // Closing changes no field, so the engine can still be queried and called afterwards, and
        // a second Close logs a second line.
        calls_.append(QStringLiteral("Close"));
        return true;
    }
    bool readyToClose() const override { return true; }
    void debug() override { calls_.append(QStringLiteral("debug")); }
    void beep() override
    {
        ++beeps;
        calls_.append(QStringLiteral("beep"));
    }
    std::int32_t maxAlarms() const override { return alarmLevels; }
    void updateAlarmMask() override
    {
        // The counter serves tests that care only how often the mask was read, the line those that
        // care when.
        ++alarmMaskReads;
        calls_.append(QStringLiteral("updateAlarmMask"));
    }

    std::int32_t moduleLinked() const override { return linkedModule; }
    std::int32_t activeModules() const override { return modules; }
    bool radio() const override { return radioOn; }
    bool readThreshold(std::int16_t modulo) override
    {
        // Logged even when the read is set to fail, so an attempt can be told from no attempt.
        calls_.append(QStringLiteral("readThreshold(%1)").arg(modulo));
        return thresholdsRead;
    }
    void saveThreshold(std::int16_t modulo) override { calls_.append(QStringLiteral("saveThreshold(%1)").arg(modulo)); }
    bool getAlarmActiveChannel(std::int16_t modulo, std::int16_t channel) const override
    {
        return threshold(modulo, channel).active;
    }
    void setAlarmActiveChannel(std::int16_t modulo, std::int16_t channel, bool active) override
    {
        // Indexing creates a missing entry with the defaults and then changes this one field.
        // Setting only the level of module 1, channel 2 to 50 leaves it inactive with count 1.
        thresholds[{modulo, channel}].active = active;
        logSet("setAlarmActiveChannel", modulo, channel, active ? 1 : 0);
    }
    std::int16_t getAlarmMode(std::int16_t modulo, std::int16_t channel) const override
    {
        return threshold(modulo, channel).mode;
    }
    void setAlarmMode(std::int16_t modulo, std::int16_t channel, std::int16_t mode) override
    {
        thresholds[{modulo, channel}].mode = mode;
        logSet("setAlarmMode", modulo, channel, mode);
    }
    std::int32_t getAlarmCount(std::int16_t modulo, std::int16_t channel) const override
    {
        return threshold(modulo, channel).count;
    }
    void setAlarmCount(std::int16_t modulo, std::int16_t channel, std::int32_t count) override
    {
        thresholds[{modulo, channel}].count = count;
        logSet("setAlarmCount", modulo, channel, count);
    }
    std::int32_t getAlarmLevel(std::int16_t modulo, std::int16_t channel) const override
    {
        return threshold(modulo, channel).level;
    }
    void setAlarmLevel(std::int16_t modulo, std::int16_t channel, std::int32_t level) override
    {
        thresholds[{modulo, channel}].level = level;
        logSet("setAlarmLevel", modulo, channel, level);
    }
    QString pathFile() const override { return folder; }
    QString partPath() const override { return part; }
    bool defaultName() const override { return namedByDefault; }
    QString nameTRC() const override { return traceName; }
    // Runs inside setDuration and setLocalTime, after they are logged: a member that waits for
    // its link thread lets events be handled there.
    std::function<void()> whileLinkWorks;

    void setDuration(std::int32_t duration, std::int32_t loop) override
    {
        // Neither argument is stored: duration() goes on returning seconds, which only the test
        // changes. The line comes before the hook, so calls made by events during the wait are
        // listed after it.
        calls_.append(QStringLiteral("setDuration(%1, %2)").arg(duration).arg(loop));
        // An empty std::function throws when called, so each hook is tested first.
        if (whileLinkWorks)
            whileLinkWorks();
    }
    void setLocalTime() override
    {
        calls_.append(QStringLiteral("setLocalTime"));
        if (whileLinkWorks)
            whileLinkWorks();
    }
    std::int32_t exportTRC2DAT(const QString& fileName, double start, double length) override
    {
        // No file is written; the 0 comes back whatever the name or range. Whole numbers lose
        // their decimals in the line: start 0.0 and length 10.0 are logged as 0 and 10.
        calls_.append(QStringLiteral("exportTRC2DAT(%1, %2, %3)").arg(fileName).arg(start).arg(length));
        return 0;
    }

    QString aliasText;
    // Runs inside setAcquiring, after it is logged.
    std::function<void(bool on)> whenAcquiringSet;

    void setAcquiring(bool on) override
    {
        // State first, then the line, then the hook: code run by whenAcquiringSet already sees the
        // new value through acquiring(), and its own calls follow this line in the list.
        isAcquiring = on;
        calls_.append(QStringLiteral("acquiring=%1").arg(on));
        if (whenAcquiringSet)
            whenAcquiringSet(on);
    }
    void setSavingOnZelvark(bool on) override
    {
        // Independent of the other saving flags: turning this on does not touch onFile or
        // isSaving, so a test sees exactly which ones the caller set.
        onZelvark = on;
        calls_.append(QStringLiteral("savingOnZelvark=%1").arg(on));
    }
    void setSavingOnFile(bool on) override
    {
        onFile = on;
        calls_.append(QStringLiteral("savingOnFile=%1").arg(on));
    }
    void setTransmittingToDisplay(bool on) override
    {
        toDisplay = on;
        calls_.append(QStringLiteral("transmittingToDisplay=%1").arg(on));
    }
    void startDownload(std::int16_t numFile) override { calls_.append(QStringLiteral("startDownload(%1)").arg(numFile)); }
    void setKindOfChannels(std::int16_t mask) override { calls_.append(QStringLiteral("kindOfChannels=%1").arg(mask)); }
    void setRadio(bool on) override
    {
        radioOn = on;
        calls_.append(QStringLiteral("radio=%1").arg(on));
    }
    QString alias() const override { return aliasText; }
    void setAlias(const QString& alias) override
    {
        aliasText = alias;
        calls_.append(QStringLiteral("alias=%1").arg(alias));
    }
private:
    Threshold threshold(std::int16_t modulo, std::int16_t channel) const
    {
        // Looks up with find because indexing would insert an entry, which a const getter cannot
        // do. A test that inspects thresholds therefore finds only channels that were really set.
        const auto found = thresholds.find({modulo, channel});
        return found == thresholds.end() ? Threshold{} : found->second;
    }
    void logSet(const char* name, std::int16_t modulo, std::int16_t channel, std::int32_t value)
    {
        // Builds lines such as setAlarmCount(1, 2, 3) for module 1, channel 2, value 3. The active
        // flag arrives here as 1 or 0.
        calls_.append(QStringLiteral("%1(%2, %3, %4)").arg(QLatin1String(name)).arg(modulo).arg(channel).arg(value));
    }

    QStringList& calls_;
};

}  // namespace shelltest
