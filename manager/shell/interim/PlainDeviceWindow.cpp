#include "manager/shell/interim/PlainDeviceWindow.h"

#include "iozelvark/IOZelvark.h"
#include "manager/shell/Twips.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/widget/PlotterWidget.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace shell {

PlainDeviceWindow::PlainDeviceWindow(QMdiArea& area, int index, const std::string& bridgeLibrary,
    std::chrono::milliseconds readyToCloseLimit)
    : index_(index), readyToCloseLimit_(readyToCloseLimit)
{
    iozelvark::ControlOptions options;
    options.bridgeLibrary = bridgeLibrary;
    control_ = std::make_unique<iozelvark::IOZelvark>(nullptr, options);
    engine_ = std::make_unique<InterimEngine>(*control_);
    plotter_ = new plotter::PlotterWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plotter_);
    subWindow_ = area.addSubWindow(this);
    subWindow_->setWindowTitle(QString::number(index + 1));
    subWindow_->hide();
}

PlainDeviceWindow::~PlainDeviceWindow() = default;

QString PlainDeviceWindow::getSerialNumber() const
{
    return members_.isFile ? QString::number(index_) : control_->serialNumber();
}

QString PlainDeviceWindow::getAlias() const
{
    return control_->alias();
}

void PlainDeviceWindow::setToolPressed(const QString& key, bool pressed)
{
    if (pressed)
        pressedTools_.insert(key);
    else
        pressedTools_.remove(key);
}

void PlainDeviceWindow::setToolEnabled(const QString& key, bool enabled)
{
    if (enabled)
        disabledTools_.remove(key);
    else
        disabledTools_.insert(key);
}

void PlainDeviceWindow::showWindow()
{
    subWindow_->show();
}

void PlainDeviceWindow::hideWindow()
{
    subWindow_->hide();
}

void PlainDeviceWindow::restoreWindow()
{
    subWindow_->showNormal();
}

void PlainDeviceWindow::focusWindow()
{
    if (auto* area = subWindow_->mdiArea())
        area->setActiveSubWindow(subWindow_);
}

void PlainDeviceWindow::redraw()
{
    update();
}

FormGeometry PlainDeviceWindow::geometryTwips() const
{
    const QRect place = subWindow_->geometry();
    const std::int16_t state = subWindow_->isMinimized() ? 1 : subWindow_->isMaximized() ? 2 : 0;
    return FormGeometry{1, pixelsToTwips(place.top()), pixelsToTwips(place.left()), pixelsToTwips(place.height()),
        pixelsToTwips(place.width()), state};
}

bool PlainDeviceWindow::unload()
{
    const bool ready = platform::pumpUntil([this] { return control_->readyToClose(); }, readyToCloseLimit_);
    subWindow_->hide();
    return ready;
}

}  // namespace shell
