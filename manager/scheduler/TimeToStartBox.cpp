/*
 * Shows a small box over the window that counts down to a recording's start. show() takes the
 * seconds left, places the box and starts the timer; each tick then takes one second off until the
 * count runs out and hide() stops it. The count is not compared with a clock, so its accuracy
 * rests on the timer's interval. Box and label belong to the window through Qt's parent links and
 * are deleted with it.
 */
#include "manager/scheduler/TimeToStartBox.h"

#include "manager/fleet/grid/TwipsPlace.h"
#include "manager/shell/common/CommonFunctions.h"
#include "platform/OleColor.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>

namespace scheduler {

namespace {

// Below this the start is too near for a count to mean much.
constexpr double kCountedDown = 20.0;

}  // namespace

TimeToStartBox::TimeToStartBox(QWidget& window, platform::TimerHost& timers, std::chrono::milliseconds tick)
    : QObject(&window),
      PictureToolTipText(*new QWidget(&window)),
      LabelToolTipText(*new QLabel(QStringLiteral("Time to start: (365d) 23:59:59"), &PictureToolTipText)),
      timer_(timers, tick, [this] { this->tick(); })
{
    PictureToolTipText.setObjectName(QStringLiteral("PictureToolTipText"));
    LabelToolTipText.setObjectName(QStringLiteral("LabelToolTipText"));
    PictureToolTipText.setAutoFillBackground(true);
    QPalette palette = PictureToolTipText.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(platform::OleColor::toArgb(kBackColor)));
    PictureToolTipText.setPalette(palette);
    LabelToolTipText.setAttribute(Qt::WA_TranslucentBackground);
    LabelToolTipText.installEventFilter(this);
    PictureToolTipText.hide();
}

void TimeToStartBox::show(double secondsToStart, int left, int bottom, int height)
{
    secondsToStart_ = secondsToStart;
    fleet::TwipsPlace place(PictureToolTipText);
    // The size is set before setText(), which centres the label by the box's width and height.
    place.setWidth(kWidth);
    place.setHeight(height);
    place.setLeft(left);
    place.setTop(bottom - height);
    setText(countText(secondsToStart_));
    PictureToolTipText.show();
    PictureToolTipText.raise();
    timer_.start();
}

void TimeToStartBox::hide()
{
    PictureToolTipText.hide();
    timer_.stop();
}

bool TimeToStartBox::isShown() const
{
    // isHidden() reflects the box's own state, so it counts as shown even while the window around
    // it is not visible.
    return !PictureToolTipText.isHidden();
}

bool TimeToStartBox::eventFilter(QObject* watched, QEvent* event)
{
    // Moving the pointer onto the label hides the box but leaves the timer running; the ticks go
    // on until the count ends.
    if (watched == &LabelToolTipText && event->type() == QEvent::Enter)
        PictureToolTipText.hide();
    return QObject::eventFilter(watched, event);
}

QString TimeToStartBox::countText(double seconds)
{
    return QStringLiteral("Time to start: ") + shell::formatSeconds(seconds, true, false);
}

void TimeToStartBox::tick()
{
    if (secondsToStart_ <= 0.0) {
        hide();
        return;
    }
    secondsToStart_ -= 1.0;
    // From 21 the tick shows 20, the next reaches 19 and shows "Starting...". That text stays
    // until the tick after zero hides the box.
    setText(secondsToStart_ >= kCountedDown ? countText(secondsToStart_) : QStringLiteral("Starting..."));
}

// Centred in the box after every change.
void TimeToStartBox::setText(const QString& text)
{
    LabelToolTipText.setText(text);
    LabelToolTipText.adjustSize();
    LabelToolTipText.move((PictureToolTipText.width() - LabelToolTipText.width()) / 2,
        (PictureToolTipText.height() - LabelToolTipText.height()) / 2);
}

}  // namespace scheduler
