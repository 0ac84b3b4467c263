/*
 * Shows the alert window and ties it to the alert tool, the relay box and the automatic stop.
 * setAlert() switches window, count-down and relay together; the stop button, the window's close
 * box, the red button and the count-down's end all lead to the alert's stop, the first three
 * through the tool while it is pressed. The tool's tag, the number of alarming windows and the
 * settings decide in alertAllowed() whether an alarm may raise the alert. load() prepares the
 * window from the settings; unload() stores its place and really closes it.
 */
#include "manager/alarms/alert/FormAlert.h"

#include "manager/alarms/alert/AlertList.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/windows/ScreenInfo.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowPlacement.h"
#include "platform/OleColor.h"
#include "platform/sync/PumpUntil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace alarms {

namespace {

const QString kAlertTool = QStringLiteral("ID_Alert");
const QString kAlertText = QStringLiteral("ALERT!");
constexpr int kAlertPointSize = 24;
constexpr std::int16_t kMaximised = 2;

// The layout in twips: the caption and its shadow, the list below it, the wide stop button
// along the bottom.
constexpr int kMargin = 120;
constexpr int kCaptionLeft = 360;
constexpr int kCaptionHeight = 600;
// At 96 dpi 15 twips make one pixel, so the white copy lies one pixel and the black one two pixels
// to the right of and below the coloured caption.
constexpr int kHighlightOffset = 15;
constexpr int kShadowOffset = 30;
constexpr int kListTop = 840;
constexpr int kButtonHeight = 480;

void setTextColour(QLabel& label, const QColor& colour)
{
    // Changes a copy of the label's own palette, so its other colours stay.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

QLabel* makeCaption(const QString& name, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(kAlertText, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(kAlertPointSize);
    font.setBold(true);
    label->setFont(font);
    setTextColour(*label, colour);
    return label;
}

}  // namespace

// The hooks ask the context at each call, so a changed setting counts without building the window
// again.
FormAlert::FormAlert(ContextSource context, platform::TimerHost& timers, platform::SerialPorts& ports)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
              | Qt::MSWindowsFixedSizeDialogHint),
      context_(std::move(context)),
      relay_(context_, timers, ports, [this] { takeRedButton(); }),
      automaticStop_(timers,
          {[this] { return context_().settings().alertAutoStop != 0; },
              [this] { return static_cast<int>(context_().settings().alertStopSeconds); },
              [this] { return stopCaption(); }, [this](const QString& caption) { commandStop_->setText(caption); },
              [this] { stopAutomatically(); }}),
      multipleAlarm_(timers,
          {[this](const QString& text) { context_().mainFrame().setStatusText(text); },
              [this] { context_().neighbours().fleet.clearMultipleAlarmAll(); }})
{
    setObjectName(QStringLiteral("FormAlert"));
    setWindowTitle(QStringLiteral("Zelvark Manager - Alert message -"));
    // Comes first: watchKeys() reaches just the children that exist by then, and the count-down's
    // caption hook needs commandStop_.
    createControls();
    watchKeys();
}

FormAlert::~FormAlert() = default;

void FormAlert::createControls()
{
    // Later siblings are painted over earlier ones, so this order puts the coloured text on top of
    // the white and the black.
    labelShadow_ = makeCaption(QStringLiteral("LabelAlertShadow"), Qt::black, this);
    labelHighlight_ = makeCaption(QStringLiteral("LabelAlertHighlight"), Qt::white, this);
    labelAlertMessage_ = makeCaption(QStringLiteral("LabelAlertMessage"), Qt::red, this);
    listAlarmActive_ = new AlertList(this);
    commandStop_ = new QPushButton(this);
    commandStop_->setObjectName(QStringLiteral("CommandStop"));
    commandStop_->setAutoDefault(false);
    connect(commandStop_, &QPushButton::clicked, this, &FormAlert::commandStopClick);
}

// The window sees every key before the control that has the focus.
void FormAlert::watchKeys()
{
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool FormAlert::eventFilter(QObject* watched, QEvent* event)
{
    // Any key stops the count-down only: the window stays, the relay is sent nothing and the
    // caption freezes. The event is passed on, so the key still reaches its control.
    if (event->type() == QEvent::KeyPress)
        setAlertBox(false);
    return QWidget::eventFilter(watched, event);
}

void FormAlert::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void FormAlert::layoutControls()
{
    const int widthTwips = shell::pixelsToTwips(width());
    const int heightTwips = shell::pixelsToTwips(height());
    // Without the floor of 0 a window narrower than 720 twips would give a negative width.
    const int captionWidth = std::max(0, widthTwips - 2 * kCaptionLeft);
    const auto placeTwips = [](QWidget& control, int left, int top, int w, int h) {
        control.setGeometry(shell::twipsToPixels(left), shell::twipsToPixels(top), shell::twipsToPixels(w),
            shell::twipsToPixels(h));
    };
    placeTwips(*labelShadow_, kCaptionLeft + kShadowOffset, kMargin + kShadowOffset, captionWidth, kCaptionHeight);
    placeTwips(*labelHighlight_, kCaptionLeft + kHighlightOffset, kMargin + kHighlightOffset, captionWidth,
        kCaptionHeight);
    placeTwips(*labelAlertMessage_, kCaptionLeft, kMargin, captionWidth, kCaptionHeight);
    // Measured from the bottom: with a height of 4200 twips the button starts at 3600, and the
    // list gets 3600 - 120 - 840 = 2640. In a very low window the list shrinks to 0 rather than
    // below.
    const int buttonTop = heightTwips - kMargin - kButtonHeight;
    placeTwips(*listAlarmActive_, kMargin, kListTop, widthTwips - 2 * kMargin, std::max(0, buttonTop - kMargin - kListTop));
    placeTwips(*commandStop_, kMargin, buttonTop, widthTwips - 2 * kMargin, kButtonHeight);
}

void FormAlert::load()
{
    shell::ShellContext& context = context_();
    const shell::IniSettings& settings = context.settings();
    listAlarmActive_->clear();
    place();
    // Sets the tick and the seconds only; the count-down starts with an alert.
    automaticStop_.load(context.timing().alertStopTick);
    multipleAlarm_.load(context.timing().multipleAlarmTick, settings.multipleAlarmsCount);
    commandStop_->setText(stopCaption());
    relay_.load();
    // Takes back what unload() set; otherwise a close would be accepted instead of stopping the
    // alert.
    unloading_ = false;
}

// The stored place may come from another screen or a damaged file; the size is the window's own.
void FormAlert::place()
{
    shell::ShellContext& context = context_();
    const shell::FormGeometry& stored = context.settings().alertWindow;
    // Top comes before left and height before width; the stored values are twips, the screen's are
    // pixels.
    const shell::TwipsBox box = shell::WindowPlacement::fitInside({stored.top, stored.left, stored.height, stored.width},
        context.screen().availablePixels(), {}, shell::WindowPlacement::frameOf(*this));
    setFixedSize(shell::twipsToPixels(box.width), shell::twipsToPixels(box.height));
    move(shell::twipsToPixels(box.left), shell::twipsToPixels(box.top));
}

void FormAlert::keepPlace()
{
    shell::FormGeometry& stored = context_().settings().alertWindow;
    // Qt's x() and y() include the window frame while width() and height() leave it out, just as
    // move() and setFixedSize() take them in place(), so the stored place does not drift from one
    // run to the next.
    stored.top = shell::pixelsToTwips(y());
    stored.left = shell::pixelsToTwips(x());
    stored.height = shell::pixelsToTwips(height());
    stored.width = shell::pixelsToTwips(width());
    stored.state = isMaximized() ? kMaximised : 0;
}

void FormAlert::unload()
{
    keepPlace();
    closeUSBAlertBox();
    automaticStop_.stop();
    multipleAlarm_.timer().stop();
    // Must precede close(): closeEvent() would otherwise ignore the close and release the tool.
    unloading_ = true;
    close();
}

// The alert's timers stop first: their ticks would start further exchanges while the end waits
// for this one.
bool FormAlert::switchRelayOffForEnd()
{
    automaticStop_.stop();
    multipleAlarm_.timer().stop();
    return relay_.switchOffForEnd();
}

void FormAlert::closeEvent(QCloseEvent* event)
{
    if (unloading_) {
        event->accept();
        return;
    }
    // Outside unload() the close box means stop: the window lives on and is hidden when the alert
    // ends.
    event->ignore();
    releaseAlertTool();
}

shell::Tool& FormAlert::alertTool()
{
    return context_().mainWindow().tool(kAlertTool);
}

QString FormAlert::stopCaption()
{
    return context_().messages().message(kStopEntry);
}

bool FormAlert::alertAllowed()
{
    shell::ShellContext& context = context_();
    return multipleAlarm_.allows(!alertTool().tag().isEmpty(), context.neighbours().fleet.countAlarmingWindows(),
        context.settings().multipleAlarmsEnabled != 0);
}

// Switching on is conditional in each part: setMessage() passes over a disabled or already open
// window, and setAlertBox() asks alertAllowed() for itself. Switching off asks no permission, so
// it also clears up after an alert that was raised only in part.
void FormAlert::setAlert(bool alert)
{
    shell::Tool& tool = alertTool();
    if (alert) {
        // A pressed tool reads STOP even when the alert itself is not allowed.
        if (tool.isPressed())
            tool.setCaption(QStringLiteral("STOP  "));
        if (alertAllowed()) {
            setMessage(true);
            setAlertBox(true);
            setRelay(true);
        }
    } else {
        setMessage(false);
        setAlertBox(false);
        setRelay(false);
        tool.setCaption(QStringLiteral("ALERT"));
    }
    // Cleared last, because alertAllowed() reads the tag, here and again in setAlertBox().
    tool.setTag(QString());
}

void FormAlert::setMessage(bool visible)
{
    if (!visible) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        hide();
        listAlarmActive_->clear();
        // The count-down may have left its remaining time in the caption.
        commandStop_->setText(stopCaption());
        return;
    }
    shell::ShellContext& context = context_();
    // A further alarm while the window shows neither beeps nor takes the focus again, though
    // setAlert() still goes on to the count-down and the relay.
    if (context.settings().alertWindowEnabled == 0 || isVisible())
        return;
    // The setting is an OLE colour, which keeps red in the lowest byte, so it cannot go to QColor
    // unconverted.
    const auto colour = static_cast<std::uint32_t>(context.settings().display.part2.alertColour);
    setTextColour(*labelAlertMessage_, QColor::fromRgb(platform::OleColor::toArgb(colour)));
    show();
    activateWindow();
    setFocus();
    platform::pumpOnce();
    // Changing the flag takes the window down: it comes back on top where it stood.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    QApplication::beep();
}

// Switches the count-down, not the box: setAlert() commands the relay separately, which lets a key
// press stop the one without the other.
void FormAlert::setAlertBox(bool alert)
{
    if (!alert) {
        automaticStop_.stop();
        return;
    }
    if (!alertAllowed())
        return;
    // The multiple-alarm window closes at its next tick.
    multipleAlarm_.setSecondsLeft(1);
    startAutomaticStop();
}

// The name is added whether or not the window shows, so names gathered beforehand are listed when
// it opens; setMessage(false) empties the list.
void FormAlert::setAlertName(const QString& name)
{
    shell::ShellContext& context = context_();
    context.log().addLogLine(QStringLiteral("Alert: ") + name);
    listAlarmActive_->addAlarm(context.clock().localNow().time(), name);
}

void FormAlert::commandStopClick()
{
    releaseAlertTool();
}

// Released as a click, so that the tool's handler stops the alert and logs the release.
void FormAlert::releaseAlertTool()
{
    // With the tool up there is no release for its handler to act on, so the alert is stopped
    // directly.
    if (alertTool().isPressed())
        context_().mainWindow().toolSet().setPressed(kAlertTool, false, true);
    else
        setAlert(false);
}

// The box answers the "0" of the stop with its red button too: with the alert off already, a
// further stop would send another "0" and so on without end.
void FormAlert::takeRedButton()
{
    if (alertTool().isPressed())
        releaseAlertTool();
}

// The tool is released quietly: its handler would log an operator's release.
void FormAlert::stopAutomatically()
{
    shell::ShellContext& context = context_();
    context.log().addLogLine(QStringLiteral("Alert: Automatic stop"));
    shell::MDIFormMain& main = context.mainWindow();
    {
        // The inner braces keep this guard to the tool's release alone; the stop below runs
        // outside it.
        const shell::KeysOff quiet(main.enableKeysFlag());
        alertTool().setPressed(false);
    }
    alertTool().setTag(QString());
    // The quiet release left the alert running, so window, count-down and relay are switched off
    // here.
    setAlert(false);
    commandStop_->setText(stopCaption());
}

}  // namespace alarms
