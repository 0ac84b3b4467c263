/*
 * Plays a device window for tests, with a live MDI child and tool set but no device. Window-level
 * steps such as show, open and unload go to the shared calls_ list, where the lines of several
 * windows interleave; member calls go through record() to memberCalls. openDevice and openFile
 * meet in bind(), which fills members_, runs the test's hook and shows the window on success. Tool
 * notifications come back through handle(), which acts only while keys is on. calls_ is a
 * reference, so the list must outlive the window.
 */
#include "tests/manager/shell/fakes/windows/FakeDeviceWindow.h"

#include "manager/shell/windows/Twips.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace shelltest {

// widget_ is declared before subWindow_, so it exists when addSubWindow wraps it. Qt's parent
// chain then owns both, which is why the destructor deletes neither.
FakeDeviceWindow::FakeDeviceWindow(QMdiArea& area, int index, QStringList& calls)
    : index_(index), calls_(calls), widget_(new QWidget), subWindow_(area.addSubWindow(widget_))
{
    // Lets a test look the child up by name, such as "deviceWindow2" for index 2.
    subWindow_->setObjectName(QStringLiteral("deviceWindow%1").arg(index));
    subWindow_->resize(200, 150);
    subWindow_->hide();
    tools_ = std::make_unique<shell::ToolSet>(*widget_);
    // The lambda captures this without a context object, so the connection lasts as long as its
    // sender. tools_ belongs to this object and, as the last member, is destroyed first.
    QObject::connect(tools_.get(), &shell::ToolSet::toolClicked, [this](const QString& key) { handle(key); });
    // The new combo index is dropped; the handler learns only which tool changed.
    QObject::connect(tools_.get(), &shell::ToolSet::comboChanged, [this](const QString& key, int) { handle(key); });
}

void FakeDeviceWindow::handle(const QString& key)
{
    if (!keys) {
        ++handlerIgnored;
        return;
    }
    ++handlerActed;
    if (onHandlerActed)
        onHandlerActed(key);
}

void FakeDeviceWindow::record(const QString& name, const QVariant& value)
{
    // An invalid QVariant means no arguments. For window 2, presentTime gives "presentTime(2)" and
    // setDuration with 10 gives "setDuration(2,10)", or "setDuration(2,10) keysOff" while keys is
    // off. A bool passed directly reads true or false, while callers that convert it to int get 1
    // or 0.
    const QString arguments = value.isValid() ? QStringLiteral(",") + value.toString() : QString();
    const QString keysOff = keys ? QString() : QStringLiteral(" keysOff");
    memberCalls.append(QStringLiteral("%1(%2%3)%4").arg(name).arg(index_).arg(arguments, keysOff));
}

void FakeDeviceWindow::setIDChannel(const QString& key, std::int32_t channel)
{
    record(QStringLiteral("setIDChannel"), QStringLiteral("%1,%2").arg(key).arg(channel));
}

void FakeDeviceWindow::setGridShow(bool grid, bool subGrid)
{
    record(QStringLiteral("setGridShow"), QStringLiteral("%1,%2").arg(grid).arg(subGrid));
}

void FakeDeviceWindow::setUpDown(const QString& key, std::int32_t step)
{
    record(QStringLiteral("setUpDown"), QStringLiteral("%1,%2").arg(key).arg(step));
    const shell::Tool& combo = tools_->tool(key);
    const int index = combo.index() + step;
    // A step past either end leaves the combo alone, though the call is logged: with 4 entries and
    // index 3, a step of 1 gives 4 and nothing is set.
    if (index >= 0 && index < combo.entries().size())
        tools_->setComboIndex(key, index);
}

std::int32_t FakeDeviceWindow::setIDDuration(bool apply)
{
    record(QStringLiteral("setIDDuration"), apply);
    // The answer is durationSeconds whether or not apply is set; the flag only shows in the log.
    return durationSeconds;
}

void FakeDeviceWindow::setThresholdVisible(std::int16_t channel, bool visible)
{
    record(QStringLiteral("setThresholdVisible"), QStringLiteral("%1,%2").arg(channel).arg(int{visible}));
}

// As the window's pane does: off puts the split line at the bottom, and a line is moved only
// while the pane is on.
void FakeDeviceWindow::setEnabledWindowAlarm(bool on)
{
    record(QStringLiteral("setEnabledWindowAlarm"), on);
    // Switching the pane on again doesn't bring the former line back; it stays at 1.0 until
    // setLineHorizontalValue moves it.
    if (!on)
        members_.lineHorizontalValue = 1.0F;
    members_.enabledWindowAlarm = on;
}

void FakeDeviceWindow::setLineHorizontalValue(float value)
{
    record(QStringLiteral("setLineHorizontalValue"), value);
    // A value sent while the pane is off is logged but dropped, so callers must enable the pane
    // first.
    if (members_.enabledWindowAlarm)
        members_.lineHorizontalValue = value;
}

void FakeDeviceWindow::plotTraceFrame(double start, double length, double absoluteTime)
{
    record(QStringLiteral("plotTraceFrame"), QStringLiteral("%1,%2,%3").arg(start).arg(length).arg(absoluteTime));
}

void FakeDeviceWindow::setInfoLabel(const QString& text, std::int32_t colour, std::int32_t seconds)
{
    // Bypasses record(), so a banner line carries neither the window index nor the keysOff mark.
    banners.append(QStringLiteral("%1|%2|%3").arg(text).arg(colour).arg(seconds));
}

bool FakeDeviceWindow::startAlarms()
{
    record(QStringLiteral("startAlarms"));
    return false;
}

FakeDeviceWindow::~FakeDeviceWindow() = default;

void FakeDeviceWindow::setToolPressed(const QString& key, bool pressed, bool asClick)
{
    // This set is what isToolPressed reads, so it is updated for silent changes and clicks alike.
    if (pressed)
        pressedTools.insert(key);
    else
        pressedTools.remove(key);
    // A silent change ends here and reaches neither memberCalls nor tools_.
    if (!asClick)
        return;
    record(QStringLiteral("click"), QStringLiteral("%1,%2").arg(key).arg(int{pressed}));
    // The tool model is told only of keys it has; other keys still count in pressedTools and in
    // the log.
    if (tools_->has(key))
        tools_->setPressed(key, pressed, true);
}

void FakeDeviceWindow::setToolEnabled(const QString& key, bool enabled)
{
    // Only disabled keys are stored, so a key that was never mentioned counts as enabled.
    if (enabled)
        disabledTools.remove(key);
    else
        disabledTools.insert(key);
}

void FakeDeviceWindow::showWindow()
{
    calls_.append(QStringLiteral("show(%1)").arg(index_));
    subWindow_->show();
}

void FakeDeviceWindow::hideWindow()
{
    calls_.append(QStringLiteral("hide(%1)").arg(index_));
    subWindow_->hide();
}

void FakeDeviceWindow::restoreWindow()
{
    calls_.append(QStringLiteral("restore(%1)").arg(index_));
    // showNormal ends a minimized or maximized state and also makes a hidden child visible.
    subWindow_->showNormal();
}

void FakeDeviceWindow::focusWindow()
{
    calls_.append(QStringLiteral("focus(%1)").arg(index_));
    subWindow_->mdiArea()->setActiveSubWindow(subWindow_);
}

shell::FormGeometry FakeDeviceWindow::geometryTwips() const
{
    // The position is relative to the MDI area and not to the screen.
    const QRect place = subWindow_->geometry();
    // State is 1 for minimized, 2 for maximized and 0 otherwise. The four measures below go in as
    // top, left, height, width; they share one type, so a swap would still compile.
    const std::int16_t state = subWindow_->isMinimized() ? 1 : subWindow_->isMaximized() ? 2 : 0;
    return {1, shell::pixelsToTwips(place.top()), shell::pixelsToTwips(place.left()), shell::pixelsToTwips(place.height()),
        shell::pixelsToTwips(place.width()), state};
}

std::int32_t FakeDeviceWindow::openDevice(std::int16_t indexPlot, const QString& serialNumber, const QString& dataFolder)
{
    calls_.append(QStringLiteral("openDevice(%1, %2, %3)").arg(indexPlot).arg(serialNumber, dataFolder));
    return bind(indexPlot, serialNumber, false);
}

std::int32_t FakeDeviceWindow::openFile(std::int16_t indexPlot, const QString& path)
{
    calls_.append(QStringLiteral("openFile(%1, %2)").arg(indexPlot).arg(path));
    // A file has no serial number, so the plot index serves as the key: index 3 makes
    // getSerialNumber() return "3".
    return bind(indexPlot, QString::number(indexPlot), true);
}

// As a binding does: the window takes its index and key before it waits, and shows once bound.
std::int32_t FakeDeviceWindow::bind(std::int16_t indexPlot, const QString& key, bool isFile)
{
    // Index, kind and key stay set even when the binding then fails; nothing is rolled back.
    members_.indexPlot = indexPlot;
    members_.isFile = isFile;
    serial = key;
    if (duringOpen)
        duringOpen();
    // openResult is read after the hook, so duringOpen can still decide the outcome. On success
    // the "show" line follows the "open" line in calls_.
    if (openResult == 0)
        showWindow();
    return openResult;
}

void FakeDeviceWindow::setAlias(const QString& text)
{
    record(QStringLiteral("setAlias"), text);
    alias = text;
}

void FakeDeviceWindow::setSite(const QString& text)
{
    record(QStringLiteral("setSite"), text);
    site = text;
}

void FakeDeviceWindow::setCaption(const QString& text)
{
    caption = text;
    subWindow_->setWindowTitle(text);
}

void FakeDeviceWindow::setTraces(std::int16_t traces, double seconds, float gainView)
{
    record(QStringLiteral("setTraces"), QStringLiteral("%1,%2,%3").arg(traces).arg(seconds).arg(gainView));
}

void FakeDeviceWindow::stopTimerSeconds()
{
    record(QStringLiteral("stopTimerSeconds"));
    timerSecondsRunning = false;
}

void FakeDeviceWindow::setAlarmCounters(std::int32_t channel, const QString& text)
{
    // at() throws std::out_of_range for a channel outside 0 to 5; a negative one turns into a huge
    // index and throws as well.
    alarmCounters.at(static_cast<std::size_t>(channel)) = text;
}

void FakeDeviceWindow::setLegendCaption(const QString& text)
{
    legendCaption = text;
}

void FakeDeviceWindow::reportStatus(std::int32_t statusLink)
{
    // Does nothing until the shell has registered a watch.
    if (statusWatch)
        statusWatch(statusLink);
}

bool FakeDeviceWindow::unload()
{
    calls_.append(QStringLiteral("unload(%1)").arg(index_));
    // Only answers whether closing is allowed; the child is neither hidden nor deleted, even when
    // the answer is true.
    return readyToClose;
}

void FakeDeviceWindow::setGainValue(float velocity, float acceleration)
{
    record(QStringLiteral("setGainValue"), QStringLiteral("%1,%2").arg(velocity).arg(acceleration));
}

std::int32_t FakeDeviceWindow::read2Plot(std::int32_t trace)
{
    // With kinds holding 4 and 1, trace 0 gives 4 and trace 2 gives 2. A negative trace becomes a
    // huge index, falls outside kinds and comes back unchanged.
    const auto position = static_cast<std::size_t>(trace);
    return position < kinds.size() ? kinds[position] : trace;
}

}  // namespace shelltest
