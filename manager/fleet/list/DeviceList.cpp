/*
 * Gives the shell one way to the device list window and creates that window when a call first
 * needs it. Most calls go through form(), which builds a FormLink if none is alive, and then run
 * on it. hide, unload and the destructor act on an existing window and create none. The QPointer
 * form_ turns null when the window is destroyed from outside, so a later form() builds a new one.
 */
#include "manager/fleet/list/DeviceList.h"

#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/list/ModuleLink.h"
#include "manager/shell/common/ShellContext.h"

#include <QMdiSubWindow>

namespace fleet {

DeviceList::DeviceList(std::function<shell::ShellContext&()> context, platform::TimerHost& timers)
    : context_(std::move(context)), timers_(timers)
{
}

DeviceList::~DeviceList()
{
    // The form is a child of its sub-window, so deleting the sub-window takes the form along and
    // clears form_.
    if (form_)
        delete &form_->subWindow();
}

FormLink& DeviceList::form() const
{
    if (!form_) {
        shell::ShellContext& context = context_();
        form_ = new FormLink(context.mainWindow(), context.settings(), context.messages(), services(), timers_);
    }
    return *form_;
}

LinkServices DeviceList::services() const
{
    shell::ShellContext& context = context_();
    return {context.bridge(), context.devicesInfoLink(), context.plotterWindows(), context.neighbours().windows};
}

FormLink* DeviceList::loadedForm() const
{
    // Gives null instead of loading the window.
    return form_.data();
}

void DeviceList::updateDeviceList(std::int32_t listed, std::int32_t open)
{
    shell::ShellContext& context = context_();
    // A new ModuleLink serves this one refresh and is gone when the statement ends.
    ModuleLink(form(), services(), context.deviceConfigs(), context.settings(), context.log(), context.mainFrame())
        .updateDeviceList(listed, open);
}

std::int32_t DeviceList::getIndexFromLink(const QString& serial) const
{
    return form().getIndexFromLink(serial);
}

void DeviceList::setStatus(const QString& serial, std::int32_t code, const QString& text)
{
    form().setStatus(serial, code, text);
}

void DeviceList::setSite(const QString& serial, const QString& site)
{
    form().setSite(serial, site);
}

void DeviceList::setAlias(const QString& serial, const QString& alias)
{
    form().setAlias(serial, alias);
}

void DeviceList::toDoBeep(std::int32_t row)
{
    form().toDoBeep(row);
}

void DeviceList::setStatusDelay(const QString& serial, std::int32_t code, std::int32_t delayMs)
{
    form().setStatusDelay(serial, code, delayMs);
}

void DeviceList::selectSingleRow(std::int32_t row, bool open)
{
    form().selectSingleRow(row, open);
}

void DeviceList::selectSingleRowFromSerial(const QString& serial, std::int32_t flags)
{
    form().selectSingleRowFromSerial(serial, flags);
}

void DeviceList::loadHidden()
{
    // The returned reference is not needed: building the form is enough, and its constructor
    // leaves the window hidden.
    form();
}

void DeviceList::showAndFocus()
{
    form().showAndFocus();
}

void DeviceList::hide()
{
    if (form_)
        form_->hideWindow();
}

void DeviceList::unload()
{
    if (!form_)
        return;
    // The form stores its place and stops its timers first, which it can no longer do once the
    // sub-window is deleted.
    form_->unload();
    delete &form_->subWindow();
}

}  // namespace fleet
