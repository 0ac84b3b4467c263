/*
 * Drives one step's display and results from two inputs: clock ticks count the seconds, and the
 * window's pages feed the means. When the slowest channel completes a page, page() stores the
 * results, refreshes the label and then calls resultsChanged, so that a listener reads stored
 * values. Both hooks must be set, as they are called unchecked.
 */
#include "manager/testbench/StepProgress.h"

#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/testbench/VppDevStdBuffers.h"

#include <algorithm>

namespace testbench {

StepProgress::StepProgress(
    platform::TimerHost& timers, std::chrono::milliseconds tick, VppDevStdBuffers& results, Hooks hooks)
    : results_(results), hooks_(std::move(hooks)), clock_(timers, tick, [this] { this->tick(); })
{
}

StepProgress::~StepProgress() = default;

void StepProgress::start(shell::DeviceWindowPort& window, const Step& step)
{
    stop();
    step_ = step;
    seconds_ = 0;
    stored_ = 0;
    // Channels beyond the result slots are left out: a window with 12 is measured on its first 7,
    // which keeps slot() in range.
    means_.restart(std::min<int>(window.channels(), VppDevStdBuffers::kSlots), step.pageSamples);
    window_ = &window;
    // The window may keep this callback longer than the object lives; the weak pointer then fails
    // to lock and this is not touched.
    window.watchPages([this, alive = std::weak_ptr<const bool>(alive_)](
                          std::int32_t channel, const float* samples, std::int32_t count) {
        if (alive.lock())
            page(channel, samples, count);
    });
    clock_.start();
    show();
}

// Leaves means_ and step_ as they are, which is why vpps() still answers afterwards.
void StepProgress::stop()
{
    clock_.stop();
    if (window_)
        window_->watchPages({});
    window_ = nullptr;
}

QString StepProgress::caption(int means, std::int32_t seconds)
{
    return QStringLiteral("N° of mean: %1     [%2]").arg(means).arg(clockText(seconds));
}

QString StepProgress::clockText(std::int32_t seconds)
{
    constexpr int kMinute = 60;
    constexpr int kHour = 3600;
    constexpr int kDay = 24;
    // 3661 seconds read 01.01.01; hours wrap at a day, so 90000 seconds read 01.00.00.
    return QStringLiteral("%1.%2.%3")
        .arg(seconds / kHour % kDay, 2, 10, QLatin1Char('0'))
        .arg(seconds / kMinute % kMinute, 2, 10, QLatin1Char('0'))
        .arg(seconds % kMinute, 2, 10, QLatin1Char('0'));
}

void StepProgress::tick()
{
    ++seconds_;
    show();
}

void StepProgress::page(int channel, const float* samples, std::int32_t count)
{
    means_.add(channel, samples, count);
    if (means_.means() == stored_)
        return;
    stored_ = means_.means();
    storeResults();
    show();
    hooks_.resultsChanged();
}

std::vector<float> StepProgress::vpps() const
{
    std::vector<float> values;
    for (int c = 0; c < means_.channels(); ++c)
        values.push_back(means_.vpp(c) * step_.gain);
    return values;
}

void StepProgress::storeResults()
{
    const auto entry = static_cast<std::size_t>(step_.point);
    for (int c = 0; c < means_.channels(); ++c) {
        VppDevStdBuffers::Slot& slot = results_.slot(c);
        slot.vpp.at(entry) = means_.vpp(c) * step_.gain;
        slot.deviation.at(entry) = means_.deviation(c) * step_.gain;
    }
}

void StepProgress::show()
{
    hooks_.showMeans(caption(means_.means(), seconds_));
}

}  // namespace testbench
