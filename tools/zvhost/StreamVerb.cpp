/*
 * Takes live pages from an acquiring instrument for a set time and prints how many pages and
 * samples each channel delivered. run() opens the control and starts the acquisition, then pumps
 * events while PageTaker copies, counts and acknowledges the slots. PageTaker decides when the
 * time is up, and run() waits for its stopped(). The counts are printed after a failed run too,
 * and the control is closed either way.
 */
#include "tools/zvhost/StreamVerb.h"

#include "tools/zvhost/Acquisition.h"

#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"
#include "shared/DevicesInfoLink.h"

#include <QElapsedTimer>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zvhost {

namespace {

// Bounds for the instrument's answers; a working one answers far sooner.
constexpr std::chrono::milliseconds kAnswerTimeout{30000};

std::optional<int> secondsOf(const VerbTable::Arguments& arguments)
{
    if (arguments.size() != 3 || arguments[1] != "--seconds")
        return std::nullopt;
    // stoi throws for text without a number and for values beyond int; both end as nothing, like
    // zero and negative numbers.
    try {
        const int seconds = std::stoi(arguments[2]);
        return seconds > 0 ? std::optional<int>(seconds) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The host side of the pages: copies each slot and acknowledges it. Once the time is up it
// turns the pages off at the end of a slot, so that every channel has the same count.
class PageTaker {
public:
    PageTaker(iozelvark::IOZelvark& control, std::int64_t milliseconds) : control_(control), milliseconds_(milliseconds)
    {
        QObject::connect(&control, &iozelvark::IOZelvark::traceReady, &control,
                         [this](qint32 channel, qint32 point) { take(channel, point); });
    }

    void start() { timer_.start(); }
    bool stopped() const { return stopped_; }
    const std::array<int, 16>& pages() const { return pages_; }
    const std::array<std::int64_t, 16>& samples() const { return samples_; }

private:
    void take(qint32 channel, qint32 point)
    {
        // The counters have 16 places, so a page for a channel outside 0 to 15 is not counted, and
        // neither is one that getSamples() refuses. Both are still acknowledged at the end.
        if (channel >= 0 && channel < static_cast<qint32>(pages_.size())) {
            slot_.resize(static_cast<std::size_t>(control_.sizeSlot()));
            if (control_.getSamples(channel, point, slot_.data(), static_cast<qint32>(slot_.size()))) {
                ++pages_[static_cast<std::size_t>(channel)];
                samples_[static_cast<std::size_t>(channel)] += static_cast<std::int64_t>(slot_.size());
            }
        }
        // The time is checked only on the last channel's page, channel 3 of 4 for example, so a
        // slot begun before the deadline is completed for the other channels first. stopped_ keeps
        // the pages from being turned off twice.
        if (!stopped_ && channel == control_.channels() - 1 && timer_.hasExpired(milliseconds_)) {
            stopped_ = true;
            control_.setTransmittingToDisplay(false);
        }
        control_.endPlotTraces();
    }

    iozelvark::IOZelvark& control_;
    const std::int64_t milliseconds_;
    QElapsedTimer timer_;
    bool stopped_ = false;
    // Kept between pages so that its memory is reused; it is resized to each slot.
    std::vector<float> slot_;
    std::array<int, 16> pages_{};
    std::array<std::int64_t, 16> samples_{};
};

}  // namespace

int StreamVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<int> seconds = secondsOf(arguments);
    if (!seconds) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    const auto record = std::make_unique<shared::DevicesInfoLink>();
    iozelvark::IOZelvark::getDevicesInfoLink(*record);
    iozelvark::IOZelvark control;
    const qint32 result = control.Open(QString::fromLocal8Bit(arguments.front().c_str()), 1);
    out << "open " << result << "\n";
    if (result != 0)
        return 1;
    out << "rate " << control.frequency() << "\n" << "channels " << control.channels() << "\n";

    // Widened before multiplying: 3000000 seconds are 3000000000 ms, more than a 32-bit int holds.
    PageTaker taker(control, std::int64_t{*seconds} * 1000);
    bool ok = Acquisition::start(control, err);
    if (ok) {
        // The timer has to run before the pages are turned on, because take() asks it whether the
        // time has expired.
        taker.start();
        control.setTransmittingToDisplay(true);
        // The deadline is noticed only when a page arrives, so the wait needs its own bound: for
        // 10 seconds it gives up after 40 if the pages cease.
        const auto limit = std::chrono::seconds(*seconds) + kAnswerTimeout;
        ok = platform::pumpUntil([&taker] { return taker.stopped(); }, limit) && Acquisition::stop(control);
    }
    for (qint32 channel = 0; channel < control.channels(); ++channel) {
        out << "channel " << channel << " pages " << taker.pages()[static_cast<std::size_t>(channel)] << "\n"
            << "channel " << channel << " samples " << taker.samples()[static_cast<std::size_t>(channel)] << "\n";
    }
    out << "counter " << control.currentSamples() << "\n";
    control.Close();
    // Close() does not finish the closing by itself; events must be pumped until readyToClose()
    // holds. Pages that arrive meanwhile are still acknowledged, since taker is alive and
    // connected.
    if (!platform::pumpUntil([&control] { return control.readyToClose(); }, kAnswerTimeout)) {
        err << "zvhost: the control did not close\n";
        return 1;
    }
    out << "closed\n";
    return ok ? 0 : 1;
}

}  // namespace zvhost
