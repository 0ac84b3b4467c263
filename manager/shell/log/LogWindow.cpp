/*
 * Shows the log's lines in a list above a row of buttons and check boxes. Lines arrive through
 * appendLine, which the log calls for new ones and the constructor for those already kept. Clear,
 * Save and the boxes act on the log rather than on the window's own state, and the log calls back
 * to empty the list or change the window. Save is locked after a click until the timer ticks.
 */
#include "manager/shell/log/LogWindow.h"

#include "manager/shell/log/Log.h"
#include "manager/shell/log/LogLineDelegate.h"
#include "manager/shell/windows/StaysOnTop.h"
#include "manager/shell/windows/Twips.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>

namespace shell {

namespace {

// These measures are in twips and go through twipsToPixels before use.
constexpr int kLogDesignWidth = 6600;
constexpr int kLogDesignHeight = 3795;
constexpr int kLogMinimumWidth = 5700;
constexpr int kLogMinimumHeight = 1300;
constexpr int kButtonGap = 50;
constexpr int kPauseRightMargin = 100;
constexpr int kCheckBoxGap = 200;

QCheckBox* makeCheckBox(const QString& text, const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // Text left of the box.
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QPushButton* makeLogButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

LogWindow::LogWindow(Log& log, std::chrono::milliseconds saveLock)
    : log_(log)
{
    setObjectName(QStringLiteral("FormLog"));
    setWindowTitle(QStringLiteral("Log"));
    // The controls must exist before the calls below: the timer and size hints are read from them,
    // and a resize lays them out.
    createControls();
    connectControls();
    timerLog_->setInterval(saveLock);
    // The height must leave room for the button row and the list's own minimum, even where that
    // exceeds the design minimum.
    const int lowest = commandClear_->sizeHint().height() + listLog_->minimumSizeHint().height();
    setMinimumSize(std::max(twipsToPixels(kLogMinimumWidth), bottomRowWidth()),
        std::max(twipsToPixels(kLogMinimumHeight), lowest));
    resize(twipsToPixels(kLogDesignWidth), twipsToPixels(kLogDesignHeight));
    // The window may be made long after logging began, so it catches up with the lines kept so
    // far.
    for (const QString& line : log_.lines())
        appendLine(line);
}

void LogWindow::appendLine(const QString& line)
{
    // The width is reported before the row is added, so that the list already has it when it
    // measures its sample row.
    lineDelegate_->widenTo(listLog_->fontMetrics().horizontalAdvance(line));
    listLog_->addItem(line);
    listLog_->scrollToItem(listLog_->item(listLog_->count() - 1), QAbstractItemView::PositionAtTop);
}

void LogWindow::clearLines()
{
    listLog_->clear();
    // Without this the list would keep scrolling as far as the widest line that was cleared.
    lineDelegate_->reset();
}

void LogWindow::setCheckBoxes(bool pause, bool onTop)
{
    // setChecked emits toggled before it returns, so the handlers run while the flag is false and
    // do not write the values back to the log.
    enabledCheck_ = false;
    checkPause_->setChecked(pause);
    checkPrimoPiano_->setChecked(onTop);
    enabledCheck_ = true;
}

void LogWindow::setStaysOnTop(bool onTop)
{
    StaysOnTop::set(*this, onTop);
}

void LogWindow::timerLogTick()
{
    commandSave_->setEnabled(true);
    // The timer repeats by default; stopping it here gives one tick for each start.
    timerLog_->stop();
}

void LogWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window for later use. The log is told, so that its hidden bit
    // matches.
    event->ignore();
    hide();
    log_.logWindowClosed();
}

void LogWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimized window has no useful size to lay out by.
    if (!isMinimized())
        layoutControls();
}

void LogWindow::createControls()
{
    listLog_ = new QListWidget(this);
    listLog_->setObjectName(QStringLiteral("ListLog"));
    listLog_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list measures one row and uses that size for the others, which is why the delegate has
    // to answer with the widest line.
    listLog_->setUniformItemSizes(true);
    listLog_->setTextElideMode(Qt::ElideNone);
    listLog_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lineDelegate_ = new LogLineDelegate(listLog_);
    listLog_->setItemDelegate(lineDelegate_);
    commandClear_ = makeLogButton(QStringLiteral("Clear"), QStringLiteral("CommandClear"), this);
    commandCopy_ = makeLogButton(QStringLiteral("Copy"), QStringLiteral("CommandCopy"), this);
    commandCopy_->setEnabled(false);
    commandSave_ = makeLogButton(QStringLiteral("Save"), QStringLiteral("CommandSave"), this);
    checkPrimoPiano_ = makeCheckBox(QStringLiteral("Always on top:"), QStringLiteral("CheckPrimoPiano"), this);
    checkPause_ = makeCheckBox(QStringLiteral("Pause:"), QStringLiteral("CheckPause"), this);
    timerLog_ = new QTimer(this);
    timerLog_->setObjectName(QStringLiteral("TimerLog"));
}

void LogWindow::connectControls()
{
    connect(listLog_, &QListWidget::itemSelectionChanged, this, &LogWindow::listLogSelectionChanged);
    connect(commandClear_, &QPushButton::clicked, this, &LogWindow::commandClearClick);
    connect(commandCopy_, &QPushButton::clicked, this, &LogWindow::commandCopyClick);
    connect(commandSave_, &QPushButton::clicked, this, &LogWindow::commandSaveClick);
    // toggled, not clicked: code that sets a box must be held back by enabledCheck_ alone.
    connect(checkPrimoPiano_, &QCheckBox::toggled, this, &LogWindow::checkPrimoPianoClick);
    connect(checkPause_, &QCheckBox::toggled, this, &LogWindow::checkPauseClick);
    connect(timerLog_, &QTimer::timeout, this, &LogWindow::timerLogTick);
}

void LogWindow::layoutControls()
{
    const std::array<QWidget*, 5> bottomRow{commandClear_, commandCopy_, commandSave_, checkPrimoPiano_, checkPause_};
    for (QWidget* control : bottomRow)
        control->resize(control->sizeHint());
    const int buttonHeight = commandClear_->height();
    const int top = height() - buttonHeight;
    const int gap = twipsToPixels(kButtonGap);
    listLog_->setGeometry(0, 0, width(), top);
    commandClear_->move(0, top);
    // right() is the last pixel inside the button, hence the 1: a button 80 wide at 0 has right()
    // 79, and the next starts at 80 plus the gap.
    commandCopy_->move(commandClear_->geometry().right() + 1 + gap, top);
    commandSave_->move(commandCopy_->geometry().right() + 1 + gap, top);
    // The boxes are placed from the right edge inwards, so extra width opens up between them and
    // the buttons.
    const int pauseLeft = width() - checkPause_->width() - twipsToPixels(kPauseRightMargin);
    checkPause_->move(pauseLeft, top);
    checkPrimoPiano_->move(pauseLeft - checkPrimoPiano_->width() - twipsToPixels(kCheckBoxGap), top);
}

int LogWindow::bottomRowWidth() const
{
    const int gap = twipsToPixels(kButtonGap);
    int width = twipsToPixels(kCheckBoxGap) + twipsToPixels(kPauseRightMargin);
    // A gap is counted after the last button too, which keeps it clear of the boxes. Buttons of
    // 80, boxes of 120 and 70, and spacings of 3, 13 and 7 pixels give 20 + 249 + 190 = 459.
    for (const QWidget* button : {commandClear_, commandCopy_, commandSave_})
        width += button->sizeHint().width() + gap;
    for (const QWidget* box : {checkPrimoPiano_, checkPause_})
        width += box->sizeHint().width();
    return width;
}

void LogWindow::listLogSelectionChanged()
{
    commandCopy_->setEnabled(!listLog_->selectedItems().isEmpty());
}

void LogWindow::commandClearClick()
{
    commandCopy_->setEnabled(false);
    // Goes through the log, which empties its own lines and then calls clearLines; clearing just
    // the list would leave the lines to be saved later.
    log_.clearLog();
}

void LogWindow::commandCopyClick()
{
    QString text;
    // Walking the rows copies the lines in the order shown, whatever order they were selected in.
    // The text is gathered before the selection is cleared.
    for (int row = 0; row < listLog_->count(); ++row) {
        const QListWidgetItem* item = listLog_->item(row);
        if (item->isSelected())
            text += item->text() + QStringLiteral("\r\n");
    }
    listLog_->clearSelection();
    commandCopy_->setEnabled(false);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void LogWindow::commandSaveClick()
{
    commandSave_->setEnabled(false);
    QString text;
    // Saves what the log holds, regardless of the selection. With no lines no file is written and
    // the plain title returns, but the button stays locked until the tick all the same.
    for (const QString& line : log_.lines())
        text += line + QStringLiteral("\r\n");
    if (text.isEmpty())
        setWindowTitle(QStringLiteral("Log"));
    else
        setWindowTitle(QStringLiteral("Last file: \"%1\"").arg(log_.saveLogFile(text)));
    timerLog_->start();
}

void LogWindow::checkPrimoPianoClick(bool checked)
{
    // Passes on the operator's clicks; changes made by setCheckBoxes stop here.
    if (enabledCheck_)
        log_.setAlwaysOnTop(checked);
}

void LogWindow::checkPauseClick(bool checked)
{
    if (enabledCheck_)
        log_.setPause(checked);
}

}  // namespace shell
