/*
 * Passes the shell's calls on to a FormSetAlarm that exists only between load and unload, or until
 * its window is destroyed elsewhere. The QPointer turns null when the form goes, so each forwarded
 * call tests it first and does nothing without a form. A call made before load is therefore lost,
 * not kept for later.
 */
#include "manager/alarms/thresholds/SetAlarmDialog.h"

#include "manager/alarms/thresholds/FormSetAlarm.h"

#include <QMdiSubWindow>

namespace thresholds {

SetAlarmDialog::SetAlarmDialog(std::function<shell::ShellContext&()> context) : context_(std::move(context)) {}

SetAlarmDialog::~SetAlarmDialog()
{
    if (form_)
        delete &form_->subWindow();
}

void SetAlarmDialog::load()
{
    // A second load keeps the existing form with its state; after an unload the pointer is null
    // again and a new form is made.
    if (!form_)
        form_ = new FormSetAlarm(context_());
}

FormSetAlarm* SetAlarmDialog::form() const
{
    return form_.data();
}

bool SetAlarmDialog::isLoaded() const
{
    return !form_.isNull();
}

bool SetAlarmDialog::isVisible() const
{
    return form_ && form_->subWindow().isVisible();
}

void SetAlarmDialog::setIndex(std::int16_t indexPlot)
{
    if (form_)
        form_->setIndex(indexPlot);
}

void SetAlarmDialog::show()
{
    if (form_)
        form_->showDialog();
}

void SetAlarmDialog::setFocus()
{
    if (form_)
        form_->focusDialog();
}

void SetAlarmDialog::setCommandSaveAllVisible(bool visible)
{
    if (form_)
        form_->setCommandSaveAllVisible(visible);
}

void SetAlarmDialog::setTitle(const QString& title)
{
    if (form_)
        form_->setTitle(title);
}

void SetAlarmDialog::readSoglie(std::int16_t indexPlot, std::int32_t module)
{
    if (form_)
        form_->readSoglie(indexPlot, module);
}

void SetAlarmDialog::readSoglieFromCombo()
{
    if (form_)
        form_->readSoglieFromCombo();
}

void SetAlarmDialog::updateForm()
{
    if (form_)
        form_->updateForm();
}

void SetAlarmDialog::hide()
{
    if (form_)
        form_->hideDialog();
}

void SetAlarmDialog::redraw()
{
    if (form_)
        form_->update();
}

void SetAlarmDialog::setEnabled(bool enabled)
{
    if (form_)
        form_->setEnabled(enabled);
}

void SetAlarmDialog::unload()
{
    if (!form_)
        return;
    // The form's own unload runs while the form and its window still exist; the deletion has to
    // come after it.
    form_->unload();
    delete &form_->subWindow();
}

double SetAlarmDialog::getKLowGain() const
{
    return FormSetAlarm::kLowGain;
}

}  // namespace thresholds
