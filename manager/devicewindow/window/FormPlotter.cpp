/*
 * Builds the device window inside a hidden MDI sub-window, wires the engine, timers, toolbars and
 * plot to the parts that handle them, and controls how the window is shown, placed and closed.
 * Signals enter through connectEvents and go on to a part, directly or through a forwarding
 * member. The configuration is looked up at each use, so it follows the slot held in the window
 * state. Closing passes through closeEvent, which can refuse it. A place given to a hidden window
 * that is not in its normal state waits for showWindow.
 */
#include "manager/devicewindow/window/FormPlotter.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/toolbars/QuietPress.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/devicewindow/window/WindowInputFilter.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/windows/Twips.h"
#include "plotter/core/PlotterCore.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QToolButton>

#include <utility>

namespace devicewindow {

namespace {

constexpr std::int16_t kMinimised = 1;
constexpr std::int16_t kMaximised = 2;

}  // namespace

// The members are built in the header's declaration order, not in the order of this list. The
// sub-window exists only from the body on, so the callbacks given to the parts look it up when
// they run, and some test it for null first.
FormPlotter::FormPlotter(QMdiArea& area, DeviceWindowContext context)
    : context_(std::move(context)),
      engine_(context_.makeEngine()),
      toolbars_(*this),
      surface_(new SplitSurface(this)),
      frame_(*surface_),
      timers_(context_.timing, context_.timerHost, [this] { TimerTimeOutEvents_Timer(); }),
      alarms_(alarmLinks()),
      pageSink_(frame_.plotter(), markers_),
      pages_(*engine_, pageSink_, context_.log,
          {[this] { return subWindow_ && !subWindow_->isHidden(); }, [this] { return state_.windowKey; }})
{
    setWindowTitle(QStringLiteral("Plot Traces"));
    setCentralWidget(surface_);
    // Must come before formLoad, because deviceConfig() hands out this object as long as the state
    // names no valid slot.
    context_.deviceConfigs.setDeviceConfigDefaults(unboundConfig_);
    subWindow_ = area.addSubWindow(this);
    // Qt sets this attribute on a sub-window that addSubWindow creates. Clearing it makes a close
    // hide the window, so the same object can be bound again.
    subWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    subWindow_->setWindowTitle(windowTitle());
    subWindow_->hide();
    // Needs the sub-window, which the input filter is attached to, and comes before formLoad so
    // that signals raised during loading already have their receivers.
    connectEvents(area);
    lifecycle_.formLoad();
}

FormPlotter::~FormPlotter()
{
    if (subWindow_) {
        // This widget is a child of the sub-window. Without detaching it first, deleting the
        // sub-window would delete this object a second time. If the area has already destroyed the
        // sub-window, the pointer is null and the block is skipped.
        setParent(nullptr);
        delete subWindow_.data();
    }
}

void FormPlotter::connectEvents(QMdiArea& area)
{
    connect(&area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // The area also signals null when no child is active, and signals the activation of its
        // other children; neither may activate this window.
        if (window && window == subWindow_)
            lifecycle_.activate();
    });
    connect(engine_.get(), &WindowEnginePort::traceReady, this, &FormPlotter::traceReady);
    connect(engine_.get(), &WindowEnginePort::statusChange, this, &FormPlotter::statusChange);
    connect(engine_.get(), &WindowEnginePort::infoError, this, &FormPlotter::infoError);
    connect(engine_.get(), &WindowEnginePort::message, this, &FormPlotter::message);
    connect(engine_.get(), &WindowEnginePort::log, this, &FormPlotter::log);
    connect(engine_.get(), &WindowEnginePort::debugEvent, this, &FormPlotter::debug);
    connect(engine_.get(), &WindowEnginePort::durationLoop, this, &FormPlotter::durationLoop);
    connect(engine_.get(), &WindowEnginePort::exportFileStatus, this, &FormPlotter::exportFileStatus);
    connect(engine_.get(), &WindowEnginePort::importFileStatus, this, &FormPlotter::importFileStatus);
    connect(engine_.get(), &WindowEnginePort::synchronizeFileStatus, this, &FormPlotter::synchronizeFileStatus);
    connect(engine_.get(), &WindowEnginePort::plotFileStatus, this, &FormPlotter::plotFileStatus);
    connect(engine_.get(), &WindowEnginePort::sendMailReady, this, &FormPlotter::sendMailReady);
    connect(engine_.get(), &WindowEnginePort::alarmReady, this,
        [this](qint32 index, qint16 modulo, qint16 channel, double start, double leng, double total, double peak) {
            alarms_.alarmReady(index, modulo, channel, start, leng, total, peak);
        });
    // The handlers are given by position: press, move, release of the split line, then a resize of
    // the surface.
    surface_->setHandlers({[this] { sizing_.splitLineDown(); },
        [this](int y, bool leftHeld) { sizing_.splitLineMove(y, leftHeld); }, [this] { sizing_.splitLineUp(); },
        [this] { layout_.resize(); }});
    showFullScreenToolOnReturnButton();
    connect(&frame_.CommandNormalSize(), &QToolButton::clicked, this, [this] { CommandNormalSize_Click(); });
    connect(&timers_.TimerSeconds, &QTimer::timeout, this, &FormPlotter::TimerSeconds_Timer);
    connect(&timers_.TimerInfoLabel, &QTimer::timeout, this, [this] { banner_.timerInfoLabelTick(); });
    connect(&toolbars_.set(), &shell::ToolSet::toolClicked, this, &FormPlotter::onToolClick);
    connect(&toolbars_.set(), &shell::ToolSet::comboChanged, this, [this](const QString& key) { onComboChange(key); });
    connect(&toolbars_.set(), &shell::ToolSet::textChanged, this, [this](const QString& key) { onEditChange(key); });
    connect(&toolbars_.set(), &shell::ToolSet::editEnded, this, &FormPlotter::onEditEnd);
    connect(&timers_.TimerTimeOutKeyPress, &QTimer::timeout, this, [this] { TimerTimeOutKeyPress_Timer(); });
    inputFilter_ = new WindowInputFilter(*subWindow_, *this, toolbars_.set(),
        {[this](std::int16_t KeyAscii) { keyPress(KeyAscii); },
            [this] {
                if (state_.enableKeys)
                    surface_->unsetCursor();
            }},
        *this);
    paging_.connectScrollBar();
    connect(&plotter(), &plotter::PlotterCore::CursorMarker, this,
        [this](std::int16_t index, float offset) { markers_.cursorMarker(index, offset); });
    readouts_.connectEvents();
}

// The way back from full screen is the full-screen tool itself, which full screen hides.
void FormPlotter::showFullScreenToolOnReturnButton()
{
    // Icon and tooltip are copied once, while the events are connected, so a later change to the
    // tool does not reach the button.
    const QAction& tool = toolbars_.set().tool(QStringLiteral("ID_FullScreen")).action();
    QToolButton& button = frame_.CommandNormalSize();
    button.setIcon(tool.icon());
    button.setToolTip(tool.toolTip());
}

AlarmPaneLinks FormPlotter::alarmLinks()
{
    // Called while alarms_ is being initialised. The alarm frame and the timer are fetched at
    // once, so layout_ and timers_ must already be built; the lambdas are evaluated only when the
    // pane calls them.
    return {state_, *engine_, context_, [this]() -> shell::DeviceConfig& { return deviceConfig(); }, layout_.FrameAlarm(), timers_.TimerInfoAlarm,
        [this](const QString& text, std::int32_t colour, std::int32_t seconds) { setInfoLabel(text, colour, seconds); },
        [this](const QString& text) { addLogLine(text); }, [this] { return geometryTwips().width; },
        [this](int width) {
            // Rounds up, so the window never comes out narrower than asked. At 15 twips to a
            // pixel, 100 twips give (100 + 14) / 15 = 7 pixels, where plain division would give 6.
            subWindow_->resize((width + shell::kTwipsPerPixel - 1) / shell::kTwipsPerPixel, subWindow_->height());
        },
        [this] { return subWindow_ && subWindow_->isMinimized(); }, [this] { return !subWindow_ || subWindow_->isHidden(); },
        [this](double start, double leng, double absoluteTime) { plotTraceFrame(start, leng, absoluteTime); },
        [this] { paging_.showLivePages(); }};
}

void FormPlotter::TimerSeconds_Timer()
{
    alarms_.showClockCaption();
    banner_.timerSecondsTick();
    alarms_.followCurrentTime();
}

shell::DeviceConfig& FormPlotter::deviceConfig()
{
    // With four slots, indexes 0 to 3 select a slot, while -1 or 4 falls back to the unbound
    // defaults. The slot is chosen afresh at each call, so a reference kept across a new binding
    // would still point at the old one.
    const int slot = state_.indexDeviceConfig;
    shell::DeviceConfigStore& store = context_.deviceConfigs;
    return slot >= 0 && slot < store.slotCount() ? store.slot(slot) : unboundConfig_;
}

void FormPlotter::addLogLine(const QString& text) const
{
    context_.log.addLogLine(WindowIdentity::logLine(state_.windowKey, text));
}

void FormPlotter::setPressedQuietly(const QString& key, bool pressed)
{
    pressQuietly(toolbars_.set(), state_.enableKeys, key, pressed);
}

std::function<shell::DeviceConfig&()> FormPlotter::boundConfig()
{
    return [this]() -> shell::DeviceConfig& { return deviceConfig(); };
}

std::int32_t FormPlotter::infoColour()
{
    return deviceConfig().block2.display.infoColour;
}

std::int32_t FormPlotter::errorColour()
{
    return deviceConfig().block3.display.errorColour;
}

std::int32_t FormPlotter::openDevice(std::int16_t indexPlot, const QString& serial, QString& path)
{
    return binding_.openDevice(indexPlot, serial, path);
}

QString FormPlotter::getAlias() const
{
    return engine_->alias();
}

bool FormPlotter::engineReadyToExit() const
{
    return engine_->readyToExit();
}

bool FormPlotter::engineReadyToClose() const
{
    return engine_->readyToClose();
}

bool FormPlotter::unload(int mode)
{
    // closeEvent reads the mode while close() runs, so it is set just before and put back just
    // after. Otherwise a later click on the close button would count as a close by the program.
    unloadMode_ = mode;
    subWindow_->close();
    unloadMode_ = shell::WindowOpener::kClosedByOperator;
    return !lifecycle_.closing();
}

void FormPlotter::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layout_.fitToolBarRowsToWindow();
}

void FormPlotter::closeEvent(QCloseEvent* event)
{
    // A true answer means the close is refused. The sub-window closes its inner widget first and
    // stays open when that widget ignores the event.
    if (lifecycle_.queryUnload(unloadMode_))
        event->ignore();
    else
        event->accept();
}

// A window comes up maximised over a maximised window, as the area shows a window opened there.
// The area would restore every other maximised child as the window comes forward, a hidden one
// too, which shows it again: the shown ones are restored here first, so the area restores none.
void FormPlotter::showWindow()
{
    // Collected before anything is shown or restored, since the steps below change which windows
    // are maximised.
    const QList<QMdiSubWindow*> maximised = maximisedWindowsInFront();
    const bool takesMaximised = !maximised.isEmpty() && handsMaximisedOn();
    if (takesMaximised) {
        for (QMdiSubWindow* other : maximised)
            other->showNormal();
    }
    show();
    // Taking the place also clears it, so it is applied by one showing only.
    if (const std::optional<QRect> place = std::exchange(placeWhenShown_, std::nullopt)) {
        // A window that is itself maximised and comes up over a maximised one keeps that state,
        // and the stored place is dropped. In the other cases the place wins and the window
        // becomes normal.
        if (!subWindow_->isMaximized() || maximised.isEmpty()) {
            subWindow_->showNormal();
            subWindow_->setGeometry(*place);
        }
    } else if (subWindow_->isMinimized()) {
        subWindow_->showNormal();
    }
    subWindow_->show();
    // Takes over the maximised state given up by the windows restored above, unless this window
    // already has it.
    if (takesMaximised && !subWindow_->isMaximized())
        subWindow_->showMaximized();
}

// Any other shown child that is maximised: while the main window is not active the area has no
// active child, so the active one cannot tell.
QList<QMdiSubWindow*> FormPlotter::maximisedWindowsInFront() const
{
    QList<QMdiSubWindow*> found;
    if (const QMdiArea* area = subWindow_->mdiArea()) {
        for (QMdiSubWindow* child : area->subWindowList()) {
            if (child != subWindow_ && child->isVisible() && child->isMaximized())
                found.append(child);
        }
    }
    return found;
}

// The main window keeps the area from handing the state on while a window that holds its own
// size has the focus.
bool FormPlotter::handsMaximisedOn() const
{
    const QMdiArea* area = subWindow_->mdiArea();
    return area && !area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
}

void FormPlotter::hideWindow()
{
    subWindow_->hide();
}

shell::FormGeometry FormPlotter::geometryTwips() const
{
    const QRect place = subWindow_->geometry();
    // Qt can hold the minimised and maximised states together, so the order of the tests matters:
    // a minimised window reports 1 even if it would return to maximised.
    const std::int16_t state = subWindow_->isMinimized() ? kMinimised : subWindow_->isMaximized() ? kMaximised : 0;
    return shell::FormGeometry{1, shell::pixelsToTwips(place.top()), shell::pixelsToTwips(place.left()),
        shell::pixelsToTwips(place.height()), shell::pixelsToTwips(place.width()), state};
}

void FormPlotter::setBoundsQuietly(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width)
{
    state_.resizable = false;
    // QRect takes left, top, width, height, while the parameters run top, left, height, width. At
    // 15 twips to a pixel, top 300 and left 150 become y 20 and x 10.
    const QRect place(shell::twipsToPixels(left), shell::twipsToPixels(top), shell::twipsToPixels(width),
        shell::twipsToPixels(height));
    const bool normal = !subWindow_->isMinimized() && !subWindow_->isMaximized();
    // Restoring a hidden window shows it, halfway through its binding, and takes the maximised
    // state from the window in front.
    if (subWindow_->isHidden() && !normal) {
        // A later call made before the window is shown replaces this place, so the last one given
        // counts.
        placeWhenShown_ = place;
        return;
    }
    if (!normal)
        subWindow_->showNormal();
    subWindow_->setGeometry(place);
}

}  // namespace devicewindow
