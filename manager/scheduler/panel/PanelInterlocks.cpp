/*
 * Keeps the add panel's options consistent by answering the signals of its check boxes and lists.
 * The constructor ties the controls to their handlers, and a handler that changes another box can
 * set off that box's handler in turn. The connections last as long as the panel and their lambdas
 * hold this, so the object must live for as long as the panel can signal.
 */
#include "manager/scheduler/panel/PanelInterlocks.h"

#include "manager/scheduler/panel/FieldPaint.h"
#include "manager/scheduler/panel/FrameAddSchedule.h"

#include <QCheckBox>
#include <QComboBox>

namespace scheduler {

PanelInterlocks::PanelInterlocks(FrameAddSchedule& panel) : panel_(panel)
{
    onChange(panel.CheckAfterSaving, [this](bool ticked) { afterSavingChanged(ticked); });
    onChange(panel.CheckSavingOnFile, [this](bool ticked) { fileChanged(ticked); });
    onChange(panel.CheckSavingOnZelvark, [this](bool) { zelvarkChanged(); });
    QObject::connect(&panel.ComboRepeat, &QComboBox::editTextChanged, &panel, [this] { repeatChanged(); });
    QObject::connect(&panel.ComboRepeat, &QComboBox::activated, &panel, [this] { repeatChanged(); });
    QObject::connect(&panel.ComboSerialNumber, &QComboBox::editTextChanged, &panel, [this] { serialEdited(); });
    QObject::connect(&panel.ComboSerialNumber, &QComboBox::activated, &panel, [this] { serialEdited(); });
}

template <typename Handler>
void PanelInterlocks::onChange(QCheckBox& box, Handler handler)
{
    QObject::connect(&box, &QCheckBox::toggled, &panel_, handler);
}

void PanelInterlocks::afterSavingChanged(bool ticked)
{
    // Acts on a tick only: fileChanged() unticks this box, and an answer to that would undo the
    // tick on the file box that caused it.
    if (ticked)
        panel_.CheckSavingOnFile.setChecked(false);
}

// Importing traces needs the recording on the instrument alone.
void PanelInterlocks::fileChanged(bool ticked)
{
    if (ticked) {
        panel_.CheckAfterSaving.setChecked(false);
        panel_.CheckImportTraceFile.setChecked(false);
    }
    panel_.CheckImportTraceFile.setEnabled(!ticked);
}

// The recording must go somewhere.
void PanelInterlocks::zelvarkChanged()
{
    if (!panel_.CheckSavingOnFile.isChecked() && !panel_.CheckSavingOnZelvark.isChecked())
        panel_.CheckSavingOnZelvark.setChecked(true);
}

// An entry with a repeat period is always kept when done.
void PanelInterlocks::repeatChanged()
{
    // Item 0 is the choice without repetition; a typed text that matches no item gives -1 and
    // counts as a repeat period.
    const bool never = panel_.ComboRepeat.findText(panel_.ComboRepeat.currentText(), Qt::MatchExactly) == 0;
    panel_.CheckDeleteSchedule.setChecked(never);
    panel_.CheckDeleteSchedule.setEnabled(never);
}

void PanelInterlocks::serialEdited()
{
    FieldPaint::paint(panel_.ComboSerialNumber, FieldPaint::kNormal);
}

}  // namespace scheduler
