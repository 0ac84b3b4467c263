#include "tools/zvhost/ViewVerb.h"

#include "tools/zvhost/Acquisition.h"
#include "tools/zvhost/ArgumentNumbers.h"

#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "shared/DevicesInfoLink.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace zvhost {

namespace {

// Bound for the instrument's answers; a working one answers far sooner.
constexpr std::chrono::milliseconds kAnswerTimeout{30000};
// The longest page the plotter keeps per trace.
constexpr std::int64_t kMaxSamplesForPage = 131072;
constexpr std::uint32_t kEmptyBarColor = 0xC0FFC0;
constexpr std::int32_t kTimeGainChange = 500;
// The share of a trace's height its first non-zero peak spans.
constexpr float kPeakShare = 0.4F;

struct Options {
    std::string serial;
    int seconds = 10;
    int pageSeconds = 10;
    int width = 800;
    int height = 400;
    std::map<int, std::string> snapshots;  // slot number -> PNG file
};

std::optional<Options> optionsOf(const VerbTable::Arguments& arguments)
{
    if (arguments.empty() || arguments.front().starts_with("--"))
        return std::nullopt;
    Options options;
    options.serial = arguments.front();
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const std::string& name = arguments[i];
        const std::string& value = arguments[i + 1];
        if (name == "--seconds" || name == "--page-seconds") {
            const std::optional<int> number = ArgumentNumbers::positive(value);
            if (!number)
                return std::nullopt;
            (name == "--seconds" ? options.seconds : options.pageSeconds) = *number;
        } else if (name == "--size") {
            const std::size_t x = value.find('x');
            if (x == std::string::npos)
                return std::nullopt;
            const std::optional<int> width = ArgumentNumbers::positive(value.substr(0, x));
            const std::optional<int> height = ArgumentNumbers::positive(value.substr(x + 1));
            if (!width || !height)
                return std::nullopt;
            options.width = *width;
            options.height = *height;
        } else if (name == "--snapshot") {
            const std::size_t colon = value.find(':');
            if (colon == std::string::npos || colon + 1 == value.size())
                return std::nullopt;
            const std::optional<int> slot = ArgumentNumbers::positive(value.substr(0, colon));
            if (!slot)
                return std::nullopt;
            options.snapshots[*slot] = value.substr(colon + 1);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// Feeds every slot the engine offers into the plotter and acknowledges it, whatever happens.
class TraceFeeder {
public:
    TraceFeeder(iozelvark::IOZelvark& control, plotter::PlotterWidget& widget, const Options& options, std::ostream& out)
        : control_(control), widget_(widget), options_(options), out_(out),
          factors_(static_cast<std::size_t>(std::max(control.channels(), 0)), 0.0F)
    {
        QObject::connect(&control, &iozelvark::IOZelvark::traceReady, &control,
                         [this](qint32 channel, qint32 point) { take(channel, point); });
    }

    // From now on the slots are only acknowledged.
    void stop() { stopped_ = true; }
    int drawnSlots() const { return slots_; }
    bool failed() const { return failed_; }

private:
    void take(qint32 channel, qint32 point)
    {
        if (!stopped_) {
            try {
                draw(channel, point);
            } catch (const std::exception&) {
                // A snapshot that cannot be written must not keep the slot from the engine.
                failed_ = true;
            }
        }
        control_.endPlotTraces();
    }

    void draw(qint32 channel, qint32 point)
    {
        if (channel < 0 || channel >= static_cast<qint32>(factors_.size()))
            return;
        slot_.resize(static_cast<std::size_t>(std::max(control_.sizeSlot(), 0)));
        if (!control_.getSamples(channel, point, slot_.data(), static_cast<qint32>(slot_.size())))
            return;
        float& factor = factors_[static_cast<std::size_t>(channel)];
        if (factor == 0.0F) {
            float peak = 0.0F;
            for (const float sample : slot_)
                peak = std::max(peak, std::abs(sample));
            if (peak > 0.0F)
                factor = kPeakShare * static_cast<float>(widget_.height()) / static_cast<float>(factors_.size()) / peak;
        }
        for (float& sample : slot_)
            sample *= factor;
        plotter::PlotterCore& core = widget_.core();
        core.AddSamples(channel, std::span<const float>(slot_));
        if (channel != static_cast<qint32>(factors_.size()) - 1)
            return;
        core.DrawSlot();
        ++slots_;
        const auto snapshot = options_.snapshots.find(slots_);
        if (snapshot == options_.snapshots.end())
            return;
        if (widget_.grab().save(QString::fromStdString(snapshot->second), "PNG")) {
            out_ << "snapshot " << slots_ << " " << snapshot->second << "\n";
        } else {
            out_ << "snapshot " << slots_ << " failed\n";
            failed_ = true;
        }
    }

    iozelvark::IOZelvark& control_;
    plotter::PlotterWidget& widget_;
    const Options& options_;
    std::ostream& out_;
    std::vector<float> factors_;  // per channel; 0 until a slot with a non-zero peak
    std::vector<float> slot_;
    bool stopped_ = false;
    bool failed_ = false;
    int slots_ = 0;
};

// As the device window sets its traces: no animation and fixed positions while adding, then
// automatic positions with an animated move.
void addTraces(plotter::PlotterCore& core, qint32 channels, std::int32_t samplesForPage)
{
    core.setTimeGainChange(0);
    core.setTraceAutoPosition(false);
    for (qint32 channel = 0; channel < channels; ++channel)
        core.AddTrace(samplesForPage);
    // Positions are not spread while automatic positioning is off; place them as it would.
    for (qint32 channel = 0; channel < channels; ++channel)
        core.setTraceBaselinePosition(static_cast<int16_t>(channel),
                                      1.0F - (static_cast<float>(channel) + 0.5F) / static_cast<float>(channels));
    core.setEmptyBarTransparent(false);
    core.setEmptyBarColor(kEmptyBarColor);
    core.setTraceAutoPosition(true);
    core.setTimeGainChange(kTimeGainChange);
    core.Redraw();
}

// Runs the event loop until the time is up or the window was closed.
void showFor(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    const auto onClosed = QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(onClosed);
}

}  // namespace

int ViewVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<Options> options = optionsOf(arguments);
    if (!options) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        err << "zvhost: view needs a QApplication\n";
        return 1;
    }
    const auto record = std::make_unique<shared::DevicesInfoLink>();
    iozelvark::IOZelvark::getDevicesInfoLink(*record);
    iozelvark::IOZelvark control;
    const qint32 result = control.Open(QString::fromLocal8Bit(options->serial.c_str()), 1);
    if (result != 0) {
        out << "open " << result << "\n";
        return 1;
    }
    const qint32 channels = control.channels();
    const auto samplesForPage = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::llround(control.frequency() * options->pageSeconds), 1, kMaxSamplesForPage));
    out << "serial " << options->serial << "\n"
        << "frequency " << control.frequency() << "\n"
        << "channels " << channels << "\n"
        << "samples_per_page " << samplesForPage << "\n";

    plotter::PlotterWidget widget;
    widget.setWindowTitle(QString::fromStdString("zvhost view " + options->serial));
    widget.resize(options->width, options->height);
    widget.show();
    addTraces(widget.core(), channels, samplesForPage);

    TraceFeeder feeder(control, widget, *options, out);
    bool ok = Acquisition::start(control, err);
    if (ok) {
        control.setTransmittingToDisplay(true);
        showFor(options->seconds);
        feeder.stop();
        control.setTransmittingToDisplay(false);
        ok = Acquisition::stop(control);
    }
    out << "slots " << feeder.drawnSlots() << "\n";
    control.Close();
    if (!platform::pumpUntil([&control] { return control.readyToClose(); }, kAnswerTimeout)) {
        err << "zvhost: the control did not close\n";
        return 1;
    }
    out << "closed\n";
    return ok && !feeder.failed() ? 0 : 1;
}

}  // namespace zvhost
