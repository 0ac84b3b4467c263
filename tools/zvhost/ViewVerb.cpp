/*
 * Shows an instrument's samples in a plotter window, one trace per channel. run opens the control,
 * builds the window and its traces, and connects a TraceFeeder before acquisition starts. From
 * then on the event loop delivers traceReady signals; the feeder copies each channel's samples
 * into the plotter and draws when the last channel has come. The end goes in steps: drawing stops
 * while slots are still acknowledged, then transmission, acquisition and the control are shut
 * down. A failed snapshot does not interrupt the view but shows in the exit code.
 */
#include "tools/zvhost/ViewVerb.h"

#include "tools/zvhost/Acquisition.h"
#include "tools/zvhost/ArgumentNumbers.h"

#include "iozelvark/IOZelvark.h"
#include "manager/shell/settings/DisplaySettings.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/MessageTable.h"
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
#include <cstdio>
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
constexpr std::chrono::milliseconds kViewAnswerTimeout{30000};
// The longest page the plotter keeps per trace.
constexpr std::int64_t kMaxSamplesForPage = 131072;
constexpr std::uint32_t kEmptyBarColor = 0xC0FFC0;
// Put in force only once the traces stand; addTraces holds the value at 0 until then.
constexpr std::int32_t kTimeGainChange = 500;
// The share of a trace's height its first non-zero peak spans.
constexpr float kPeakShare = 0.4F;
// The device window's time grid below a minute per page: a dashed line a second, dotted
// fifths, in greys 128 and 192.
constexpr std::int16_t kGridDash = 1;
constexpr std::int16_t kSubGridDot = 0;
constexpr std::int16_t kSubGridCells = 5;
constexpr std::uint32_t kGridGrey = 0x808080;
constexpr std::uint32_t kSubGridGrey = 0xC0C0C0;
constexpr int kMostGridCells = 1000;

struct Options {
    std::string serial;
    int seconds = 10;
    int pageSeconds = 10;
    int width = 800;
    int height = 400;
    std::map<int, std::string> snapshots;  // slot number -> PNG file
};

// After the serial everything comes as name and value, so a name without a value refuses the whole
// line. Options left out keep the defaults of the struct.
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
            // "640x480" splits into 640 and 480. With "640x" the height is an empty text, with
            // "640x480x2" it is "480x2".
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
            // Only the first colon divides, so a file name may hold more: "3:C:/out.png" is slot 3
            // and "C:/out.png". An empty file name is refused.
            const std::size_t colon = value.find(':');
            if (colon == std::string::npos || colon + 1 == value.size())
                return std::nullopt;
            const std::optional<int> slot = ArgumentNumbers::positive(value.substr(0, colon));
            if (!slot)
                return std::nullopt;
            // A slot number given twice keeps the last file.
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
    // Must be built after the control is open, since the channel count fixes the size of gains_
    // for good. The max keeps a negative count from turning into a huge size.
    TraceFeeder(iozelvark::IOZelvark& control, plotter::PlotterWidget& widget, const Options& options, std::ostream& out)
        : control_(control), widget_(widget), options_(options), out_(out),
          gains_(static_cast<std::size_t>(std::max(control.channels(), 0)), 0.0F)
    {
        // The control is sender and context at once, so the connection ends with the control and
        // not with the feeder. The lambda holds this, so the feeder must stay in place for as long
        // as traceReady may come; run keeps it through the wait for closing.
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
        // Reached after each early return of draw, after a caught exception and after stop, so a
        // slot is handed back whether or not it was drawn.
        control_.endPlotTraces();
    }

    // Takes one channel's part of a slot. The slot is drawn and counted when the highest channel
    // arrives, so the channels are expected in rising order; if the samples of that last channel
    // cannot be read, the slot is neither drawn nor counted.
    void draw(qint32 channel, qint32 point)
    {
        if (channel < 0 || channel >= static_cast<qint32>(gains_.size()))
            return;
        // The buffer is a member, so its memory is reused from one signal to the next.
        slot_.resize(static_cast<std::size_t>(std::max(control_.sizeSlot(), 0)));
        if (!control_.getSamples(channel, point, slot_.data(), static_cast<qint32>(slot_.size())))
            return;
        plotter::PlotterCore& core = widget_.core();
        float& gain = gains_[static_cast<std::size_t>(channel)];
        // 0 means not chosen yet. The gain is set once, from the first slot that is not all zeros,
        // and then kept, so the scale of a trace does not change from slot to slot.
        if (gain == 0.0F) {
            float peak = 0.0F;
            for (const float sample : slot_)
                peak = std::max(peak, std::abs(sample));
            if (peak > 0.0F) {
                // With a height of 400, 4 channels and a peak of 50, the gain is 0.4 * 400 / 4 /
                // 50 = 0.8 pixels per unit: the peak takes 40 of the 100 pixels a trace has.
                gain = kPeakShare * static_cast<float>(widget_.height()) / static_cast<float>(gains_.size()) / peak;
                core.setTraceGain(static_cast<std::int16_t>(channel), gain);
            }
        }
        core.AddSamples(channel, std::span<const float>(slot_));
        if (channel != static_cast<qint32>(gains_.size()) - 1)
            return;
        core.DrawSlot();
        // Counted before the lookup, so the first slot drawn is number 1.
        ++slots_;
        const auto snapshot = options_.snapshots.find(slots_);
        if (snapshot == options_.snapshots.end())
            return;
        // Both outcomes are printed; a failed save is remembered for the exit code while the
        // drawing goes on.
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
    // Pixels per unit of each channel; 0 until a slot with a non-zero peak.
    std::vector<float> gains_;
    std::vector<float> slot_;
    bool stopped_ = false;
    bool failed_ = false;
    int slots_ = 0;
};

// The display settings as a fresh installation has them: the options' colours by channel kind.
shell::DisplaySettings defaultDisplay()
{
    // The defaults are filled in with the help of a message table, and the table wants a log; this
    // one drops each line, so nothing of it mixes with the verb's output.
    class Discard final : public shell::LogSink {
        void addLogLine(const QString&) override {}
        void addDebugLine(const QString&) override {}
    } discard;
    shell::MessageTable messages({}, discard);
    // The language is set before the table is used for the defaults below.
    messages.setDefaultLanguage();
    shell::DisplaySettings display;
    shell::setDisplayDefaults(display, messages);
    return display;
}

// An OLE colour keeps red in its lowest byte, so the bytes are printed in turn from the low end:
// 0x0080FF comes out as "FF8000". Six digits and the terminator fit the buffer.
std::string rgbText(std::uint32_t oleColour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", oleColour & 0xFF, oleColour >> 8 & 0xFF, oleColour >> 16 & 0xFF);
    return text;
}

// Keeps the kind inside the colour tables: -1 becomes 0, and a kind past the end takes the last
// entry.
std::size_t kindIndex(qint32 kind)
{
    return static_cast<std::size_t>(std::clamp<qint32>(kind, 0, shell::kChannelKinds - 1));
}

// As the device window sets its traces: no animation and fixed positions while adding, each
// trace in its channel kind's colours with its label "CH n" shown, then automatic positions with an
// animated move, on the options' background and the time grid of a page under a minute.
void addTraces(plotter::PlotterCore& core, const iozelvark::IOZelvark& control, std::int32_t samplesForPage,
               int pageSeconds, std::ostream& out)
{
    const shell::DisplaySettings display = defaultDisplay();
    core.setTimeGainChange(0);
    core.setTraceAutoPosition(false);
    // With no channels both loops are skipped, so the division by channels is never made with 0.
    // With 4 channels the baselines become 0.875, 0.625, 0.375 and 0.125, the middles of four
    // equal bands with the first channel at the highest value.
    const qint32 channels = control.channels();
    for (qint32 channel = 0; channel < channels; ++channel) {
        // The colours and labels go by the number AddTrace returns, but the baselines below and
        // the feeder use the channel number. The two agree only while the traces are numbered from
        // 0 in the order they are added, so no other trace may be added first.
        const auto trace = static_cast<std::int16_t>(core.AddTrace(samplesForPage));
        const std::size_t kind = kindIndex(control.read2Plot(channel));
        core.setTraceLabelText(trace, QStringLiteral("CH %1").arg(channel + 1));
        core.setTraceLabelColor(trace, static_cast<std::uint32_t>(display.part2.traceLabelColours[kind]));
        core.setTraceLabelFontBold(trace, true);
        core.setTraceLabelOpacity(trace, 1.0F);
        core.setTraceColor(trace, static_cast<std::uint32_t>(display.part1.traceColours[kind]));
        // Colour and label are read back from the plotter, so the line reports what it holds and
        // not what was asked for.
        out << "trace " << trace << " colour " << rgbText(core.TraceColor(trace)) << " label "
            << core.TraceLabelText(trace).toStdString() << "\n";
    }
    // Positions are not spread while automatic positioning is off; place them as it would.
    for (qint32 channel = 0; channel < channels; ++channel)
        core.setTraceBaselinePosition(static_cast<int16_t>(channel),
                                      1.0F - (static_cast<float>(channel) + 0.5F) / static_cast<float>(channels));
    core.setEmptyBarTransparent(false);
    core.setEmptyBarColor(kEmptyBarColor);
    core.setBackColor(static_cast<std::uint32_t>(display.part1.backgroundColour));
    out << "background " << rgbText(core.BackColor()) << "\n";
    core.setGridStyle(kGridDash);
    // One division for each second of the page: 10 seconds give 10, and 5000 are held at 1000,
    // which also keeps the cast to 16 bits within range.
    core.setGridDivisionX(static_cast<std::int16_t>(std::clamp(pageSeconds, 1, kMostGridCells)));
    core.setGridColor(kGridGrey);
    core.setSubGridStyle(kSubGridDot);
    core.setSubGridDivisionX(kSubGridCells);
    core.setSubGridColor(kSubGridGrey);
    core.setGridVisible(true);
    core.setSubGridVisible(true);
    // Back on only after each trace has its baseline.
    core.setTraceAutoPosition(true);
    core.setTimeGainChange(kTimeGainChange);
    core.setShowTraceLabels(true);
    core.Redraw();
}

// Runs the event loop until the time is up or the window was closed.
void showFor(int seconds)
{
    // Whichever comes first quits the loop. The timer has the loop as its context, so after an
    // early close it cannot fire on a loop that is gone.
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
    // The cast gives null both when there is no application object and when it is not a
    // QApplication. Widgets need one, so this is settled before the instrument is opened.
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
    // A frequency of 1000 and a page of 10 seconds give 10000 samples; 20000 would give 200000 and
    // is held at 131072. The clamp works in 64 bits, before the value is narrowed, and leaves at
    // least 1.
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
    addTraces(widget.core(), control, samplesForPage, options->pageSeconds, out);

    // Connected before the start, so the first traceReady already finds its receiver.
    TraceFeeder feeder(control, widget, *options, out);
    // A failed start skips the showing but not the closing below, and ends in exit code 1.
    bool ok = Acquisition::start(control, err);
    if (ok) {
        control.setTransmittingToDisplay(true);
        showFor(options->seconds);
        // First of the three, so slots that arrive during the shutdown are acknowledged without
        // being drawn.
        feeder.stop();
        control.setTransmittingToDisplay(false);
        ok = Acquisition::stop(control);
    }
    out << "slots " << feeder.drawnSlots() << "\n";
    control.Close();
    // Close does not finish the job by itself: events must be pumped until the control reports
    // that it is ready, at most for the 30 seconds of the timeout.
    if (!platform::pumpUntil([&control] { return control.readyToClose(); }, kViewAnswerTimeout)) {
        err << "zvhost: the control did not close\n";
        return 1;
    }
    out << "closed\n";
    return ok && !feeder.failed() ? 0 : 1;
}

}  // namespace zvhost
