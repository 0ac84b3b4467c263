/*
 * Ties the toolbar, status bar, sub-window area, alarm mail and shutdown together in the main
 * window. Bridge notifications arrive as posted events and pass the subscription before they are
 * handled; tool clicks go to the commands object. The window is itself the MailCounters record
 * that the mail sender and the mail timing share, so the counts changed here steer when an e-mail
 * goes. Focus changes and activations decide which device window is current and whether a
 * sub-window takes over the maximised state. A close is granted only once the shutdown has
 * reported its end, at once or later.
 */
#include "manager/shell/mainwindow/MDIFormMain.h"

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowOpener.h"
#include "platform/messages/PostedMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

namespace shell {

namespace {

constexpr int kLoopTime = 149;
constexpr int kHourglass = 11;

// The property's presence is the mark; its value, the window's index, is not checked here.
bool isDeviceWindow(const QWidget& child)
{
    return child.property(ShellContext::kDeviceWindowIndex).isValid();
}

}  // namespace

// The window hands itself to the mail sender three times: as the counters, as the main frame that
// shows a failure, and as the object whose life bounds the callback.
MDIFormMain::MDIFormMain(ShellContext& context)
    : TimerSendMail(context.timerHost(), context.timing().sendMailTick, [this] { mailTiming_.timerSendMail(); }),
      context_(context),
      area_(new QMdiArea(this)),
      tools_(*this, context.messages()),
      status_(*this),
      front_(*area_, isDeviceWindow, [this](QMdiSubWindow* front) { cameForward(front); }),
      fullScreen_(tools_.toolBarTop(), status_.bar(), tools_.set().tool(QStringLiteral("ID_FullScreen")).action(),
          context.timing().fullScreenDelay),
      recent_(context.settings().recentFiles),
      commands_(context, *this),
      notifications_(context),
      mailSender_(*this, TimerSendMail, context.settings(), context.clock(), context.globals(),
          context.plotterWindows(), {context.neighbours().mailer, context.mailMessage(), context.log(), *this, *this}),
      mailTiming_(*this, TimerSendMail, context.settings(), context.globals(), mailSender_,
          {context.neighbours().fleet, context.bridge(), context.log()}),
      shutdown_(context, [this] { shutdownFinished(); }),
      handle_(this)
{
    setObjectName(QStringLiteral("MDIFormMain"));
    area_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(area_);
    setAcceptDrops(true);
    connectTools();
}

MDIFormMain::~MDIFormMain()
{
    // The children still move the focus as they go, when this window is no longer one.
    disconnect(qApp, &QApplication::focusChanged, this, &MDIFormMain::keepMaximisedStateFromSizedWindows);
    // Override cursors belong to the application, so an hourglass left on would outlive this
    // window.
    if (mousePointer_ == kHourglass)
        QApplication::restoreOverrideCursor();
}

void MDIFormMain::connectTools()
{
    connect(&tools_.set(), &ToolSet::toolClicked, this, [this](const QString& key) { commands_.toolClick(key); });
    // Before the sub-windows', which are made later and activate the window the focus enters.
    connect(qApp, &QApplication::focusChanged, this, &MDIFormMain::keepMaximisedStateFromSizedWindows);
    connect(area_, &QMdiArea::subWindowActivated, this, &MDIFormMain::noteActiveWindow);
}

// The area hands the maximised state on to the window that comes forward. The device list and the
// scheduler hold their own size and hand it back as normal, which would leave no window maximised
// (and the room the bars leave in full screen grey) when the focus enters one of them: they come
// forward as they are.
void MDIFormMain::keepMaximisedStateFromSizedWindows(QWidget*, QWidget* now)
{
    QWidget* inside = now;
    // Climbs from the focused widget to the sub-window lying directly in this area. It ends at
    // null when the focus is elsewhere or nowhere, and the option is then off.
    while (inside && !(qobject_cast<QMdiSubWindow*>(inside) && inside->parentWidget() == area_->viewport()))
        inside = inside->parentWidget();
    const bool holdsItsSize = inside && !isDeviceWindow(*inside);
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, holdsItsSize);
}

void MDIFormMain::noteActiveWindow(QMdiSubWindow* activated)
{
    // The option is meant for the activation just made; left on, it would keep the next device
    // window from taking over the maximised state.
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
    bool isDevice = false;
    const int index = activated ? activated->property(ShellContext::kDeviceWindowIndex).toInt(&isDevice) : -1;
    const auto& windows = context_.plotterWindows();
    if (!isDevice || index < 0 || index >= static_cast<int>(windows.size()) || !windows[static_cast<std::size_t>(index)])
        return;
    const DeviceWindowMembers& members = windows[static_cast<std::size_t>(index)]->members();
    // Either a plot or a binding that is not free is enough; an idle window coming forward leaves
    // the current index as it was.
    if (members.indexPlot != -1 || members.binding != BindingState::Free)
        context_.globals().currentWindowIndex = static_cast<std::int16_t>(index);
}

// A device window coming forward has named itself.
void MDIFormMain::cameForward(QMdiSubWindow* front)
{
    // With no window in front the text is cleared as well; in all-devices mode it stays.
    if (!context_.globals().allDevicesMode && !(front && isDeviceWindow(*front)))
        status_.setPanel2(QString());
}

// The outer measures include the window frame, while innerHeight and innerWidth give the room of
// the sub-windows; all are in twips.
int MDIFormMain::top() const
{
    return pixelsToTwips(frameGeometry().top());
}

int MDIFormMain::left() const
{
    return pixelsToTwips(frameGeometry().left());
}

int MDIFormMain::height() const
{
    return pixelsToTwips(frameGeometry().height());
}

int MDIFormMain::width() const
{
    return pixelsToTwips(frameGeometry().width());
}

int MDIFormMain::innerHeight() const
{
    return pixelsToTwips(area_->viewport()->height());
}

int MDIFormMain::innerWidth() const
{
    return pixelsToTwips(area_->viewport()->width());
}

void MDIFormMain::setToolVisible(const QString& key, bool visible)
{
    // A key the tool set does not have is passed over; the two setters below do the same.
    if (tools_.set().has(key))
        tools_.tool(key).setVisible(visible);
}

void MDIFormMain::setToolEnabled(const QString& key, bool enabled)
{
    if (tools_.set().has(key))
        tools_.tool(key).setEnabled(enabled);
}

void MDIFormMain::setToolCaption(const QString& key, const QString& caption)
{
    if (tools_.set().has(key))
        tools_.tool(key).setCaption(caption);
}

bool MDIFormMain::isToolPressed(const QString& key) const
{
    return tools_.set().has(key) && tools_.set().tool(key).isPressed();
}

void MDIFormMain::setStatusWindowText(const QString& text)
{
    status_.setPanel2(text);
}

void MDIFormMain::setStatusText(const QString& text)
{
    status_.setPanel1(text);
}

void MDIFormMain::setStatusNotice(const QString& text)
{
    status_.setNotice(text);
}

void MDIFormMain::refreshStatusBar()
{
    status_.refresh();
}

void MDIFormMain::addAlarmEvents(std::int32_t events)
{
    // A mail attempt zeroes the first count only: 3 events, an e-mail and 2 more leave 2 and a
    // total of 5.
    countEvents += events;
    countEventsTotal += events;
}

void MDIFormMain::MDIForm_Load()
{
    subscribeBridgeMessages();
    enableKeys_ = true;
    tool(QStringLiteral("ID_FreeTimeLoop")).setCaption(context_.messages().message(kLoopTime));
    fullScreen_.reset();
    // An attempt needs a count-down of 0, which the start of an alarm run sets, so 1 holds the
    // e-mails back until then.
    countDownToSendMail = 1;
    countEvents = 0;
    countEventsTotal = 0;
    sendMailEnabled = true;
}

bool MDIFormMain::MDIForm_QueryUnload()
{
    if (closed_)
        return true;
    // Tells shutdownFinished whether it is called from within start(). If so, closed_ is already
    // true on return and this close goes through; otherwise the close is refused for now.
    queryingUnload_ = true;
    shutdown_.start();
    queryingUnload_ = false;
    return closed_;
}

// A shutdown that had to wait ends outside the close that began it: the window closes again.
void MDIFormMain::shutdownFinished()
{
    // Set before close(), which comes back through closeEvent to MDIForm_QueryUnload; with the
    // flag still false the shutdown would be started a second time.
    closed_ = true;
    if (!queryingUnload_)
        close();
    context_.notifyShutdown();
}

void MDIFormMain::MDIForm_Resize()
{
    // Moves and resizes made while the program is busy do not overwrite the stored placement.
    if (!context_.globals().busy)
        storePlacement();
}

// The frame's corner, which move() places, and the client's size, which resize() sets.
void MDIFormMain::storePlacement()
{
    FormGeometry& place = context_.settings().mainWindow;
    // 2 is maximised, 1 minimised, 0 normal.
    place.state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    place.left = left();
    place.top = top();
    place.width = pixelsToTwips(geometry().width());
    place.height = pixelsToTwips(geometry().height());
}

void MDIFormMain::subscribeBridgeMessages()
{
    // The bridge gets the handle before the subscription opens; a notification arriving in between
    // is dropped by event().
    context_.bridge().setHandleZV(handle_.value());
    subscription_.subscribe();
}

void MDIFormMain::unsubscribeBridgeMessages()
{
    subscription_.unsubscribe();
}

void MDIFormMain::activeIDAlertButton(bool active)
{
    const KeysOff quiet(enableKeys_);
    Tool& alert = tool(QStringLiteral("ID_Alert"));
    if (active) {
        alert.setPressed(true);
        alert.setCaption(QStringLiteral("STOP  "));
    } else {
        // The tag is emptied only when the alert goes off; switching it on leaves the tag alone.
        alert.setTag(QString());
        alert.setCaption(QStringLiteral("ALERT"));
        alert.setPressed(false);
    }
}

void MDIFormMain::setComboFreq(const QStringList& labels)
{
    // A list of one label or none leaves entries and selection as they are; a longer one replaces
    // them and selects the first.
    if (labels.size() <= 1)
        return;
    const KeysOff quiet(enableKeys_);
    QStringList entries;
    for (const QString& label : labels)
        entries.append(label + u' ');
    tools_.set().setComboEntries(QStringLiteral("ID_Freq"), entries);
    tools_.set().setComboIndex(QStringLiteral("ID_Freq"), 0);
}

void MDIFormMain::addLastFile(const QString& path)
{
    recent_.add(path);
    updateLastFile();
}

void MDIFormMain::removeLastFile(const QString& path)
{
    recent_.remove(path);
    updateLastFile();
}

void MDIFormMain::updateLastFile()
{
    for (const RecentFiles::Tool& shown : recent_.tools()) {
        Tool& tool = tools_.tool(shown.key);
        tool.setVisible(shown.visible);
        // A hidden entry keeps its old caption and tooltip, which are set anew before it matters
        // again.
        if (!shown.visible)
            continue;
        tool.setToolTip(shown.tooltip);
        tool.setCaption(shown.caption);
    }
}

void MDIFormMain::multipleFileOpen(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        const QString name = url.isLocalFile() ? url.toLocalFile() : url.toString();
        if (name.endsWith(QStringLiteral(".trc"))) {
            context_.neighbours().windows.openWindow(name, true, true);
            // A refused file does not end the loop, so the others dropped with it still open.
            continue;
        }
        MsgBox& box = context_.services().msgBox();
        box.setTypeOfMessage(1);
        box.msgBx(u'"' + ModuleBrowser::getFileName(name) + QStringLiteral("\"\r\n\r\nis not TRC files."));
    }
}

// The split view has no window to show while splitWindow stays -1, as it always does.
void MDIFormMain::splitHorizontally()
{
    const int index = context_.globals().splitWindow;
    if (index < 0 || index >= static_cast<int>(context_.plotterWindows().size()))
        return;
    QMdiSubWindow& child = context_.plotterWindows()[static_cast<std::size_t>(index)]->subWindow();
    const QRect client = area_->viewport()->rect();
    child.showNormal();
    child.setGeometry(QRect(0, 0, client.width(), client.height() / 2));
}

void MDIFormMain::setMousePointer(int pointer)
{
    // Override cursors stack up: setting the hourglass twice would need two restores, and the
    // single one below would leave the wait cursor on.
    if (pointer == mousePointer_)
        return;
    if (mousePointer_ == kHourglass)
        QApplication::restoreOverrideCursor();
    if (pointer == kHourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    mousePointer_ = pointer;
}

bool MDIFormMain::event(QEvent* event)
{
    if (const auto* posted = platform::PostedMessage::from(event)) {
        if (subscription_.takes(posted->message()))
            notifications_.handle(posted->message(), posted->wParam(), posted->lParam());
        // A posted message counts as handled even when the subscription refuses it, so it does not
        // reach QMainWindow.
        return true;
    }
    return QMainWindow::event(event);
}

void MDIFormMain::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open while the shutdown still waits; shutdownFinished
    // closes it later.
    if (MDIForm_QueryUnload())
        event->accept();
    else
        event->ignore();
}

void MDIFormMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

void MDIFormMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A move takes the resize path because the stored placement holds the position as well as the
    // size.
    MDIForm_Resize();
}

void MDIFormMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MDIFormMain::dropEvent(QDropEvent* event)
{
    if (event->buttons() != Qt::NoButton || !event->mimeData()->hasUrls())
        return;
    // Accepted before the files are opened, since that may bring up a message box.
    event->acceptProposedAction();
    multipleFileOpen(event->mimeData()->urls());
}

}  // namespace shell
