#pragma once

#include "manager/shell/common/FormTimer.h"
#include "manager/shell/mail/AlarmMailSender.h"
#include "manager/shell/mail/MailCounters.h"
#include "manager/shell/mail/MailTiming.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/mainwindow/BridgeSubscription.h"
#include "manager/shell/mainwindow/FullScreenSwitch.h"
#include "manager/shell/mainwindow/MainCommands.h"
#include "manager/shell/mainwindow/MainStatusBar.h"
#include "manager/shell/mainwindow/MainTools.h"
#include "manager/shell/mainwindow/RecentFiles.h"
#include "manager/shell/mainwindow/MdiArrangement.h"
#include "manager/shell/bridge/NotificationHandler.h"
#include "manager/shell/startup/Shutdown.h"
#include "manager/shell/windows/FrontWindow.h"
#include "platform/messages/WindowHandle.h"

#include <QMainWindow>
#include <QUrl>

class QMdiArea;
class QMdiSubWindow;

namespace shell {

class ShellContext;

// The program's frame window: the MDI area of the device windows and dialogs, its tools,
// status bar and commands, the receiver of the bridge's notifications, and the timing of the
// alarm e-mails over its counters.
class MDIFormMain final : public QMainWindow, public MainFramePort, public MailCounters {
    Q_OBJECT

public:
    explicit MDIFormMain(ShellContext& context);
    ~MDIFormMain() override;

    // MainFramePort.
    int top() const override;
    int left() const override;
    int height() const override;
    int width() const override;
    int innerHeight() const override;
    int innerWidth() const override;
    void setToolVisible(const QString& key, bool visible) override;
    void setToolEnabled(const QString& key, bool enabled) override;
    void setToolCaption(const QString& key, const QString& caption) override;
    bool isToolPressed(const QString& key) const override;
    void setStatusText(const QString& text) override;
    void setStatusNotice(const QString& text) override;
    void setStatusWindowText(const QString& text) override;
    void refreshStatusBar() override;
    void setTimerSendMailTag(const QString& tag) override { timerSendMailTag = tag; }
    bool isTimerSendMailRunning() const override { return TimerSendMail.isActive(); }
    void addAlarmEvents(std::int32_t events) override;
    bool toSendMail(std::int16_t window) override { return mailTiming_.toSendMail(window); }
    void startTimerSendMail() override { mailTiming_.startTimerSendMail(); }
    bool sendMail(std::int16_t window) { return mailSender_.sendMail(window); }
    MailTiming& mailTiming() { return mailTiming_; }

    void MDIForm_Load();
    // True once the program has shut down. False when the close is refused, and while the
    // shutdown it started waits: it closes the window again when it has finished.
    bool MDIForm_QueryUnload();
    bool shuttingDown() const { return shutdown_.running(); }
    bool shutDown() const { return closed_; }
    void MDIForm_Resize();
    // The window's state and place into the settings.
    void storePlacement();

    void subscribeBridgeMessages();
    void unsubscribeBridgeMessages();
    std::uint32_t handle() const { return handle_.value(); }

    QMdiArea& mdiArea() const { return *area_; }
    MainTools& tools() { return tools_; }
    ToolSet& toolSet() { return tools_.set(); }
    Tool& tool(const QString& key) { return tools_.tool(key); }
    MainStatusBar& statusBarInfo() { return status_; }
    QToolBar& toolBarTop() const { return tools_.toolBarTop(); }

    bool enableKeys() const { return enableKeys_; }
    void setEnableKeys(bool on) { enableKeys_ = on; }
    // For a KeysOff.
    bool& enableKeysFlag() { return enableKeys_; }
    bool isFullScreen() const { return fullScreen_.isFullScreen(); }
    FullScreenSwitch& fullScreenSwitch() { return fullScreen_; }

    void activeIDAlertButton(bool active) override;
    void setComboFreq(const QStringList& labels);
    void fullScreen(bool full) { fullScreen_.fullScreen(full); }
    void addLastFile(const QString& path);
    void removeLastFile(const QString& path);
    void updateLastFile();
    void multipleFileOpen(const QList<QUrl>& urls);
    void splitHorizontally();
    void arrangeWindows(MdiArrangement::Kind kind) { MdiArrangement::arrange(*area_, kind); }
    // 11 the hourglass, 0 the default pointer.
    void setMousePointer(int pointer);
    int mousePointer() const { return mousePointer_; }

    // The alarm e-mail count-down: one tick a minute while it runs.
    FormTimer TimerSendMail;

    MainCommands& commands() { return commands_; }
    NotificationHandler& notifications() { return notifications_; }
    const BridgeSubscription& subscription() const { return subscription_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void connectTools();
    // The slot of a device window that became active; any other window leaves it as it was.
    void noteActiveWindow(QMdiSubWindow* activated);
    void keepMaximisedStateFromSizedWindows(QWidget* old, QWidget* now);
    // Panel 2 never names a window that has gone.
    void cameForward(QMdiSubWindow* front);
    void shutdownFinished();

    // The whole context: the main window hands it to its commands, notices and shutdown, and
    // reaches the globals, settings, timing, bridge, messages and device windows itself.
    ShellContext& context_;
    QMdiArea* area_;
    MainTools tools_;
    MainStatusBar status_;
    FrontWindow front_;
    FullScreenSwitch fullScreen_;
    RecentFiles recent_;
    MainCommands commands_;
    NotificationHandler notifications_;
    BridgeSubscription subscription_;
    AlarmMailSender mailSender_;
    MailTiming mailTiming_;
    bool enableKeys_ = true;
    bool closed_ = false;
    bool queryingUnload_ = false;
    int mousePointer_ = 0;
    Shutdown shutdown_;
    // Last: it unregisters before anything else goes, so nothing is delivered to a half-gone window.
    platform::WindowHandle handle_;
};

}  // namespace shell
