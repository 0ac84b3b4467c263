/*
 * Offers the page lengths in the combo, keeps the chosen one within the plotter's sample limit and
 * rebuilds the traces for it. buildSecondList, run by initSecond, has to come first: it fills
 * secondList_, by which the other methods turn a combo index into seconds. An operator's choice
 * enters at setIDSecond. A length that fits goes on to applySecondsPerPage; one that is too long
 * only moves the combo, and that change brings the shorter length in by the same way.
 */
#include "manager/devicewindow/panes/SecondsPerPage.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/TraceGainsAndGrid.h"
#include "manager/devicewindow/panes/TraceSetup.h"
#include "manager/devicewindow/toolbars/ViewComboTools.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/common/KeysOff.h"
#include "plotter/core/PlotterCore.h"

#include <array>

namespace devicewindow {

namespace {

constexpr std::array<double, 11> kSeconds = {1, 2, 5, 10, 20, 40, 60, 300, 600, 1800, 3600};
constexpr std::size_t kShortListEntries = 9;
// From this entry on the captions count minutes.
constexpr std::size_t kFirstMinuteEntry = 6;
constexpr double kSecondsPerMinute = 60;

QString secondKey()
{
    return QStringLiteral("ID_Second");
}

QString captionOf(std::size_t entry, double seconds)
{
    // The unit goes by position, not by value: entry 5 reads "40 sec.", entry 6 holds 60 and reads
    // "1 min.". A change to kSeconds has to move kFirstMinuteEntry along with it.
    if (entry < kFirstMinuteEntry)
        return QString::number(seconds) + QStringLiteral(" sec.");
    return QString::number(seconds / kSecondsPerMinute) + QStringLiteral(" min.");
}

}  // namespace

std::int16_t SecondsPerPage::buildSecondList(std::int16_t mode)
{
    const std::size_t count = mode == 0 ? kShortListEntries : kSeconds.size();
    secondList_.assign(kSeconds.begin(), kSeconds.begin() + static_cast<std::ptrdiff_t>(count));
    secondCaptions_.clear();
    for (std::size_t i = 0; i < count; ++i)
        secondCaptions_.append(captionOf(i, secondList_[i]));
    return static_cast<std::int16_t>(count);
}

void SecondsPerPage::initSecond(std::int16_t setIndex, std::int16_t secondIndexDefault)
{
    shell::Tool& combo = tools_.tool(secondKey());
    const shell::KeysOff quiet(state_.enableKeys, true);
    const bool enabled = combo.isEnabled();
    // Disabled only while it is refilled; the state read before comes back at the end, so a combo
    // that was off stays off.
    combo.setEnabled(false);
    const std::int16_t count = buildSecondList(setIndex);
    QStringList entries;
    for (const QString& caption : secondCaptions_)
        entries.append(u' ' + caption);
    tools_.setComboEntries(secondKey(), entries);
    tools_.setComboIndex(secondKey(), secondIndexDefault >= 0 && secondIndexDefault < count ? secondIndexDefault : 0);
    combo.setEnabled(enabled);
}

void SecondsPerPage::setSecond(std::int16_t index)
{
    const shell::KeysOff quiet(state_.enableKeys, true);
    const auto count = tools_.tool(secondKey()).entries().size();
    tools_.setComboIndex(secondKey(), index >= 0 && index < count ? index : 0);
}

void SecondsPerPage::setSecondValue(double sec)
{
    if (secondList_.empty())
        return;
    // Zero and negative lengths take the first entry, unlike a length between 0 and 1 s, which
    // reaches the loop and ends at index -1.
    if (sec <= 0) {
        tools_.setComboIndex(secondKey(), 0);
        return;
    }
    const int last = static_cast<int>(secondList_.size()) - 1;
    if (sec > secondList_.back()) {
        tools_.setComboIndex(secondKey(), last);
        return;
    }
    for (int i = 0; i <= last; ++i) {
        const double seconds = secondList_[static_cast<std::size_t>(i)];
        if (seconds == sec) {
            tools_.setComboIndex(secondKey(), i);
            return;
        }
        // The list ascends, so the first longer entry ends the search: 262.144 passes 60, stops at
        // 300 and selects 60.
        if (seconds > sec) {
            tools_.setComboIndex(secondKey(), i - 1);
            return;
        }
    }
}

float SecondsPerPage::getSecondList(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= secondList_.size())
        return 0;
    return static_cast<float>(secondList_[static_cast<std::size_t>(index)]);
}

bool SecondsPerPage::overCap(double seconds) const
{
    // At 500 samples per second, 300 s make 150000 samples and are over the cap, while 60 s make
    // 30000 and fit.
    return engine_.frequency() * seconds > kMaxPageSamples;
}

std::int16_t SecondsPerPage::maxSecondIndex(std::int16_t& indexOld)
{
    if (indexOld < 0)
        indexOld = 0;
    std::int16_t index = indexOld;
    // Stops at entry 0 even if that is over the cap as well. An index past the list reads as 0
    // seconds, which counts as fitting, so it comes back unchanged.
    while (index > 0 && overCap(getSecondList(index)))
        --index;
    if (index != indexOld)
        setSecond(index);
    return index;
}

void SecondsPerPage::setIDSecond(std::int32_t index)
{
    viewTools_.updateButtonTop();
    if (index < 0 || static_cast<std::size_t>(index) >= secondList_.size())
        return;
    const double seconds = secondList_[static_cast<std::size_t>(index)];
    if (overCap(seconds)) {
        // The frequency cannot be zero here, as its product with the seconds has just exceeded the
        // cap. Nothing is applied yet; the traces keep their length until the combo's change
        // arrives.
        setSecondValue(kMaxPageSamples / engine_.frequency());
        return;
    }
    applySecondsPerPage(seconds);
}

void SecondsPerPage::applySecondsPerPage(double secondi)
{
    traces_.setTraces(plotter_.NumTraces(), secondi, gains_.selectedVelScale());
    // An index of -1 stands for no bound configuration, so config_ is called only behind this
    // test.
    if (state_.indexDeviceConfig != -1)
        config_().block3.secondsPerPage = static_cast<float>(secondi);
}

double SecondsPerPage::selectedSeconds() const
{
    const int index = tools_.tool(secondKey()).index();
    return index >= 0 && static_cast<std::size_t>(index) < secondList_.size()
        ? secondList_[static_cast<std::size_t>(index)]
        : 0;
}

}  // namespace devicewindow
