/*
 * Shows a message over the traces by writing one text to three plotter labels and, for a timed
 * message, starting a time-out. Whatever shows a text goes through the setInfoLabel that takes
 * references, which drops the old hold and time-out before it shows the new banner. A standing
 * text is kept apart from the shown one, so timerInfoLabelTick can put it back once a timed banner
 * runs out. The wait for a recording is such a standing text, rewritten by its own tick. A
 * separate clock counts seconds into the window's caption.
 */
#include "manager/devicewindow/panes/InfoBanner.h"

#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/devicewindow/window/WindowTimers.h"
#include "manager/devicewindow/panes/PaneGeometry.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/windows/Twips.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QProgressBar>

#include <algorithm>
#include <utility>

namespace devicewindow {

namespace {

using plotter::PlotterEnums;

constexpr std::uint32_t kBlack = 0x00000000;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
// Red is in the low byte of these colours, so 0x000000FF is red and not blue.
constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::int32_t kTextFadeOutMs = 1000;
constexpr float kCentre = 0.5F;
const QString kWaitForRecording = QStringLiteral("Waiting for the instrument to start recording");

}  // namespace

// The indexes start at -1 and are held against the plotter's present count, so labels not yet
// made, or past the end of its list, count as missing.
bool InfoBanner::hasLabels() const
{
    const std::int16_t count = frame_.plotter().NumLabels();
    return std::ranges::all_of(labelIndexes(), [count](std::int16_t index) { return index >= 0 && index < count; });
}

QString InfoBanner::bannerText() const
{
    return hasLabels() ? frame_.plotter().LabelText(infoLabelIndex) : QString();
}

// The label sits half way along both axes and is then moved by pixelShift on each, so shifts of 2,
// 1 and 0 set the shadows off from the text.
std::int16_t InfoBanner::addBannerLabel(std::uint32_t colour, std::int32_t fadeOut, std::int32_t pixelShift)
{
    plotter::PlotterCore& plotter = frame_.plotter();
    const std::int16_t index = plotter.AddLabel(QStringLiteral("Test"));
    plotter.setLabelTextAlignmentHor(index, PlotterEnums::TEXT_ALIGN_CENTER_HOR);
    plotter.setLabelTextAlignmentVer(index, PlotterEnums::TEXT_ALIGN_CENTER_VER);
    plotter.setLabelOffsetX(index, kCentre);
    plotter.setLabelOffsetY(index, kCentre);
    plotter.setLabelOpacity(index, 1.0F);
    plotter.setLabelTimeFadeIn(index, 0);
    plotter.setLabelTimeFadeOut(index, fadeOut);
    plotter.setLabelColor(index, colour);
    plotter.setLabelPixelFromOffsetX(index, pixelShift);
    plotter.setLabelPixelFromOffsetY(index, pixelShift);
    return index;
}

void InfoBanner::initInfoLabel()
{
    if (!hasLabels()) {
        infoLabelShadow2Index = addBannerLabel(kBlack, 0, 2);
        infoLabelShadowIndex = addBannerLabel(kWhite, 0, 1);
        infoLabelIndex = addBannerLabel(kRed, kTextFadeOutMs, 0);
    }
    frame_.plotter().setLabelColor(infoLabelIndex, kRed);
    hideLabels();
}

void InfoBanner::hideLabels()
{
    for (const std::int16_t index : labelIndexes())
        frame_.plotter().setLabelVisible(index, false);
}

void InfoBanner::showLabels()
{
    for (const std::int16_t index : labelIndexes())
        frame_.plotter().setLabelVisible(index, true);
}

void InfoBanner::setInfoLabel(const QString& text, std::uint32_t color, std::int32_t seconds)
{
    // The copy is a changeable variable, so the call picks the overload that takes references;
    // passing text itself would call this function again without end.
    QString shown = text;
    setInfoLabel(shown, color, seconds);
}

void InfoBanner::setInfoLabel(QString& text, std::uint32_t color, std::int32_t& seconds)
{
    // While banners are off nothing changes, not even the hold or a running time-out.
    if (!infoLabelOn)
        return;
    // Each new banner ends the hold of the one before, so setHeld sets its own only after this
    // call.
    hold_ = Hold::None;
    if (!hasLabels())
        initInfoLabel();
    QTimer& timeOut = timers_.TimerInfoLabel;
    timeOut.stop();
    const QProgressBar& progress = frame_.ProgressBarImport();
    const int progressHeight = progress.isHidden() ? 0 : shell::pixelsToTwips(progress.height());
    hideLabels();
    // infoLabelText still names the last banner here; withdraw clears it itself.
    if (seconds == -1)
        return;
    if (text.isEmpty())
        text = QStringLiteral(" ");
    const QWidget& area = frame_.PlotterTraces();
    // For 20 characters on 9000 x 6000 twips the width gives 9000 / 20 / 15 = 30 points and the
    // height 6000 / 20 = 300, so the font is 30.
    fontSize_ = PaneGeometry::bannerFontSize(shell::pixelsToTwips(area.width()),
        shell::pixelsToTwips(area.height()) + progressHeight, static_cast<int>(text.size()));
    plotter::PlotterCore& plotter = frame_.plotter();
    for (const std::int16_t index : labelIndexes()) {
        plotter.setLabelFontSize(index, static_cast<std::int16_t>(fontSize_));
        plotter.setLabelText(index, text);
    }
    plotter.setLabelColor(infoLabelIndex, platform::OleColor::toColorRef(color));
    showLabels();
    plotter.Redraw();
    infoLabelText = text;
    infoLabelColor = static_cast<std::int32_t>(color);
    // Stored before the cap: 90 stays 90 here while the timer runs for 60. withdraw only asks
    // whether it is above 0.
    infoLabelSeconds = seconds;
    if (seconds <= 0)
        return;
    seconds = std::min(seconds, kMaxSeconds);
    timeOut.setInterval(context_.timing.bannerSecond * seconds);
    timeOut.start();
}

void InfoBanner::setOverReady(const QString& text, std::uint32_t color, std::int32_t seconds)
{
    setHeld(text, color, seconds, Hold::OverReady);
}

void InfoBanner::setOverStates(const QString& text, std::uint32_t color, std::int32_t seconds)
{
    setHeld(text, color, seconds, Hold::OverStates);
}

void InfoBanner::setHeld(const QString& text, std::uint32_t color, std::int32_t seconds, Hold hold)
{
    setInfoLabel(text, color, seconds);
    hold_ = infoLabelOn ? hold : Hold::None;
}

void InfoBanner::setStanding(const QString& text, std::uint32_t color)
{
    standingText_ = text;
    standingColour_ = color;
    // Zero seconds also stops a timed banner that still runs, which updateStanding would leave
    // alone.
    setInfoLabel(text, color, 0);
}

void InfoBanner::releaseStanding()
{
    waitTicks_.stop();
    // The standing text is emptied first and its old value handed on, so withdraw hides it only if
    // it is what the banner shows.
    if (hasStanding())
        withdraw(std::exchange(standingText_, QString()));
}

void InfoBanner::releaseStanding(const QString& text)
{
    if (hasStanding() && standingText_ == text)
        releaseStanding();
}

void InfoBanner::updateStanding(const QString& text, std::uint32_t color)
{
    standingText_ = text;
    standingColour_ = color;
    // With a time-out running the text is only stored; timerInfoLabelTick shows it later.
    if (!timers_.TimerInfoLabel.isActive())
        setInfoLabel(text, color, 0);
}

void InfoBanner::waitForRecording(std::uint32_t color)
{
    waitColour_ = color;
    waitSeconds_ = 0;
    waitTicks_.start(context_.timing.bannerSecond);
    updateStanding(waitText(), color);
}

void InfoBanner::endWait()
{
    if (waiting())
        releaseStanding();
}

// A standing banner put up meanwhile (a lost link) is not the wait's to change.
void InfoBanner::waitTick()
{
    // Compared before the count goes up: the standing text was written with the present count, so
    // counting first would make the two differ and end the wait at its first tick.
    if (standingText_ != waitText()) {
        waitTicks_.stop();
        return;
    }
    ++waitSeconds_;
    updateStanding(waitText(), waitColour_);
}

QString InfoBanner::waitText() const
{
    return QStringLiteral("%1 (%2 s)").arg(kWaitForRecording).arg(waitSeconds_);
}

void InfoBanner::withdraw(const QString& text)
{
    // A timed banner with the same text is left to its own time-out.
    if (text.isEmpty() || infoLabelText != text || infoLabelSeconds > 0)
        return;
    setInfoLabel(QString(), static_cast<std::uint32_t>(infoLabelColor), -1);
    infoLabelText.clear();
}

void InfoBanner::timerInfoLabelTick()
{
    if (frame_.plotter().NumLabels() > 0 && hasLabels())
        hideLabels();
    timers_.TimerInfoLabel.stop();
    hold_ = Hold::None;
    // The standing banner comes back without a time-out, so it stays until another banner or its
    // release.
    if (hasStanding())
        setInfoLabel(standingText_, standingColour_, 0);
}

void InfoBanner::startTimerSecond()
{
    QTimer& clock = timers_.TimerSeconds;
    clock.stop();
    state_.alarmsCurrentTime = 0;
    clock.start();
}

void InfoBanner::timerSecondsTick()
{
    const QString relative = context_.messages.message(shell::MessageTable::kRelativeTime);
    showCaption_(state_.title + QStringLiteral("    [") + relative + QStringLiteral(": ")
        + shell::formatSeconds(state_.alarmsCurrentTime, false, false) + u']');
    // Counted after showing, so the first tick after a restart shows 0.
    state_.alarmsCurrentTime += 1;
}

}  // namespace devicewindow
