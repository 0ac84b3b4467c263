/*
 * Builds the plotter's traces and their threshold cursors from the device configuration and the
 * engine's channel order. setTraces is the main path: it fixes the page length, deletes the old
 * traces, adds new ones, renews the grid, creates the cursors and, for a file, plots the current
 * page again. Trace, cursor and threshold channel share one index, and the setters rely on that.
 * Thresholds live in the window state and so outlast the plotter's cursors, while the full scales
 * and volts-per-pixel factor kept here serve the threshold read-out.
 */
#include "manager/devicewindow/panes/TraceSetup.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "plotter/core/PlotterCore.h"
#include "platform/OleColor.h"

#include <QProgressBar>
#include <QScrollBar>

namespace devicewindow {

namespace {

constexpr std::int16_t kXAxis = 0;
constexpr float kCursorOpacity = 0.75F;

// The configuration stores colours as signed values; the cast keeps the bit pattern, so an OLE
// system colour, whose high bit makes it negative, still converts.
std::uint32_t colorRef(std::int32_t oleColor)
{
    return platform::OleColor::toColorRef(static_cast<std::uint32_t>(oleColor));
}

// Guards the per-channel threshold arrays in WindowState and must pass before either is indexed.
bool isThresholdChannel(std::int16_t channel)
{
    return channel >= 0 && channel < WindowState::kThresholdChannels;
}

}  // namespace

void TraceSetup::setTraces(std::int16_t numtracce, double secondi, float)
{
    plotter::PlotterCore& plotter = form_.plotter();
    // The number must be read before DeleteTraces, after which the plotter could no longer supply
    // it. A negative number, or 0 with no traces present, changes nothing.
    const std::int16_t count = numtracce == 0 ? plotter.NumTraces() : numtracce;
    if (count < 1)
        return;
    WindowState& state = form_.state();
    if (state.isFile) {
        form_.frame().ScrollHorizontal().setEnabled(false);
        for (const char* key : {"ID_Back", "ID_Play", "ID_Next"})
            form_.tools().tool(QString::fromLatin1(key)).setEnabled(false);
    }
    // Must come before addTraces, which sizes each trace by the samplesForPage that this call
    // sets.
    const double seconds = pageSeconds(secondi);
    form_.markers().restartPage();
    form_.setPressedQuietly(QStringLiteral("ID_Threshold"), false);
    plotter.DeleteTraces();
    plotter.DeleteObjects();
    // The plotter's objects have just been deleted, so the banner's stored index no longer refers
    // to one.
    form_.banner().infoLabelIndex = -1;
    // Time gain change and automatic positioning are off while the traces are added, and both come
    // back before the redraw.
    plotter.setTimeGainChange(0);
    plotter.setTraceAutoPosition(false);
    addTraces(count);
    plotter.setEmptyBarTransparent(false);
    plotter.setEmptyBarColor(kEmptyBarColor);
    state.channelsView = plotter.NumTracesVisible();
    plotter.setTraceAutoPosition(true);
    plotter.setTimeGainChange(kTimeGainChange);
    plotter.Redraw();
    form_.gains().setGrid();
    // Needs the finished traces: each cursor copies its trace's colour and baseline position.
    initCursorBand();
    plotter.setShowTraceLabels(true);
    shell::DeviceConfigBlock3& view = form_.deviceConfig().block3;
    // Stores the length after the sample cap, which can be shorter than the one asked for.
    view.traceViewLength = seconds;
    if (state.isFile) {
        // A page that would run past the end of the recording starts again at 0: with a length of
        // 60, start 55 and page 10 reach 65, so the start is reset.
        if (form_.engine().totalLengthTime() < view.traceViewStart + view.traceViewLength)
            view.traceViewStart = 0;
        form_.paging().showPositionCaptions(view.traceViewStart);
        form_.paging().plotTraceFrame(view.traceViewStart, view.traceViewLength, 0);
        form_.paging().updateScrollSubPage();
    }
}

// Limits the page to kMaxPageSamples. At 50000 samples per second a 10 second page needs 500000
// samples, over the 131072 allowed, so 2.62144 seconds is requested instead.
double TraceSetup::pageSeconds(double secondi)
{
    WindowEnginePort& engine = form_.engine();
    SecondsPerPage& seconds = form_.seconds();
    WindowState& state = form_.state();
    const std::int32_t frequency = engine.frequency();
    if (seconds.getSecondList(state.pageSecondIndex) * frequency > kMaxPageSamples)
        state.pageSecondIndex = seconds.maxSecondIndex(state.pageSecondIndex);
    // Reads the combo anew at each call, because setSecondValue below can change the selection.
    const auto selected = [&] { return seconds.getSecondList(form_.tools().tool(QStringLiteral("ID_Second")).index()); };
    double page = secondi != 0 ? secondi : selected();
    engine.setSamplesForPage(static_cast<std::int32_t>(frequency * page));
    if (engine.samplesForPage() > kMaxPageSamples) {
        seconds.setSecondValue(static_cast<double>(kMaxPageSamples) / frequency);
        // The page follows the list entry now selected, not the computed limit, so the samples
        // agree with what the toolbar shows.
        page = selected();
        engine.setSamplesForPage(static_cast<std::int32_t>(page * frequency));
    }
    return page;
}

// Expects a plotter without traces, because i is used as the index of the trace just added.
void TraceSetup::addTraces(std::int16_t count)
{
    plotter::PlotterCore& plotter = form_.plotter();
    WindowEnginePort& engine = form_.engine();
    const shell::DeviceConfig& config = form_.deviceConfig();
    for (std::int16_t i = 0; i < count; ++i) {
        plotter.AddTrace(engine.samplesForPage());
        // read2Plot maps the trace's position to its channel; the modulo keeps the kind inside the
        // colour tables.
        const auto kind = static_cast<std::size_t>(engine.read2Plot(i)) % shell::kChannelKinds;
        // Names sit at twice the kind, wrapped at kChannelKinds, while colours use the kind
        // itself.
        plotter.setTraceLabelText(i, config.channelNames[2 * kind % shell::kChannelKinds]);
        plotter.setTraceLabelColor(i, colorRef(config.block3.display.traceLabelColours[kind]));
        plotter.setTraceLabelFontBold(i, true);
        plotter.setTraceLabelOpacity(i, 1.0F);
        plotter.setTraceColor(i, colorRef(config.block2.display.traceColours[kind]));
        plotter.setTraceVisible(i, form_.isChannelToolPressed(static_cast<std::int16_t>(kind)));
    }
}

// Does nothing while any symmetric cursor exists, so cursors already there keep their settings.
// Otherwise it adds one hidden cursor per trace, in trace order, which makes the cursor's index
// valid as a trace index too.
void TraceSetup::initCursorBand()
{
    plotter::PlotterCore& plotter = form_.plotter();
    if (plotter.NumSymmetricCursors() != 0)
        return;
    const WindowState& state = form_.state();
    for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
        const std::int16_t c = plotter.AddCursorSymmetric(kXAxis);
        plotter.setCursorSymmetricColor(c, plotter.TraceColor(c));
        plotter.setCursorSymmetricDeltaMax(c, 1.0F);
        plotter.setCursorSymmetricDeltaMin(c, 0.0F);
        plotter.setCursorSymmetricMovable(c, true);
        plotter.setCursorSymmetricOpacity(c, kCursorOpacity);
        plotter.setCursorSymmetricVisible(c, false);
        // Restores the threshold last set or dragged; channels past the threshold arrays keep the
        // plotter's own delta.
        if (isThresholdChannel(c))
            plotter.setCursorSymmetricDelta(c, state.channelThresholdDelta[static_cast<std::size_t>(c)]);
        plotter.setCursorSymmetricOffset(c, plotter.TraceBaselinePosition(c));
    }
}

// Removing the cursors as well lets initCursorBand and setTriggerLine create theirs anew. The
// threshold deltas in the window state are not touched.
void TraceSetup::clearPlot()
{
    plotter::PlotterCore& plotter = form_.plotter();
    form_.frame().ProgressBarImport().hide();
    plotter.ClearSamples();
    plotter.DeleteBands();
    plotter.DeleteLabels();
    plotter.DeleteObjects();
    plotter.DeleteSimpleCursors();
    plotter.DeleteSymmetricCursors();
    plotter.DeleteTraces();
    plotter.setSubGridVisible(false);
    plotter.setGridVisible(false);
    plotter.Redraw();
    form_.banner().infoLabelIndex = -1;
}

// Applies the tool's state after a press; a hidden tool changes nothing.
void TraceSetup::setIDChannel(const QString& name, std::int32_t Button)
{
    const shell::Tool& tool = form_.tools().tool(name);
    if (!tool.isVisible())
        return;
    const bool shown = tool.isPressed();
    WindowState& state = form_.state();
    // Counts by one without comparing to the earlier state, so call this once per change of the
    // tool.
    state.channelsView += shown ? 1 : -1;
    // Button is a channel number; plot2Read turns it into the trace's position on the plotter.
    form_.plotter().setTraceVisible(static_cast<std::int16_t>(form_.engine().plot2Read(Button)), shown);
    shell::DeviceConfigBlock3& view = form_.deviceConfig().block3;
    const auto mask = static_cast<std::uint32_t>(view.channelMask);
    // Masking with 31 keeps the shift below the width of the type, beyond which it is undefined.
    // Button 5 gives 0x20, which is set when shown and cleared when hidden.
    const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(Button) & 31u);
    view.channelMask = static_cast<std::int32_t>(shown ? (mask | bit) : (mask & ~bit));
}

// Recolours the existing traces in place, so samples, gains and cursors stay; one redraw at the
// end covers all the changes.
void TraceSetup::applyColorPlot()
{
    plotter::PlotterCore& plotter = form_.plotter();
    const shell::DeviceConfig& config = form_.deviceConfig();
    for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
        const auto kind = static_cast<std::size_t>(form_.engine().read2Plot(i)) % shell::kChannelKinds;
        plotter.setTraceLabelColor(i, colorRef(config.block3.display.traceLabelColours[kind]));
        plotter.setTraceColor(i, colorRef(config.block2.display.traceColours[kind]));
    }
    plotter.setBackColor(colorRef(config.block2.display.backgroundColour));
    plotter.Redraw();
}

void TraceSetup::setThresholdVisible(std::int16_t channel, std::int16_t en)
{
    if (!isThresholdChannel(channel))
        return;
    form_.state().channelThresholdVisible[static_cast<std::size_t>(channel)] = en;
    plotter::PlotterCore& plotter = form_.plotter();
    if (channel < plotter.NumTraces() && channel < plotter.NumSymmetricCursors())
        plotter.setCursorSymmetricVisible(channel, plotter.TraceVisible(channel));
}

void TraceSetup::setThresholdDelta(std::int16_t channel, float delta)
{
    if (!isThresholdChannel(channel))
        return;
    // Stored even when no cursor exists yet; initCursorBand applies it on creation.
    form_.state().channelThresholdDelta[static_cast<std::size_t>(channel)] = delta;
    plotter::PlotterCore& plotter = form_.plotter();
    if (channel < plotter.NumSymmetricCursors())
        plotter.setCursorSymmetricDelta(channel, delta);
}

void TraceSetup::setFS(std::span<const float> arrayFS)
{
    // Copies the values, so the caller's array need not outlive the call. A shorter array is
    // allowed: the threshold read-out takes 0 for a missing channel.
    fullScaleArray_.assign(arrayFS.begin(), arrayFS.end());
}

}  // namespace devicewindow
