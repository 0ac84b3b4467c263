#include "manager/devicewindow/toolbars/AcquisitionLists.h"

#include "manager/devicewindow/binding/EnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/common/HalfEven.h"

#include <algorithm>

namespace devicewindow {

namespace {

const QString kFreq = QStringLiteral("ID_Freq");
const QString kDuration = QStringLiteral("ID_Duration");
const QString kTimeLoop = QStringLiteral("ID_TimeLoop");
const QString kSiteNumber = QStringLiteral("ID_SiteNumber");

constexpr std::int16_t kModelOfHundreds = 200;
constexpr int kMinuteStep = 2;
constexpr int kLastMinuteEntry = 60;
constexpr int kHalfHour = 30;
constexpr int kFirstHourEntry = 60;
constexpr int kLastHourEntry = 1200;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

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
    const shell::KeysOff quiet(form_.state().enableKeys, true);
    const QStringList rates = model == kModelOfHundreds
        ? QStringList{QStringLiteral("100 Hz"), QStringLiteral("200 Hz"), QStringLiteral("400 Hz"),
              QStringLiteral("800 Hz"), QStringLiteral("1600 Hz"), QStringLiteral("3200 Hz")}
        : QStringList{QStringLiteral("128 Hz"), QStringLiteral("256 Hz"), QStringLiteral("512 Hz"),
              QStringLiteral("1024 Hz")};
    form_.tools().setComboEntries(kFreq, rates);
    form_.tools().setComboIndex(kFreq, 0);
}

bool AcquisitionLists::setFrequenza(std::int32_t freq)
{
    const QStringList entries = form_.tools().tool(kFreq).entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (rateOf(entries[i]) == freq) {
            form_.tools().setComboIndex(kFreq, i);
            return true;
        }
    }
    // A rate the model's list lacks is still the instrument's: shown, with no entry chosen.
    if (freq > 0) {
        form_.tools().setText(kFreq, QStringLiteral("%1 Hz").arg(freq));
        form_.tools().setComboIndex(kFreq, -1);
    }
    return false;
}

std::int32_t AcquisitionLists::rateOf(const QString& entry)
{
    return entry.section(u' ', 0, 0).toInt();
}

void AcquisitionLists::doListMinute()
{
    QStringList entries{QStringLiteral(" Free")};
    for (int minutes = kMinuteStep; minutes <= kLastMinuteEntry; minutes += kMinuteStep)
        entries.append(durationEntry(minutes));
    entries.append(QStringLiteral(" hours"));
    form_.tools().setComboEntries(kDuration, entries);
    isMinuteList_ = true;
}

void AcquisitionLists::doListHour()
{
    QStringList entries{QStringLiteral(" mins.")};
    for (int minutes = kFirstHourEntry; minutes <= kLastHourEntry; minutes += kHalfHour)
        entries.append(durationEntry(minutes));
    form_.tools().setComboEntries(kDuration, entries);
    isMinuteList_ = false;
}

void AcquisitionLists::setDuration(std::int32_t duration)
{
    const int minutes = roundedIndex(duration / static_cast<double>(kSecondsPerMinute));
    int index = 0;
    if (minutes < kFirstHourEntry) {
        doListMinute();
        index = roundedIndex(minutes / static_cast<double>(kMinuteStep));
    } else {
        doListHour();
        index = roundedIndex(minutes / static_cast<double>(kHalfHour) - 1);
    }
    // A free duration (0 or less) is " Free"; nothing longer than the last entry exists.
    const int last = static_cast<int>(form_.tools().tool(kDuration).entries().size()) - 1;
    form_.tools().setComboIndex(kDuration, std::clamp(index, isMinuteList_ ? 0 : 1, isMinuteList_ ? last - 1 : last));
}

void AcquisitionLists::setFreeTimeLoop(std::int32_t durationLoop)
{
    shell::Tool& loop = form_.tools().tool(kTimeLoop);
    loop.setCaption(QStringLiteral("Loop: ") + shell::formatSeconds(durationLoop, true, true));
    loop.setVisible(isMinuteList_ && form_.tools().tool(kDuration).index() == 0);
}

std::int32_t AcquisitionLists::setIDDuration(bool toDoSetting)
{
    WindowState& state = form_.state();
    shell::ToolSet& tools = form_.tools();
    const int index = tools.tool(kDuration).index();
    if (isMinuteList_ && index == 0) {
        state.freeTimeLoopIndex = 1;
        form_.engine().setDuration(0, 1);
        tools.tool(kTimeLoop).setVisible(true);
        return 0;
    }
    if (isMinuteList_ && index == tools.tool(kDuration).entries().size() - 1) {
        doListHour();
        tools.setComboIndex(kDuration, 1);
    } else if (!isMinuteList_ && index == 0) {
        doListMinute();
        tools.setComboIndex(kDuration, 1);
    }
    tools.tool(kTimeLoop).setVisible(false);
    const QString text = tools.tool(kDuration).text();
    const std::int32_t seconds =
        text.left(3).trimmed().toInt() * kSecondsPerHour + text.right(2).toInt() * kSecondsPerMinute;
    if (toDoSetting) {
        state.freeTimeLoopIndex = 1;
        form_.engine().setDuration(seconds, 1);
    }
    return seconds;
}

void AcquisitionLists::initSiteNumber(std::int16_t total, std::int16_t current)
{
    current = std::max<std::int16_t>(current, 1);
    total = std::max(total, current);
    shell::ToolSet& tools = form_.tools();
    shell::Tool& sites = tools.tool(kSiteNumber);
    const bool enabled = sites.isEnabled();
    sites.setEnabled(false);
    QStringList entries;
    for (int site = 1; site <= total; ++site)
        entries.append(QStringLiteral(" %1").arg(site));
    tools.setComboEntries(kSiteNumber, entries);
    tools.setComboIndex(kSiteNumber, current - 1);
    sites.setEnabled(enabled);
    tools.tool(QStringLiteral("ID_ImportSiteNumber")).setCaption(QString::number(sites.index() + 1));
}

}  // namespace devicewindow
