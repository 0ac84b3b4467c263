/*
 * Ties together the parts of one device window and gives outside code a single object to call.
 * Engine signals, tool clicks and timer ticks pass through small forwarding members, and the parts
 * work on a shared state, engine and tool set. They reach each other through references taken at
 * construction or through the window's accessors, so the declaration order of the private members
 * decides what is usable while the window is being built. The sub-window is added only in the
 * constructor's body, so callbacks that need it look it up when they run.
 */
#pragma once

#include "manager/devicewindow/toolbars/AcquisitionLists.h"
#include "manager/devicewindow/alarms/AlarmPane.h"
#include "manager/devicewindow/toolbars/ChannelTools.h"
#include "manager/devicewindow/commands/ComboCommands.h"
#include "manager/devicewindow/toolbars/DeviceToolbars.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/commands/EditCommands.h"
#include "manager/devicewindow/events/EngineEvents.h"
#include "manager/devicewindow/binding/FileBinding.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/binding/InstrumentBinding.h"
#include "manager/devicewindow/commands/KeyStepping.h"
#include "manager/devicewindow/events/MailTrigger.h"
#include "manager/devicewindow/panes/PaneLayout.h"
#include "manager/devicewindow/pictures/WindowSnapshot.h"
#include "manager/devicewindow/events/PlotterPageSink.h"
#include "manager/devicewindow/panes/SecondsPerPage.h"
#include "manager/devicewindow/paging/StoredTracePaging.h"
#include "manager/devicewindow/panes/TimeMarkers.h"
#include "manager/devicewindow/commands/ToolCommands.h"
#include "manager/devicewindow/toolbars/ToolState.h"
#include "manager/devicewindow/panes/TraceGainsAndGrid.h"
#include "manager/devicewindow/panes/TraceReadouts.h"
#include "manager/devicewindow/events/TracePages.h"
#include "manager/devicewindow/panes/TraceSetup.h"
#include "manager/devicewindow/events/TransferEvents.h"
#include "manager/devicewindow/toolbars/ViewComboTools.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "manager/devicewindow/window/WindowIdentity.h"
#include "manager/devicewindow/window/WindowLifecycle.h"
#include "manager/devicewindow/window/WindowSizing.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/devicewindow/window/WindowTimers.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/windows/FormGeometry.h"
#include "manager/shell/windows/WindowOpener.h"
#include "manager/shell/tools/ToolSet.h"
#include "platform/messages/WindowHandle.h"

#include <QList>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <span>

class QMdiArea;

namespace devicewindow {

class WindowEnginePort;
class SplitSurface;
class WindowInputFilter;

// The device window: the MDI child in which the operator works with one instrument. It is
// made hidden and free at start-up, bound by openDevice, released when closed and destroyed
// only when the program ends. Its members are a thin facade over the parts it owns.
class FormPlotter final : public QMainWindow {
    Q_OBJECT

public:
    // Loads the form inside a new, hidden sub-window of area.
    FormPlotter(QMdiArea& area, DeviceWindowContext context);
    // Defined in the source file, because destroying the unique_ptr to the engine needs the
    // complete engine type, which is only declared here.
    ~FormPlotter() override;

    // The parts and what they share.
    WindowState& state() { return state_; }
    const WindowState& state() const { return state_; }
    const DeviceWindowContext& context() const { return context_; }
    // Const here covers the pointer and not the engine, so a const window still gives access to an
    // engine that can be changed.
    WindowEnginePort& engine() const { return *engine_; }
    shell::ToolSet& tools() const { return toolbars_.set(); }
    ToolBarRows& toolBarRows() { return toolbars_.rows(); }
    WindowFrame& frame() { return frame_; }
    plotter::PlotterCore& plotter() const { return frame_.plotter(); }
    WindowTimers& timers() { return timers_; }
    // Dereferences without a test, so it may be called only while the sub-window exists: after the
    // constructor has added it to the area and before it is deleted.
    QMdiSubWindow& subWindow() const { return *subWindow_; }
    ToolState& toolState() { return toolState_; }
    ChannelTools& channelTools() { return channelTools_; }
    ViewComboTools& viewTools() { return viewTools_; }
    EngineEvents& events() { return events_; }
    InfoBanner& banner() { return banner_; }
    PaneLayout& layout() { return layout_; }
    SecondsPerPage& seconds() { return seconds_; }
    TraceGainsAndGrid& gains() { return gains_; }
    StoredTracePaging& paging() { return paging_; }
    InstrumentBinding& instrumentBinding() { return binding_; }
    FileBinding& fileBinding() { return fileBinding_; }
    TimeMarkers& markers() { return markers_; }
    TraceReadouts& readouts() { return readouts_; }
    AlarmPane& alarms() { return alarms_; }
    AcquisitionLists& lists() { return lists_; }
    WindowIdentity& identity() { return identity_; }
    // The bound configuration slot; before a binding the defaults.
    shell::DeviceConfig& deviceConfig();
    // The window handle the engine's Open receives.
    std::uint32_t windowHandle() const { return handle_.value(); }
    // One log line, beginning with the window key.
    void addLogLine(const QString& text) const;
    // Presses or releases a tool without its click reaching the toolbar handlers.
    void setPressedQuietly(const QString& key, bool pressed);
    // The banner colours of the bound configuration.
    std::int32_t infoColour();
    // Reads another block of the configuration than infoColour does. Both go through
    // deviceConfig(), so before a binding they return the default colours.
    std::int32_t errorColour();

    // Binding to an instrument.
    std::int32_t openDevice(std::int16_t indexPlot, const QString& serial, QString& path);
    // Takes the path as input only, whereas openDevice takes a reference through which the
    // caller's path can be changed.
    std::int32_t openFile(std::int16_t indexPlot, const QString& path) { return fileBinding_.openFile(indexPlot, path); }
    void initForm() { binding_.initForm(); }
    void setSerialNumber(const QString& serial) { identity_.setSerialNumber(serial); }
    // Returns the window key held in the state, without asking the engine; getAlias, in contrast,
    // reads from the engine at each call.
    QString getSerialNumber() const { return state_.windowKey; }
    void setAlias(const QString& alias) { identity_.setAlias(alias); }
    QString getAlias() const;
    void setSite(const QString& site) { identity_.setSite(site); }
    void setPathFile(QString& path) { identity_.setPathFile(path); }
    QString getLastImage() const { return pictures_.lastImage(); }
    QString getAllImages() const { return pictures_.allImages(); }
    // Also handed to the mail trigger as its way to get a picture, so it can run without an
    // operator's command.
    QString Snapshot() { return pictures_.Snapshot(); }

    // The frame.
    void fullScreen(bool full) { sizing_.fullScreen(full); }
    // The order is top, left, height, width, in contrast to QRect. The sizing part is given
    // setBoundsQuietly as its means of moving the window.
    void setBounds(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width)
    {
        sizing_.setBounds(top, left, height, width);
    }
    // Closes the window as the program does (any mode but the operator's 0 unloads it); false
    // when the close first waits for the engine to report ready, and finishes when it has.
    bool unload(int mode);
    // Still true after unload() has returned false, so callers can tell a pending close from a
    // finished one.
    bool closing() const { return lifecycle_.closing(); }
    void showWindow();
    // Hides the sub-window and not this widget. The pages and the alarm pane test the sub-window
    // too, so they see the change at once.
    void hideWindow();
    // Place and size in twips and the state (0 normal, 1 minimised, 2 maximised).
    shell::FormGeometry geometryTwips() const;
    // Normal state at that place and size in twips, laying nothing out meanwhile.
    void setBoundsQuietly(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width);
    void CommandNormalSize_Click() { sizing_.commandNormalSizeClick(); }
    bool engineReadyToExit() const;
    bool engineReadyToClose() const;

    // Traces.
    void setTraces(std::int16_t numtracce, double secondi, float gainView) { traces_.setTraces(numtracce, secondi, gainView); }
    void clearPlot() { traces_.clearPlot(); }
    void initCursorBand() { traces_.initCursorBand(); }
    void setIDChannel(const QString& name, std::int32_t Button) { traces_.setIDChannel(name, Button); }
    void applyColorPlot() { traces_.applyColorPlot(); }
    void setThresholdVisible(std::int16_t channel, std::int16_t en) { traces_.setThresholdVisible(channel, en); }
    void setThresholdDelta(std::int16_t channel, float delta) { traces_.setThresholdDelta(channel, delta); }
    // The span does not own its values, so the caller's array has to stay alive for the length of
    // the call.
    void setFS(std::span<const float> arrayFS) { traces_.setFS(arrayFS); }
    void setVxPixel(float uV) { traces_.setVxPixel(uV); }
    float getVxPixel() const { return traces_.getVxPixel(); }
    void resetVxPixel() { traces_.resetVxPixel(); }
    // Refers to storage inside the traces part, so copy it if the values must outlast a change
    // there or the window itself.
    const std::vector<float>& fullScaleArray() const { return traces_.fullScaleArray(); }

    // Engine data.
    void traceReady(std::int32_t channel, std::int32_t point) { pages_.traceReady(channel, point); }
    // A view of the buffer the pages own. Do not keep pointers to its elements, since a vector
    // that grows may move them.
    const std::vector<float>& sampleBuffer() const { return pages_.sampleBuffer(); }
    void reserveSampleBuffer(std::int32_t size) { pages_.reserveSampleBuffer(size); }
    void rebindPages() { pages_.rebind(); }
    void watchPages(TracePages::PageWatch watch) { pages_.watchPages(std::move(watch)); }
    const TracePages& pages() const { return pages_; }

    // Transfers and the ends of a replayed recording.
    void exportFileStatus(std::int32_t status, std::int32_t data) { transfers_.exportFileStatus(status, data); }
    // This and the other status members are connected straight to engine signals, so their
    // parameters must stay compatible with those signals.
    void importFileStatus(std::int32_t status, std::int32_t data) { transfers_.importFileStatus(status, data); }
    void synchronizeFileStatus(std::int32_t status, std::int32_t data) { transfers_.synchronizeFileStatus(status, data); }
    void plotFileStatus(std::int32_t status, std::int32_t data) { transfers_.plotFileStatus(status, data); }
    TransferEvents& transfers() { return transfers_; }

    // Alarm e-mails.
    void sendMailReady(std::int32_t evento, double alarms) { mail_.sendMailReady(evento, alarms); }
    // Reached through the callback given to timers_ in the constructor, not through a connection
    // like the other timers. mail_ is built after timers_, so the callback must not run before
    // construction has finished.
    void TimerTimeOutEvents_Timer() { mail_.timerTimeOutEvents(); }
    // The seconds clock: the alarm pane's clock and current time around the window caption's count.
    void TimerSeconds_Timer();

    // Engine state, errors and notices.
    void statusChange(std::int32_t statusLink_, std::int32_t status_) { events_.statusChange(statusLink_, status_); }
    void infoError(std::int32_t error_, std::int32_t type_) { events_.infoError(error_, type_); }
    void message(std::int32_t msg, std::int32_t value) { events_.message(msg, value); }
    void log(const QString& msg, std::int16_t debugMode) { events_.log(msg, debugMode); }
    void debug(std::int32_t wParam, std::int32_t lParam) { events_.debug(wParam, lParam); }
    void durationLoop(std::int32_t duration) { events_.durationLoop(duration); }

    // Toolbar commands.
    void onToolClick(const QString& key) { commands_.onToolClick(key); }

    // Toolbar lists, text boxes and keys.
    void onComboChange(const QString& key) { combos_.onComboChange(key); }
    void onEditChange(const QString& key) { edits_.onEditChange(key); }
    void onEditEnd(const QString& key) { edits_.onEditEnd(key); }
    void setUpDown(const QString& key, std::int32_t step) { stepping_.setUpDown(key, step); }
    void setHorizontal(float value) { stepping_.setHorizontal(value); }
    // Fed by the input filter's key handler, so keys take this path and not a tool's click
    // handler.
    void keyPress(std::int16_t KeyAscii) { stepping_.keyPress(KeyAscii); }
    void TimerTimeOutKeyPress_Timer() { stepping_.keyLockEnded(); }

    // Tool state.
    void checkButton() { toolState_.checkButton(); }
    void updateChannelTools() { channelTools_.updateChannelTools(); }
    void updateFrequencyTool() { toolState_.updateFrequencyTool(); }
    void updateDurationTool() { toolState_.updateDurationTool(); }
    void updateSiteNumberTool() { toolState_.updateSiteNumberTool(); }
    bool isChannelToolPressed(std::int16_t kind) const { return channelTools_.isChannelToolPressed(kind); }
    void pressAllChannels() { channelTools_.pressAllChannels(); }
    void checkAndSendChannels() { channelTools_.checkAndSendChannels(); }
    void pressButton() { channelTools_.pressButton(); }
    void gainViewVisible() { channelTools_.gainViewVisible(); }
    void updateButtonTop() { viewTools_.updateButtonTop(); }
    void secondEnabled(bool en) { viewTools_.secondEnabled(en); }
    void gainViewEnabled(bool en) { viewTools_.gainViewEnabled(en); }
    void channelsEnabled(bool en) { viewTools_.channelsEnabled(en); }
    void firstChannelEnabled(bool en) { viewTools_.firstChannelEnabled(en); }
    void setToolBarHidden(bool hidden) { viewTools_.setToolBarHidden(hidden); }

    // Acquisition setting lists.
    void fillFrequencyList(std::int16_t model) { lists_.fillFrequencyList(model); }
    bool setFrequenza(std::int32_t freq) { return lists_.setFrequenza(freq); }
    void doListMinute() { lists_.doListMinute(); }
    void doListHour() { lists_.doListHour(); }
    void setDuration(std::int32_t duration) { lists_.setDuration(duration); }
    void setFreeTimeLoop(std::int32_t durationLoop) { lists_.setFreeTimeLoop(durationLoop); }
    std::int32_t setIDDuration(bool toDoSetting) { return lists_.setIDDuration(toDoSetting); }
    void initSiteNumber(std::int16_t total, std::int16_t current) { lists_.initSiteNumber(total, current); }

    // Stored traces and the paging of a recording.
    void plotTraceFrame(double startTrace, double leng, double absoluteTime)
    {
        // Also one of the alarm pane's links, so the pane draws stored traces along the same path
        // as outside callers.
        paging_.plotTraceFrame(startTrace, leng, absoluteTime);
    }
    void backView() { paging_.backView(); }
    void nextView() { paging_.nextView(); }
    void updateScrollSubPage() { paging_.updateScrollSubPage(); }
    void requestTraceFrame(double start) { paging_.requestTraceFrame(start); }

    // The banner and the clock. The first form hands back the text and seconds it used.
    void setInfoLabel(QString& text, std::int32_t color, std::int32_t& seconds)
    {
        // The cast keeps the 32 bits and changes only how they are read: a colour of -1 is passed
        // on as 4294967295.
        banner_.setInfoLabel(text, static_cast<std::uint32_t>(color), seconds);
    }
    // Chosen for literals, temporaries and constant values. A call with a changeable QString and a
    // changeable std::int32_t picks the overload above, which can alter both.
    void setInfoLabel(const QString& text, std::int32_t color, std::int32_t seconds)
    {
        banner_.setInfoLabel(text, static_cast<std::uint32_t>(color), seconds);
    }
    void initInfoLabel() { banner_.initInfoLabel(); }
    void setInfoLabelEnabled(bool infoEn) { banner_.setInfoLabelEnabled(infoEn); }
    void startTimerSecond() { banner_.startTimerSecond(); }

    // The read-outs.
    void showThresholdInfo(std::int16_t index) { readouts_.showThresholdInfo(index); }
    void showBandInfo(std::int16_t index, std::int32_t& x, std::int32_t& y) { readouts_.showBandInfo(index, x, y); }
    void setTriggerLine(float& offset, std::int32_t& color)
    {
        // The colour goes on as a converted copy, so only offset can come back changed, although
        // both parameters are references.
        readouts_.setTriggerLine(offset, static_cast<std::uint32_t>(color));
    }

    // Seconds per page.
    std::int16_t buildSecondList(std::int16_t mode) { return seconds_.buildSecondList(mode); }
    void initSecond(std::int16_t setIndex, std::int16_t secondIndexDefault) { seconds_.initSecond(setIndex, secondIndexDefault); }
    void setSecond(std::int16_t index) { seconds_.setSecond(index); }
    void setSecondValue(double sec) { seconds_.setSecondValue(sec); }
    float getSecondList(std::int32_t index) const { return seconds_.getSecondList(index); }
    std::int16_t maxSecondIndex(std::int16_t& indexOld) { return seconds_.maxSecondIndex(indexOld); }
    void setIDSecond(std::int32_t index) { seconds_.setIDSecond(index); }
    void applySecondsPerPage(double secondi) { seconds_.applySecondsPerPage(secondi); }

    // Gains, grid and amplitude labels.
    void initGainViewVel(std::int32_t indexDefault) { gains_.initGainViewVel(indexDefault); }
    void initGainViewAcc(std::int32_t indexDefault) { gains_.initGainViewAcc(indexDefault); }
    void setGainValue(float gainVel, float gainAcc) { gains_.setGainValue(gainVel, gainAcc); }
    void setIDGainViewVel(std::int32_t index) { gains_.setIDGainViewVel(index); }
    void setIDGainViewAcc(std::int32_t index) { gains_.setIDGainViewAcc(index); }
    void gainMoving() { gains_.gainMoving(); }
    void initGrid() { gains_.initGrid(); }
    void setIDGrid(std::int32_t index) { gains_.setIDGrid(index); }
    void setGrid() { gains_.setGrid(); }
    void setGridShow(bool grid, bool subGrid) { gains_.setGridShow(grid, subGrid); }
    // Takes the velocity list and the index to the same lookup that getGainAccList uses for the
    // acceleration list, so both treat an index alike.
    float getGainVelList(std::int32_t index) const { return gains_.gainEntry(gains_.gainVelList(), index); }
    float getGainAccList(std::int32_t index) const { return gains_.gainEntry(gains_.gainAccList(), index); }
    void setAmplitudeLabels(std::int32_t divisionY, float velPerDiv, float accPerDiv)
    {
        gains_.setAmplitudeLabels(divisionY, velPerDiv, accPerDiv);
    }

    // The alarm pane.
    void drawAlarmBar(std::int16_t module, std::int16_t channel, std::int32_t start, std::int32_t length,
        std::int32_t& count)
    {
        // count is passed on by reference, so the alarm pane works on the caller's own variable.
        alarms_.drawAlarmBar(module, channel, start, length, count);
    }

    // The time markers.
    void initTimeMarkers() { markers_.initTimeMarkers(); }
    void timerLabelVisible(bool view) { markers_.timerLabelVisible(view); }

    // The panes.
    using QMainWindow::resize;
    // A resize declared here would hide the inherited ones, which is why the using line stands
    // above it. Without arguments it lays out the panes; with a size it is still Qt's own.
    void resize() { layout_.resize(); }
    void setEnabledWindowAlarm(bool en) { layout_.setEnabledWindowAlarm(en); }
    void setLineHorizontalValue(float& percent) { layout_.setLineHorizontalValue(percent); }
    void setMovingTraces(bool panning) { layout_.setMovingTraces(panning); }
    void setRotate(bool vertical) { layout_.setRotate(vertical); }
    void resizeTrace() { layout_.resizeTrace(); }
    void resizeLineHorizontal() { layout_.resizeLineHorizontal(); }
    void scrollAnimation(bool up) { layout_.scrollAnimation(up); }

protected:
    // Asks the lifecycle part with the mode held in unloadMode_, so a close by the operator and
    // one by the program can be answered differently.
    void closeEvent(QCloseEvent* event) override;
    // The toolbar rows follow the window's own size: squeezed below its rows apart, the window
    // lays its central part nowhere and that part hears of no resize.
    void resizeEvent(QResizeEvent* event) override;

private:
    // Used by showWindow alone, and safe to call without an area: the list is then empty.
    QList<QMdiSubWindow*> maximisedWindowsInFront() const;
    bool handsMaximisedOn() const;
    void connectEvents(QMdiArea& area);
    void showFullScreenToolOnReturnButton();
    // The bound configuration as the parts look it up when they use it.
    std::function<shell::DeviceConfig&()> boundConfig();
    AlarmPaneLinks alarmLinks();

    // First, because engine_ is made by its makeEngine. Members are built from here downwards and
    // destroyed in reverse, so the context outlives the parts that refer to it.
    DeviceWindowContext context_;
    // Most parts keep a reference to this one state, so what one of them changes is seen by the
    // others without a message between them.
    WindowState state_;
    // Declared above the parts that are given the engine by reference: dereferencing it in their
    // initialisers needs the pointer already set, and the engine has to be destroyed after them.
    std::unique_ptr<WindowEnginePort> engine_;
    shell::DeviceConfig unboundConfig_;
    // Built early, because the initialisers below call set() at once to pass the tool set on.
    DeviceToolbars toolbars_;
    // Not deleted here. Once it is the central widget, the main window owns it and destroys it
    // after the members are gone, so frame_ does not outlive its surface.
    SplitSurface* surface_;
    WindowFrame frame_;
    // Must precede alarms_ and mail_, whose initialisers each pick one timer out of it.
    WindowTimers timers_;
    // identity_, lists_ and channelTools_ are built further down. That works because the
    // constructor of ToolState only stores the references; using them there would touch objects
    // that do not exist yet.
    ToolState toolState_{state_, toolbars_.set(), *engine_, context_, identity_, lists_, channelTools_};
    // Refers back to toolState_, which in turn refers to this part, so no declaration order could
    // have both ready first.
    ChannelTools channelTools_{
        state_, toolbars_.set(), *engine_, context_, toolState_, traces_, gains_, boundConfig()};
    // layout_ comes later, and the constructor of ViewComboTools only stores its reference.
    ViewComboTools viewTools_{state_, toolbars_.set(), layout_};
    // The caption callback dereferences the sub-window, so no caption may be set before the
    // constructor's body has created it.
    InfoBanner banner_{
        state_, frame_, timers_, context_, [this](const QString& caption) { subWindow_->setWindowTitle(caption); }};
    // Receives the whole window and reaches other parts through its accessors. Parts declared
    // below do not exist yet while this one is being constructed; the same holds for the other
    // members given *this.
    PaneLayout layout_{*this};
    SecondsPerPage seconds_{
        state_, toolbars_.set(), *engine_, frame_.plotter(), viewTools_, traces_, gains_, boundConfig()};
    // This part and seconds_ refer to each other, so whichever stands first receives a reference
    // to one not yet built.
    TraceGainsAndGrid gains_{state_, toolbars_.set(), *engine_, frame_.plotter(), context_.messages, viewTools_, seconds_,
        banner_, markers_, boundConfig()};
    StoredTracePaging paging_{*this};
    // Stands above pageSink_ and saving_, which are both given the markers by reference.
    TimeMarkers markers_{state_, frame_.plotter(), *engine_, boundConfig()};
    TraceReadouts readouts_{*this};
    // Initialised in the constructor from alarmLinks(), which takes the alarm frame from layout_
    // and a timer from timers_ at once, so it has to stay below both.
    AlarmPane alarms_;
    AcquisitionLists lists_{state_, toolbars_.set(), *engine_};
    // The sub-window is passed as a function and not as a reference, because it does not exist
    // when this member is built.
    WindowSnapshot pictures_{state_, toolbars_.set(), *engine_, context_,
        {frame_, banner_, [this]() -> QMdiSubWindow& { return *subWindow_; }, boundConfig()}};
    WindowIdentity identity_{state_, context_, *engine_, [this]() -> shell::DeviceConfig& { return deviceConfig(); },
        [this](const QString& title) { subWindow_->setWindowTitle(title); }};
    TraceSetup traces_{*this};
    PlotterPageSink pageSink_;
    // Has to follow pageSink_ and engine_, which it is given by reference.
    TracePages pages_;
    InstrumentBinding binding_{*this};
    FileBinding fileBinding_{*this};
    // The callback lets the sizing part place the window through setBoundsQuietly, so the handling
    // of a hidden window applies to its moves as well.
    WindowSizing sizing_{state_, frame_, layout_, *this, context_.globals, context_.fleet,
        [this](std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width) {
            setBoundsQuietly(top, left, height, width);
        }};
    WindowLifecycle lifecycle_{*this};
    // One object shared by events_, commands_ and edits_, so the saving tools have one owner
    // whichever way a change arrives.
    SavingTools saving_{state_, toolbars_.set(), *engine_, context_, frame_.plotter(), markers_, identity_};
    EngineEvents events_{*this, saving_};
    TransferEvents transfers_{*this};
    MailTrigger mail_{state_, context_, timers_.TimerTimeOutEvents, [this] { return Snapshot(); }};
    // Each inner brace group builds one argument by position, so the order of the groups and of
    // the entries within them must match the types they fill. stepping_, named in the fourth
    // group, is declared further down and is not ready during this initialisation.
    ToolCommands commands_{state_, {{state_, toolbars_.set(), *engine_, context_, alarms_},
        {state_, toolbars_.set(), *engine_, context_, banner_, alarms_, boundConfig()},
        {state_, toolbars_.set(), *engine_, context_, banner_, boundConfig()},
        {state_, toolbars_.set(), context_, {stepping_, gains_, layout_, sizing_, viewTools_, paging_, pictures_}},
        {state_, toolbars_.set(), context_, saving_, banner_, boundConfig()},
        {state_, toolbars_.set(), *engine_, context_, traces_, channelTools_}}};
    ComboCommands combos_{
        state_, toolbars_.set(), *engine_, context_, frame_.plotter(), seconds_, gains_, viewTools_, lists_};
    EditCommands edits_{state_, toolbars_.set(), context_, saving_};
    KeyStepping stepping_{state_, toolbars_.set(), context_, timers_, layout_};
    // Null until connectEvents creates the filter, which needs the sub-window to exist.
    WindowInputFilter* inputFilter_ = nullptr;
    // Differs from the operator's value only while unload() is closing the sub-window.
    int unloadMode_ = shell::WindowOpener::kClosedByOperator;
    // A guarded pointer, because the area may destroy the sub-window first. It then turns null,
    // and the destructor knows there is nothing left to delete.
    QPointer<QMdiSubWindow> subWindow_;
    // The place a hidden window left maximised or minimised takes when it is shown.
    std::optional<QRect> placeWhenShown_;
    platform::WindowHandle handle_{this};
};

}  // namespace devicewindow
