#include "manager/alarms/options/OptionsDialog.h"

#include "manager/alarms/options/AlertTab.h"
#include "manager/alarms/options/GeneralTab.h"
#include "manager/alarms/options/MailTab.h"
#include "manager/alarms/options/NamedControl.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowPlacement.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace alarms {

OptionsDialog::OptionsDialog(QMdiArea& area, GeneralTab* general, MailTab* mail, AlertTab* alert)
    : SSTabOptions(named(new QTabWidget(this), "SSTabOptions")),
      TabLookAndFeel(named(new QWidget(this), "TabLookAndFeel")),
      CommandOk(named(new QPushButton(QStringLiteral("OK"), this), "CommandOk")),
      CommandCancel(named(new QPushButton(QStringLiteral("Cancel"), this), "CommandCancel")),
      CheckApplyToOpenDevices(named(new QCheckBox(QStringLiteral("Apply to open devices"), this), "CheckApplyToOpenDevices")),
      CommandApply(named(new QPushButton(QStringLiteral("Apply"), this), "CommandApply")),
      LabelCommandsWait(named(new QLabel(QStringLiteral("OK and Apply wait while an instrument acquires: they become "
                                                        "available once every acquisition has stopped."),
                                  this),
          "LabelCommandsWait")),
      subWindow_(area.addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)),
      defaultButton_(&CommandApply)
{
    setObjectName(QStringLiteral("FormOptions"));
    addPage(general, QStringLiteral("General"));
    addPage(mail, QStringLiteral("Send e-Mail"));
    addPage(alert, QStringLiteral("Alert"));
    addPage(&TabLookAndFeel, QStringLiteral("Look and feel"));
    buildLayout();
    subWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    subWindow_->setWindowTitle(QStringLiteral("Options"));
    subWindow_->setObjectName(QStringLiteral("FormOptionsWindow"));
    subWindow_->hide();
    subWindow_->installEventFilter(this);
}

OptionsDialog::~OptionsDialog() = default;

// A page taller or wider than the room the window has scrolls; the buttons under the tabs stay.
void OptionsDialog::addPage(QWidget* page, const QString& caption)
{
    auto* scroll = new QScrollArea(&SSTabOptions);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    // The tab's own pane shows through, as under a page that does not scroll.
    page->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    SSTabOptions.addTab(scroll, caption);
    pages_.push_back(scroll);
}

void OptionsDialog::buildLayout()
{
    LabelCommandsWait.setWordWrap(true);
    LabelCommandsWait.hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&CommandOk);
    buttons->addWidget(&CommandCancel);
    buttons->addStretch();
    buttons->addWidget(&CheckApplyToOpenDevices);
    buttons->addWidget(&CommandApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&SSTabOptions, 1);
    layout->addWidget(&LabelCommandsWait);
    layout->addLayout(buttons);
}

// The stored place may come from another screen or a damaged file: it is brought inside what
// the screen shows, as the other windows' places are, so that the buttons can be reached.
void OptionsDialog::place(const shell::FormGeometry& stored)
{
    // Copies: the record is packed.
    const int height = stored.height;
    const int width = stored.width;
    const QSize least = holdLeastSize();
    const shell::TwipsBox box = shell::WindowPlacement::fitInside(
        {stored.top, stored.left, height > 0 ? height : kDesignHeight, width > 0 ? width : kDesignWidth},
        shell::WindowPlacement::childBounds(*subWindow_), least);
    subWindow_->setGeometry(shell::twipsToPixels(box.left), shell::twipsToPixels(box.top),
        shell::twipsToPixels(box.width), shell::twipsToPixels(box.height));
}

void OptionsDialog::storePlace(shell::FormGeometry& stored) const
{
    const QRect frame = subWindow_->geometry();
    stored.top = shell::pixelsToTwips(frame.top());
    stored.left = shell::pixelsToTwips(frame.left());
    stored.height = shell::pixelsToTwips(frame.height());
    stored.width = shell::pixelsToTwips(frame.width());
}

// Never smaller than the tabs and the buttons need in the desktop's type; the pages keep their own
// least size inside their scrolling, so that the colour palette never comes over the preview it
// changes. Known once the window shows, and what the tabs hold may have changed it since.
QSize OptionsDialog::holdLeastSize()
{
    const QSize least = subWindow_->minimumSizeHint();
    subWindow_->setMinimumSize(least);
    return least;
}

// What the window lacks for its largest page to show without scrolling.
QSize OptionsDialog::pagesShortfall() const
{
    QSize need(0, 0);
    for (const QScrollArea* scroll : pages_)
        need = need.expandedTo(scroll->widget()->minimumSizeHint().expandedTo(scroll->widget()->minimumSize()));
    const auto* shown = static_cast<const QScrollArea*>(SSTabOptions.currentWidget());
    return (need - shown->maximumViewportSize()).expandedTo(QSize(0, 0));
}

// Where the main area has room the pages show whole, also when the type is larger than the
// stored size was made for; an area too small for them leaves them scrolling.
void OptionsDialog::growToShowPages()
{
    const QSize room = shell::WindowPlacement::roomInArea(*subWindow_);
    if (room.isEmpty())
        return;
    layout()->activate();
    const QSize wanted = (subWindow_->size() + pagesShortfall()).boundedTo(room).expandedTo(subWindow_->size());
    if (wanted != subWindow_->size())
        subWindow_->resize(wanted);
}

// The main area may show less than the screen: the whole window, its buttons too, stands in it.
void OptionsDialog::showAndFocus()
{
    subWindow_->show();
    holdLeastSize();
    growToShowPages();
    shell::WindowPlacement::fitInArea(*subWindow_);
    subWindow_->raise();
    if (QMdiArea* area = subWindow_->mdiArea())
        area->setActiveSubWindow(subWindow_);
    setFocus();
}

void OptionsDialog::enableCommands(bool enabled)
{
    CommandOk.setEnabled(enabled);
    CommandApply.setEnabled(enabled);
    CommandCancel.setEnabled(true);
    LabelCommandsWait.setHidden(enabled);
}

void OptionsDialog::hideWindow()
{
    subWindow_->hide();
    if (onHidden_)
        onHidden_();
}

bool OptionsDialog::isShown() const
{
    return subWindow_->isVisible();
}

void OptionsDialog::unload()
{
    unloading_ = true;
    subWindow_->close();
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != subWindow_ || event->type() != QEvent::Close || unloading_)
        return false;
    event->ignore();
    hideWindow();
    return true;
}

void OptionsDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && CommandCancel.isEnabled()) {
        CommandCancel.click();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && defaultButton_->isEnabled()) {
        defaultButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace alarms
