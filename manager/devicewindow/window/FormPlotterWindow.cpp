/*
 * Turns each call of the shell's window interface into a call on one form or on a part of it, such
 * as its engine, tools, timers, plotter or alarms. Much of it is plain forwarding, so the
 * behaviour and the state live in the form. The methods that add something guard against an
 * unknown tool key, convert a value, store a changed trace folder or manage the status connection.
 * The constructor must receive a real form, because it reaches into the form's engine at once and
 * every later call goes through the same pointer.
 */
#include "manager/devicewindow/window/FormPlotterWindow.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/alarms/AlarmTimeLine.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/settings/IniSettings.h"
#include "plotter/core/PlotterCore.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace devicewindow {

// The parameter is empty once it has been moved from, so the failure watch takes its engine from
// form_. That works only because form_ is declared before saveFailures_ and is therefore
// initialised first.
FormPlotterWindow::FormPlotterWindow(std::unique_ptr<FormPlotter> form) : form_(std::move(form)), saveFailures_(form_->engine())
{
}

// Defaulted here rather than in the header because destroying the unique_ptr needs the full
// FormPlotter type, which the header only declares.
FormPlotterWindow::~FormPlotterWindow() = default;

shell::DeviceWindowMembers& FormPlotterWindow::members()
{
    return form_->state();
}

shell::ShellEnginePort& FormPlotterWindow::control()
{
    // This is the same engine object that the status watch connects to and that the save-failure
    // watch was built on.
    return form_->engine();
}

QMdiSubWindow& FormPlotterWindow::subWindow()
{
    return form_->subWindow();
}

QString FormPlotterWindow::getSerialNumber() const
{
    return form_->getSerialNumber();
}

QString FormPlotterWindow::getAlias() const
{
    return form_->getAlias();
}

QString FormPlotterWindow::getLastImage() const
{
    return form_->getLastImage();
}

void FormPlotterWindow::Snapshot()
{
    form_->Snapshot();
}

bool FormPlotterWindow::isToolPressed(const QString& key) const
{
    // The has test must come first: for an unknown key the && stops there, the answer is false and
    // tool(key) is not called.
    return form_->tools().has(key) && form_->tools().tool(key).isPressed();
}

bool FormPlotterWindow::isToolEnabled(const QString& key) const
{
    return form_->tools().has(key) && form_->tools().tool(key).isEnabled();
}

void FormPlotterWindow::setToolPressed(const QString& key, bool pressed, bool asClick)
{
    // A key that this window's tool set lacks is ignored without notice, so the shell can send one
    // key to windows with different tools.
    if (!form_->tools().has(key))
        return;
    if (asClick)
        form_->tools().setPressed(key, pressed, true);
    else
        form_->setPressedQuietly(key, pressed);
}

void FormPlotterWindow::setToolEnabled(const QString& key, bool enabled)
{
    if (form_->tools().has(key))
        form_->tools().tool(key).setEnabled(enabled);
}

void FormPlotterWindow::stopTimers()
{
    // TimerTimeOutEvents is left alone here; it has its own stop method, stopTimerTimeOutEvents.
    form_->timers().TimerSeconds.stop();
    form_->timers().TimerInfoLabel.stop();
}

void FormPlotterWindow::showWindow()
{
    form_->showWindow();
}

void FormPlotterWindow::hideWindow()
{
    form_->hideWindow();
}

void FormPlotterWindow::restoreWindow()
{
    // showNormal brings the sub-window back from the minimised as well as the maximised state.
    form_->subWindow().showNormal();
}

void FormPlotterWindow::focusWindow()
{
    // mdiArea() is null while the sub-window belongs to no area; there is then nothing to activate
    // and the call does nothing.
    if (QMdiArea* area = form_->subWindow().mdiArea())
        area->setActiveSubWindow(&form_->subWindow());
}

void FormPlotterWindow::redraw()
{
    // The plotter redraws first, so that the form's update comes after the new picture.
    form_->plotter().Redraw();
    form_->update();
}

shell::FormGeometry FormPlotterWindow::geometryTwips() const
{
    return form_->geometryTwips();
}

std::int32_t FormPlotterWindow::openDevice(std::int16_t indexPlot, const QString& serial, const QString& dataFolder)
{
    // The form gets a modifiable copy, because it may replace the folder while opening the device.
    // A difference afterwards means it did: an empty dataFolder that comes back filled is written
    // to the trace-folder setting, while a folder that comes back unchanged leaves the setting as
    // it was. The setting is written whatever result says.
    QString path = dataFolder;
    const std::int32_t result = form_->openDevice(indexPlot, serial, path);
    if (path != dataFolder)
        form_->context().settings.tracePath.folder = path;
    return result;
}

std::int32_t FormPlotterWindow::openFile(std::int16_t indexPlot, const QString& path)
{
    return form_->openFile(indexPlot, path);
}

void FormPlotterWindow::setInfoLabel(const QString& text, std::int32_t colour, std::int32_t seconds)
{
    form_->setInfoLabel(text, colour, seconds);
}

bool FormPlotterWindow::startAlarms()
{
    return form_->alarms().startAlarms();
}

void FormPlotterWindow::handOverMailSettings()
{
    form_->instrumentBinding().handOverMailSettings();
}

bool FormPlotterWindow::unload()
{
    // The reason passed tells the form that the program asked for the unload. The form's answer is
    // handed back, so a caller must check it before treating the window as gone.
    return form_->unload(shell::WindowOpener::kUnloadByCode);
}

bool FormPlotterWindow::unloading() const
{
    return form_->closing();
}

bool& FormPlotterWindow::enableKeys()
{
    // A reference into the form's state, not a copy: the shell changes the flag by assigning to
    // it, and must not keep the reference beyond the life of the form.
    return form_->state().enableKeys;
}

shell::ToolSet& FormPlotterWindow::tools()
{
    return form_->tools();
}

shell::DeviceConfig& FormPlotterWindow::deviceConfig()
{
    return form_->deviceConfig();
}

std::int32_t FormPlotterWindow::infoColour()
{
    return form_->infoColour();
}

void FormPlotterWindow::startTimerSecond()
{
    form_->startTimerSecond();
}

void FormPlotterWindow::waitForRecording()
{
    // The colour is signed in this interface and unsigned in the banner's. The cast keeps the bit
    // pattern, so -1 would arrive as 4294967295.
    form_->banner().waitForRecording(static_cast<std::uint32_t>(form_->infoColour()));
}

void FormPlotterWindow::checkAndSendChannels()
{
    form_->checkAndSendChannels();
}

void FormPlotterWindow::setToolBarHidden(bool hidden)
{
    form_->setToolBarHidden(hidden);
}

void FormPlotterWindow::setIDChannel(const QString& key, std::int32_t channel)
{
    form_->setIDChannel(key, channel);
}

void FormPlotterWindow::fullScreen(bool full)
{
    form_->fullScreen(full);
}

void FormPlotterWindow::setUpDown(const QString& key, std::int32_t step)
{
    form_->setUpDown(key, step);
}

void FormPlotterWindow::setIDSecond(std::int32_t index)
{
    form_->setIDSecond(index);
}

void FormPlotterWindow::setIDGainViewVel(std::int32_t index)
{
    form_->setIDGainViewVel(index);
}

void FormPlotterWindow::setIDGainViewAcc(std::int32_t index)
{
    form_->setIDGainViewAcc(index);
}

void FormPlotterWindow::setIDGrid(std::int32_t index)
{
    form_->setIDGrid(index);
}

void FormPlotterWindow::setRotate(bool vertical)
{
    form_->setRotate(vertical);
}

void FormPlotterWindow::setMovingTraces(bool panning)
{
    form_->setMovingTraces(panning);
}

void FormPlotterWindow::setHorizontal(float position)
{
    form_->setHorizontal(position);
}

void FormPlotterWindow::setGridShow(bool grid, bool subGrid)
{
    form_->setGridShow(grid, subGrid);
}

void FormPlotterWindow::backView()
{
    form_->backView();
}

void FormPlotterWindow::nextView()
{
    form_->nextView();
}

void FormPlotterWindow::setDuration(std::int32_t seconds)
{
    form_->setDuration(seconds);
}

// The fleet's "Now": every window's live traces and its page of the current time.
void FormPlotterWindow::presentTime()
{
    form_->alarms().showPresent();
}

std::int32_t FormPlotterWindow::setIDDuration(bool apply)
{
    return form_->setIDDuration(apply);
}

void FormPlotterWindow::setThresholdVisible(std::int16_t channel, bool visible)
{
    // The form takes a number here instead of a bool: true is sent as -1 and false as 0, so code
    // on the far side must not compare with 1.
    form_->setThresholdVisible(channel, visible ? -1 : 0);
}

void FormPlotterWindow::setEnabledWindowAlarm(bool on)
{
    form_->setEnabledWindowAlarm(on);
}

void FormPlotterWindow::setLineHorizontalValue(float value)
{
    form_->setLineHorizontalValue(value);
}

void FormPlotterWindow::setAlias(const QString& alias)
{
    form_->setAlias(alias);
}

void FormPlotterWindow::setSite(const QString& site)
{
    form_->setSite(site);
}

void FormPlotterWindow::setCaption(const QString& caption)
{
    // Changes the title of the sub-window alone; alias and site have setters of their own.
    form_->subWindow().setWindowTitle(caption);
}

void FormPlotterWindow::clearSamples()
{
    form_->plotter().ClearSamples();
}

bool FormPlotterWindow::isPanning()
{
    return form_->plotter().Panning();
}

void FormPlotterWindow::setTraces(std::int16_t traces, double seconds, float gainView)
{
    form_->setTraces(traces, seconds, gainView);
}

void FormPlotterWindow::applyColorPlot()
{
    form_->applyColorPlot();
}

void FormPlotterWindow::timerLabelVisible(bool visible)
{
    form_->timerLabelVisible(visible);
}

void FormPlotterWindow::stopTimerSeconds()
{
    // Unlike stopTimers, this leaves TimerInfoLabel running.
    form_->timers().TimerSeconds.stop();
}

void FormPlotterWindow::setAlarmCounters(std::int32_t channel, const QString& text)
{
    // Both labels of the row get the same text, so part and total read alike until one of them is
    // next written.
    const AlarmLegend::Row& row = form_->alarms().legend().row(channel);
    row.part->setText(text);
    row.total->setText(text);
}

void FormPlotterWindow::unloadAllAlarms()
{
    form_->alarms().unloadAllAlarms();
}

void FormPlotterWindow::resetCurrentTimeLine()
{
    AlarmTimeLine& timeLine = form_->alarms().PictureAlarm();
    // Only the x values are reset; the height is kept. A line from (120, 5) to (120, 80) becomes
    // one from (0, 5) to (0, 80).
    const QLineF line = timeLine.currentTimeLine();
    timeLine.setCurrentTimeLine(QLineF(0, line.y1(), 0, line.y2()));
}

void FormPlotterWindow::setLegendCaption(const QString& caption)
{
    form_->alarms().legend().setCaption(caption);
}

void FormPlotterWindow::resizeAlarm()
{
    form_->alarms().resizeAlarm();
}

void FormPlotterWindow::plotTraceFrame(double start, double length, double absoluteTime)
{
    form_->plotTraceFrame(start, length, absoluteTime);
}

void FormPlotterWindow::setPathFile(const QString& folder)
{
    // The form works on a local copy. Whatever it does to the string is dropped at the end of this
    // call, and the trace-folder setting is not updated as it is in openDevice.
    QString path = folder;
    form_->setPathFile(path);
}

std::int32_t FormPlotterWindow::scaleHeight() const
{
    return form_->frame().scaleHeight();
}

void FormPlotterWindow::stopTimerTimeOutEvents()
{
    form_->timers().TimerTimeOutEvents.stop();
}

void FormPlotterWindow::watchStatusChange(std::function<void(std::int32_t statusLink)> watch)
{
    // The old connection goes first, so at most one watch is active and a status change is never
    // reported twice. Disconnecting a handle that was never connected is harmless, which covers
    // the first call. An empty function just ends the watching.
    QObject::disconnect(statusWatch_);
    if (watch) {
        // The lambda owns the watch and drops the signal's second argument. No receiver object is
        // given, so the connection lasts until the next call here or the end of the engine;
        // whatever the watch refers to must live that long.
        statusWatch_ = QObject::connect(&form_->engine(), &WindowEnginePort::statusChange,
            [watch = std::move(watch)](qint32 statusLink, qint32) { watch(statusLink); });
    }
}

shell::DeviceWindowPort::SaveFailures FormPlotterWindow::saveFailures() const
{
    // Answered from the watch made in the constructor, so it covers this window's engine from that
    // moment on.
    return saveFailures_.seen();
}

void FormPlotterWindow::watchPages(PageWatch watch)
{
    form_->watchPages(std::move(watch));
}

void FormPlotterWindow::setSecondValue(double seconds)
{
    form_->setSecondValue(seconds);
}

void FormPlotterWindow::setGainValue(float velocity, float acceleration)
{
    form_->setGainValue(velocity, acceleration);
}

std::int32_t FormPlotterWindow::channels()
{
    // Asked of the engine at each call; no copy is kept here that could go stale.
    return form_->engine().channels();
}

std::int32_t FormPlotterWindow::read2Plot(std::int32_t trace)
{
    return form_->engine().read2Plot(trace);
}

}  // namespace devicewindow
