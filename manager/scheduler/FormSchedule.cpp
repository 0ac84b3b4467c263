#include "manager/scheduler/FormSchedule.h"

#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/grid/TwipsPlace.h"
#include "manager/shell/windows/FormGeometry.h"
#include "manager/shell/windows/Twips.h"
#include "platform/sync/PumpUntil.h"

#include <QEvent>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace scheduler {

namespace {

constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 375;
constexpr int kButtonGap = 200;
constexpr int kGridTop = FormSchedule::kPanelHeight + 400;
constexpr int kLoadWidth = 12450;
constexpr int kLoadHeight = 5000;

}  // namespace

FormSchedule::FormSchedule(Parts parts)
    : MSFlexGridSchedule(*new fleet::Grid(this)),
      FrameButton(*new QGroupBox(this)),
      CommandClone(*new QPushButton(QStringLiteral("Copy"), &FrameButton)),
      CommandModify(*new QPushButton(QStringLiteral("Modify"), &FrameButton)),
      CommandDelete(*new QPushButton(QStringLiteral("Delete"), &FrameButton)),
      place_(parts.place),
      subWindow_(parts.area.addSubWindow(this)),
      grid_({MSFlexGridSchedule, parts.schedules, parts.messages, parts.timers, parts.labelHold,
          [this] { disableRowCommands(); }})
{
    setObjectName(QStringLiteral("FormSchedule"));
    MSFlexGridSchedule.setObjectName(QStringLiteral("MSFlexGridSchedule"));
    FrameButton.setObjectName(QStringLiteral("FrameButton"));
    CommandClone.setObjectName(QStringLiteral("CommandClone"));
    CommandModify.setObjectName(QStringLiteral("CommandModify"));
    CommandDelete.setObjectName(QStringLiteral("CommandDelete"));
    subWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    subWindow_->setWindowTitle(QStringLiteral("Schedule"));
    subWindow_->hide();
    subWindow_->installEventFilter(this);
    load();
}

FormSchedule::~FormSchedule() = default;

void FormSchedule::load()
{
    placeWindow();
    const int inner = innerWidth();
    fleet::TwipsPlace grid(MSFlexGridSchedule);
    grid.setLeft(kMargin);
    grid.setTop(kGridTop);
    grid.setWidth(inner - 2 * kMargin);
    grid_.load(grid.width());
    disableRowCommands();
    placeButtons(inner);
    followHeight();
}

void FormSchedule::placeWindow()
{
    // Copies: the settings' record is packed.
    const int height = place_.height;
    const int width = place_.width;
    fleet::TwipsPlace window(*subWindow_);
    window.setTop(place_.top);
    window.setLeft(place_.left);
    window.setHeight(height > 0 ? height : kLoadHeight);
    window.setWidth(width > 0 ? width : kLoadWidth);
}

// The sub-window's frame and title bar stand inside its width.
int FormSchedule::innerWidth() const
{
    const QMargins frame = subWindow_->contentsMargins();
    return fleet::TwipsPlace(*subWindow_).width() - shell::pixelsToTwips(frame.left() + frame.right());
}

void FormSchedule::placeButtons(int innerWidth)
{
    fleet::TwipsPlace frame(FrameButton);
    frame.setLeft(kMargin);
    frame.setWidth(innerWidth - 300);
    frame.setHeight(kButtonHeight + 300);
    int left = kMargin;
    for (QPushButton* button : {&CommandClone, &CommandModify, &CommandDelete}) {
        fleet::TwipsPlace place(*button);
        place.setLeft(left);
        place.setTop(kMargin);
        place.setWidth(kButtonWidth);
        place.setHeight(kButtonHeight);
        left += kButtonWidth + kButtonGap;
    }
}

// The grid takes the height the button frame leaves.
void FormSchedule::followHeight()
{
    fleet::TwipsPlace grid(MSFlexGridSchedule);
    fleet::TwipsPlace frame(FrameButton);
    const int innerHeight = shell::pixelsToTwips(height());
    grid.setHeight(std::max(innerHeight - kGridTop - frame.height() - kMargin, 0));
    frame.setTop(grid.top() + grid.height() + 100);
}

// Their actions come with the entry panel.
void FormSchedule::disableRowCommands()
{
    for (QPushButton* button : {&CommandClone, &CommandModify, &CommandDelete})
        button->setEnabled(false);
}

void FormSchedule::showAndFocus()
{
    subWindow_->show();
    subWindow_->raise();
    if (QMdiArea* area = subWindow_->mdiArea())
        area->setActiveSubWindow(subWindow_);
    setFocus();
}

void FormSchedule::hideWindow()
{
    subWindow_->hide();
}

void FormSchedule::unload()
{
    const QRect frame = subWindow_->geometry();
    place_.top = shell::pixelsToTwips(frame.top());
    place_.left = shell::pixelsToTwips(frame.left());
    place_.height = shell::pixelsToTwips(frame.height());
    place_.width = shell::pixelsToTwips(frame.width());
    unloading_ = true;
    subWindow_->close();
}

bool FormSchedule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != subWindow_ || event->type() != QEvent::Close || unloading_)
        return false;
    event->ignore();
    subWindow_->hide();
    platform::pumpOnce();
    return true;
}

void FormSchedule::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followHeight();
}

}  // namespace scheduler
