/*
 * Fills the toolbar's frequency, duration and site lists and translates between their entries and
 * plain numbers. The entry texts are the data: rates and durations are parsed back from them, so a
 * change of format must be matched in the parsing. The duration tool holds one of two lists at a
 * time, minutes or hours, and isMinuteList_ says which; the two loaders set it together with the
 * entries, and the other duration methods rely on it to interpret an index. One entry in each list
 * is no duration but switches to the other list.
 */
#include "manager/devicewindow/toolbars/AcquisitionLists.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/common/HalfEven.h"

#include <algorithm>

namespace devicewindow {

namespace {

const QString kFreq = QStringLiteral("ID_Freq");
const QString kListDuration = QStringLiteral("ID_Duration");
const QString kTimeLoop = QStringLiteral("ID_TimeLoop");
const QString kSiteNumber = QStringLiteral("ID_SiteNumber");

constexpr std::int16_t kModelOfHundreds = 200;
constexpr int kMinuteStep = 2;
constexpr int kLastMinuteEntry = 60;
constexpr int kHalfHour = 30;
constexpr int kFirstHourEntry = 60;
constexpr int kLastHourEntry = 1200;
constexpr int kListSecondsPerMinute = 60;
constexpr int kListSecondsPerHour = 3600;

// " hh:mm" of that many minutes.
QString durationEntry(int minutes)
{
    return QStringLiteral(" %1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

int roundedIndex(double value)
{
    return static_cast<int>(shell::roundHalfEven(value));
}

}  // namespace

void AcquisitionLists::fillFrequencyList(std::int16_t model)
{
    // Held to the end of the method, so it covers the filling as well as the selection.
    const shell::KeysOff quiet(state_.enableKeys, true);
    const QStringList rates = model == kModelOfHundreds
        ? QStringList{QStringLiteral("100 Hz"), QStringLiteral("200 Hz"), QStringLiteral("400 Hz"),
              QStringLiteral("800 Hz"), QStringLiteral("1600 Hz"), QStringLiteral("3200 Hz")}
        : QStringList{QStringLiteral("128 Hz"), QStringLiteral("256 Hz"), QStringLiteral("512 Hz"),
              QStringLiteral("1024 Hz")};
    tools_.setComboEntries(kFreq, rates);
    tools_.setComboIndex(kFreq, 0);
}

bool AcquisitionLists::setFrequenza(std::int32_t freq)
{
    const QStringList entries = tools_.tool(kFreq).entries();
    for (int i = 0; i < entries.size(); ++i) {
        // Compared as numbers, not as texts: "256 Hz" matches 256.
        if (rateOf(entries[i]) == freq) {
            tools_.setComboIndex(kFreq, i);
            return true;
        }
    }
    // A rate the model's list lacks is still the instrument's: shown, with no entry chosen.
    if (freq > 0) {
        tools_.setText(kFreq, QStringLiteral("%1 Hz").arg(freq));
        tools_.setComboIndex(kFreq, -1);
    }
    return false;
}

std::int32_t AcquisitionLists::rateOf(const QString& entry)
{
    // Takes the text before the first blank; one that is not a number gives 0.
    return entry.section(u' ', 0, 0).toInt();
}

void AcquisitionLists::doListMinute()
{
    QStringList entries{QStringLiteral(" Free")};
    for (int minutes = kMinuteStep; minutes <= kLastMinuteEntry; minutes += kMinuteStep)
        entries.append(durationEntry(minutes));
    // Has to stay the last entry, since setIDDuration and setDuration find it by its position.
    entries.append(QStringLiteral(" hours"));
    tools_.setComboEntries(kListDuration, entries);
    isMinuteList_ = true;
}

void AcquisitionLists::doListHour()
{
    // Index 0 leads back to the minutes, so 60 minutes is index 1, 90 is index 2 and 1,200 is
    // index 39.
    QStringList entries{QStringLiteral(" mins.")};
    for (int minutes = kFirstHourEntry; minutes <= kLastHourEntry; minutes += kHalfHour)
        entries.append(durationEntry(minutes));
    tools_.setComboEntries(kListDuration, entries);
    isMinuteList_ = false;
}

void AcquisitionLists::setDuration(std::int32_t duration)
{
    // Rounded to whole minutes first, and these choose the list: 600 s is 10 minutes, index 5 of
    // the minute list; 5,400 s is 90 minutes, 90 / 30 - 1 = index 2 of the hour list.
    const int minutes = roundedIndex(duration / static_cast<double>(kListSecondsPerMinute));
    int index = 0;
    if (minutes < kFirstHourEntry) {
        doListMinute();
        index = roundedIndex(minutes / static_cast<double>(kMinuteStep));
    } else {
        doListHour();
        index = roundedIndex(minutes / static_cast<double>(kHalfHour) - 1);
    }
    // A free duration (0 or less) is " Free"; nothing longer than the last entry exists.
    const int last = static_cast<int>(tools_.tool(kListDuration).entries().size()) - 1;
    // The bounds keep the selection off the switching entries, " hours" at the end of one list and
    // " mins." at the start of the other. 100,000 s works out at index 55 and is held to 39, "
    // 20:00".
    tools_.setComboIndex(kListDuration, std::clamp(index, isMinuteList_ ? 0 : 1, isMinuteList_ ? last - 1 : last));
}

void AcquisitionLists::setFreeTimeLoop(std::int32_t durationLoop)
{
    shell::Tool& loop = tools_.tool(kTimeLoop);
    loop.setCaption(QStringLiteral("Loop: ") + shell::formatSeconds(durationLoop, true, true));
    loop.fitCaption();
    // The loop label belongs to " Free" alone, which is index 0 of the minute list; index 0 of the
    // hour list is " mins.".
    loop.setVisible(isMinuteList_ && tools_.tool(kListDuration).index() == 0);
}

std::int32_t AcquisitionLists::setIDDuration(bool toDoSetting)
{
    const int index = tools_.tool(kListDuration).index();
    if (isMinuteList_ && index == 0) {
        state_.freeTimeLoopIndex = 1;
        engine_.setDuration(0, 1);
        tools_.tool(kTimeLoop).setVisible(true);
        return 0;
    }
    // A switching entry loads the other list and selects its first real duration: " hours" leads
    // to 60 minutes, " mins." to 2.
    if (isMinuteList_ && index == tools_.tool(kListDuration).entries().size() - 1) {
        doListHour();
        tools_.setComboIndex(kListDuration, 1);
    } else if (!isMinuteList_ && index == 0) {
        doListMinute();
        tools_.setComboIndex(kListDuration, 1);
    }
    tools_.tool(kTimeLoop).setVisible(false);
    // Read after a possible switch, so the seconds are those of the entry now selected. " 01:30"
    // gives 1 x 3600 + 30 x 60 = 5400.
    const QString text = tools_.tool(kListDuration).text();
    const std::int32_t seconds =
        text.left(3).trimmed().toInt() * kListSecondsPerHour + text.right(2).toInt() * kListSecondsPerMinute;
    if (toDoSetting) {
        state_.freeTimeLoopIndex = 1;
        engine_.setDuration(seconds, 1);
    }
    return seconds;
}

void AcquisitionLists::initSiteNumber(std::int16_t total, std::int16_t current)
{
    // The order matters: current is raised to at least 1, then total to at least current, so the
    // index below exists. A total of 0 with current 3 gives three entries and index 2.
    current = std::max<std::int16_t>(current, 1);
    total = std::max(total, current);
    shell::Tool& sites = tools_.tool(kSiteNumber);
    const bool enabled = sites.isEnabled();
    sites.setEnabled(false);
    QStringList entries;
    for (int site = 1; site <= total; ++site)
        entries.append(QStringLiteral(" %1").arg(site));
    tools_.setComboEntries(kSiteNumber, entries);
    tools_.setComboIndex(kSiteNumber, current - 1);
    // Puts back the earlier state, so filling the list does not enable a tool that was disabled.
    sites.setEnabled(enabled);
    tools_.tool(QStringLiteral("ID_ImportSiteNumber")).setCaption(QString::number(sites.index() + 1));
}

}  // namespace devicewindow
