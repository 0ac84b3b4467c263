/*
 * Feeds one shared popup and its label from the plotter's pointer events, and also answers
 * tooltips and the trigger line. connectEvents wires the signals and event filters; from then on a
 * cursor drag runs startMovingCursorSymmetric, mouseOverCursorSymmetric and
 * endMovingCursorSymmetric, gated by pictureInfoVisible in the window state. The band read-out
 * goes through mouseOverBand to showBandInfo, but only while the key handlers have left
 * bandInfoArmed set. A drag of whole traces drops the grid to one division and rebuilds labels and
 * gains when it ends.
 */
#include "manager/devicewindow/panes/TraceReadouts.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/windows/Twips.h"
#include "platform/OleColor.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>

namespace devicewindow {

namespace {

// The popup's sizes, margins and line tops are twips; pointer positions and font metrics arrive in
// pixels and are converted before they are added to these.
constexpr int kThresholdFrame = 25;
constexpr int kThresholdInset = 6;
constexpr int kBandTextLeft = 100;
constexpr int kBandLine1Top = 50;
constexpr int kBandLine2Top = 275;
constexpr std::uint32_t kBandLine1Colour = 0x000000FF;
constexpr float kTriggerOpacity = 0.75F;

int twips(int pixels)
{
    return shell::pixelsToTwips(pixels);
}

// A COLORREF holds red in the low byte and blue in the third, the reverse of the usual RGB order,
// so 0x000000FF comes out as pure red.
QColor colourOf(std::uint32_t oleColour)
{
    const std::uint32_t ref = platform::OleColor::toColorRef(oleColour);
    return QColor(static_cast<int>(ref & 0xFFU), static_cast<int>((ref >> 8U) & 0xFFU),
        static_cast<int>((ref >> 16U) & 0xFFU));
}

// Without autoFillBackground a child widget leaves its background unpainted and the palette colour
// would not show.
void setBackground(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

}  // namespace

// Call it once: a second call would add a second set of connections, and each handler would then
// run twice per event.
void TraceReadouts::connectEvents()
{
    plotter::PlotterCore& plotter = form_.plotter();
    connect(&plotter, &plotter::PlotterCore::StartMovingTraces, this, &TraceReadouts::startMovingTraces);
    connect(&plotter, &plotter::PlotterCore::EndMovingTraces, this, &TraceReadouts::endMovingTraces);
    connect(&plotter, &plotter::PlotterCore::StartMovingCursorSymmetric, this,
        [this](std::int16_t index, std::int32_t, std::int32_t) { startMovingCursorSymmetric(index); });
    connect(&plotter, &plotter::PlotterCore::MouseOverCursorSymmetric, this, &TraceReadouts::mouseOverCursorSymmetric);
    connect(&plotter, &plotter::PlotterCore::EndMovingCursorSymmetric, this, &TraceReadouts::endMovingCursorSymmetric);
    connect(&plotter, &plotter::PlotterCore::MouseOverBand, this, &TraceReadouts::mouseOverBand);
    connect(&plotter, &plotter::PlotterCore::EndMovingBand, this, [this](std::int16_t) { endMovingBand(); });
    connect(&plotter, &plotter::PlotterCore::EndSizingBand, this, [this](std::int16_t) { endMovingBand(); });
    form_.frame().PictureWindowTraces().installEventFilter(this);
    form_.frame().PlotterTraces().installEventFilter(this);
}

bool TraceReadouts::eventFilter(QObject* watched, QEvent* event)
{
    const WindowFrame& frame = form_.frame();
    // Key events only feed the band arming flag and are passed on, so the picture still handles
    // them itself.
    if (watched == &frame.PictureWindowTraces()) {
        if (event->type() == QEvent::KeyPress)
            pictureKeyDown(static_cast<QKeyEvent*>(event)->key());
        else if (event->type() == QEvent::KeyRelease)
            pictureKeyUp(static_cast<QKeyEvent*>(event)->key());
    } else if (watched == &frame.PlotterTraces() && event->type() == QEvent::FocusIn && !form_.subWindow().isHidden()) {
        // Focus that lands on the plotter is handed to the window, except while the subwindow is
        // hidden.
        form_.setFocus();
    } else if (watched == &frame.PlotterTraces() && event->type() == QEvent::ToolTip) {
        showChannelName(*static_cast<QHelpEvent*>(event));
        // Returning true consumes the tooltip event, so the plotter widget shows no tooltip of its
        // own over this one.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The full name of the channel beside the pointer, also where the names are thinned out.
void TraceReadouts::showChannelName(const QHelpEvent& help)
{
    const std::int16_t trace = form_.gains().channelNames().traceAt(help.pos());
    if (trace < 0) {
        // No channel name lies under the pointer, so a tooltip left from an earlier position is
        // removed.
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(help.globalPos(), form_.plotter().TraceLabelText(trace), &form_.frame().PlotterTraces());
}

// Sizes the popup around the label but leaves it where it is; mouseOverCursorSymmetric moves it
// first and then calls this for the text.
void TraceReadouts::showThresholdInfo(std::int16_t index)
{
    plotter::PlotterCore& plotter = form_.plotter();
    // The index is used for both the trace and its cursor, so it must exist in both sets, which
    // can differ in size while traces are being rebuilt.
    if (index < 0 || index >= plotter.NumTraces() || index >= plotter.NumSymmetricCursors())
        return;
    const std::vector<float>& fullScale = form_.fullScaleArray();
    const float channelFullScale =
        static_cast<std::size_t>(index) < fullScale.size() ? fullScale[static_cast<std::size_t>(index)] : 0.0F;
    // The cursor's delta becomes a voltage through the volts-per-pixel factor, the trace gain and
    // the channel's full scale. With gain 1, delta 0.5, factor 1.48e-5 and full scale 1000 it is
    // 0.0074. A channel without a full-scale entry reads 0.
    const float value = plotter.TraceGain(index) * (plotter.CursorSymmetricDelta(index) * form_.getVxPixel())
        * channelFullScale;
    // The same doubled slot that TraceSetup::addTraces uses for the trace labels, so popup and
    // label show the same name; the modulo keeps it below kChannelKinds.
    const auto nameSlot = static_cast<std::size_t>(2 * form_.engine().read2Plot(index)) % shell::kChannelKinds;
    const QString name = form_.deviceConfig().channelNames[nameSlot];
    WindowFrame& frame = form_.frame();
    QLabel& label = frame.LabelInfo();
    QWidget& popup = frame.PictureInfoTrace();
    setBackground(label, Qt::white);
    label.setText(form_.context().messages.message(shell::MessageTable::kChannel) + QStringLiteral(": ") + name + u'\r'
        + QStringLiteral("±") + shell::formatWithPrefix(value, -1) + u'V');
    // The label must take the size of its new text first, because the popup's width and height are
    // derived from it. The frame adds 25 twips and the label sits 6 in, which leaves 19 on the
    // right and at the bottom.
    label.adjustSize();
    const int width = twips(label.width()) + kThresholdFrame;
    const int height = twips(label.height()) + kThresholdFrame;
    WindowFrame::place(popup, twips(popup.x()), twips(popup.y()), width, height);
    WindowFrame::place(label, kThresholdInset, kThresholdInset, twips(label.width()), twips(label.height()));
    setBackground(popup, Qt::black);
    // showBandInfo hides this label, so it has to be shown again here.
    label.show();
    popup.show();
    popup.raise();
    platform::pumpOnce();
}

// Paints both lines into a pixmap that becomes the popup's background, instead of using the label.
void TraceReadouts::showBandInfo(std::int16_t, std::int32_t x, std::int32_t y)
{
    if (!labelInfoEnabled)
        return;
    // The pump near the end can deliver another pointer event that leads back here; the cleared
    // flag makes that nested call return at once. Every path past this point must set it again, or
    // the read-out stays off.
    labelInfoEnabled = false;
    WindowFrame& frame = form_.frame();
    QWidget& popup = frame.PictureInfoTrace();
    QLabel& label = frame.LabelInfo();
    bandLines[0] = QStringLiteral("X: %1").arg(x);
    bandLines[1] = QStringLiteral("Y: %1").arg(y);
    QFont bold = label.font();
    bold.setBold(true);
    // Each line is measured in the font it is drawn with, since the bold first line runs wider
    // than the same text in the label's font.
    const int w1 = twips(QFontMetrics(bold).horizontalAdvance(bandLines[0]));
    const int w2 = twips(label.fontMetrics().horizontalAdvance(bandLines[1]));
    const int width = std::max(w1, w2) + kBandTextLeft;
    label.hide();
    QPixmap face(shell::twipsToPixels(width), shell::twipsToPixels(kBandPopupHeight));
    face.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is used as a brush; a pixmap should
        // not be copied while it is being painted on.
        QPainter painter(&face);
        const auto line = [&painter](int top, const QFont& font, const QColor& colour, const QString& text) {
            painter.setFont(font);
            painter.setPen(colour);
            // drawText takes the baseline, so the font's ascent is added to turn the line's top
            // into one.
            painter.drawText(shell::twipsToPixels(kBandTextLeft),
                shell::twipsToPixels(top) + QFontMetrics(font).ascent(), text);
        };
        line(kBandLine1Top, bold, colourOf(kBandLine1Colour), bandLines[0]);
        const auto selection = static_cast<std::uint32_t>(form_.deviceConfig().block3.display.selectionColour);
        line(kBandLine2Top, label.font(), colourOf(selection), bandLines[1]);
    }
    QPalette palette = popup.palette();
    // The brush stays in the palette until showThresholdInfo replaces it with plain black.
    palette.setBrush(QPalette::Window, QBrush(face));
    popup.setPalette(palette);
    popup.setAutoFillBackground(true);
    const int px = twips(x);
    const int py = twips(y);
    // Right of the pointer if it fits, otherwise left. With a frame width of 12000, a popup of
    // 1000 and the pointer at 11000, the right edge would reach 12200, so the popup starts at
    // 9800.
    const int left = px + kPointerGap + width <= frame.scaleWidth() ? px + kPointerGap : px - width - kPointerGap;
    // Above the pointer when 1000 twips are free there, otherwise below: a pointer at 600 puts the
    // top at 800.
    const int top = py >= kBandPopupHeight + kPointerGap ? py - kBandPopupHeight - kPointerGap : py + kPointerGap;
    WindowFrame::place(popup, left, top, width, kBandPopupHeight);
    popup.show();
    popup.raise();
    platform::pumpOnce();
    labelInfoEnabled = true;
}

// The first call creates the line, hidden and fixed against dragging, with its offset limited to
// 0..1. Later calls only move and recolour simple cursor 0 and leave its visibility alone, so the
// trigger line must stay the first simple cursor.
void TraceReadouts::setTriggerLine(float offset, std::uint32_t color)
{
    plotter::PlotterCore& plotter = form_.plotter();
    if (plotter.NumSimpleCursors() == 0) {
        const std::int16_t cursor = plotter.AddCursorSimple(plotter::PlotterEnums::Y_AXIS);
        plotter.setCursorSimpleColor(cursor, color);
        plotter.setCursorSimpleMovable(cursor, false);
        plotter.setCursorSimpleOffset(cursor, offset);
        plotter.setCursorSimpleOffsetMin(cursor, 0.0F);
        plotter.setCursorSimpleOffsetMax(cursor, 1.0F);
        plotter.setCursorSimpleOpacity(cursor, kTriggerOpacity);
        plotter.setCursorSimpleVisible(cursor, false);
        return;
    }
    plotter.setCursorSimpleOffset(0, offset);
    plotter.setCursorSimpleColor(0, color);
}

void TraceReadouts::startMovingTraces()
{
    plotter::PlotterCore& plotter = form_.plotter();
    plotter.setGridDivisionY(1);
    plotter.setSubGridDivisionY(1);
}

// Takes the visible count afresh from the plotter, then renews labels and gains from the current
// combo selections, which startMovingTraces did not touch.
void TraceReadouts::endMovingTraces()
{
    form_.state().channelsView = form_.plotter().NumTracesVisible();
    TraceGainsAndGrid& gains = form_.gains();
    gains.setAmplitudeLabels(gains.selectedDivisions(), gains.selectedVelScale(), gains.selectedAccScale());
    gains.gainMoving();
    InfoBanner& banner = form_.banner();
    if (!banner.hasLabels())
        banner.initInfoLabel();
    // A banner message still running is set again with its stored text, colour and seconds.
    if (form_.timers().TimerInfoLabel.isActive()) {
        banner.showLabels();
        banner.setInfoLabel(banner.infoLabelText, static_cast<std::uint32_t>(banner.infoLabelColor), banner.infoLabelSeconds);
    }
}

void TraceReadouts::startMovingCursorSymmetric(std::int16_t index)
{
    form_.state().pictureInfoVisible = true;
    showThresholdInfo(index);
}

void TraceReadouts::mouseOverCursorSymmetric(std::int16_t index, std::int32_t xPos, std::int32_t yPos)
{
    // Ignores pointer moves outside a drag, since only startMovingCursorSymmetric sets the flag.
    if (!form_.state().pictureInfoVisible)
        return;
    QWidget& popup = form_.frame().PictureInfoTrace();
    const QRect window = form_.subWindow().geometry();
    const int px = twips(xPos);
    const int py = twips(yPos);
    const int width = twips(popup.width());
    const int height = twips(popup.height());
    // Above the pointer unless that would pass the window's top. With the top at 0, a height of
    // 500 and the pointer at 600, the result would be -100, so the popup goes below, at 800.
    const int top = py - height - kPointerGap >= twips(window.top()) ? py - height - kPointerGap : py + kPointerGap;
    const int left = px - width >= twips(window.left()) ? px - width : px;
    WindowFrame::place(popup, left, top, width, height);
    showThresholdInfo(index);
}

void TraceReadouts::endMovingCursorSymmetric(std::int16_t index)
{
    form_.state().pictureInfoVisible = false;
    form_.frame().PictureInfoTrace().hide();
    plotter::PlotterCore& plotter = form_.plotter();
    // Keeps the dragged threshold in the window state, from which TraceSetup::initCursorBand
    // restores it when it creates the cursors anew. Channels past the array's end are not kept.
    if (index >= 0 && index < plotter.NumSymmetricCursors() && index < WindowState::kThresholdChannels)
        form_.state().channelThresholdDelta[static_cast<std::size_t>(index)] = plotter.CursorSymmetricDelta(index);
}

void TraceReadouts::mouseOverBand(std::int16_t index, std::int32_t xPos, std::int32_t yPos)
{
    if (bandInfoArmed)
        showBandInfo(index, xPos, yPos);
}

// Ends both moving and sizing of a band, and disarms the read-out until a key event arms it again.
void TraceReadouts::endMovingBand()
{
    form_.frame().PictureInfoTrace().hide();
    bandInfoArmed = false;
}

}  // namespace devicewindow
