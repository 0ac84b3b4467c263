/*
 * Keeps the Down and Up tools beside the view combos in step with the selected entry, enables a
 * combo together with its two tools, and hides or shows the two extra top toolbars with a single
 * layout pass.
 */
#include "manager/devicewindow/toolbars/ViewComboTools.h"

#include "manager/devicewindow/panes/PaneLayout.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/common/KeysOff.h"

namespace devicewindow {

namespace {

constexpr int kTriple = 3;

}  // namespace

void ViewComboTools::updateButtonTop()
{
    // The keys lie flat in threes, Down, combo, Up, and an incomplete group at the end is passed
    // over. With five entries, index 4 leaves Down enabled and Up disabled.
    const QStringList& keys = state_.gainComboTriples;
    for (qsizetype at = 0; at + kTriple <= keys.size(); at += kTriple) {
        const shell::Tool& combo = tools_.tool(keys[at + 1]);
        const int index = combo.index();
        // Without this skip, -1 would differ from 0 below and enable Down with nothing selected.
        if (index == -1)
            continue;
        tools_.tool(keys[at]).setEnabled(index != 0);
        tools_.tool(keys[at + 2]).setEnabled(index != combo.entries().size() - 1);
    }
}

void ViewComboTools::enableTriple(const char* combo, bool en)
{
    const QString key = QString::fromLatin1(combo);
    tools_.tool(key).setEnabled(en);
    tools_.tool(key + QStringLiteral("Down")).setEnabled(en);
    tools_.tool(key + QStringLiteral("Up")).setEnabled(en);
}

void ViewComboTools::setToolBarHidden(bool hidden)
{
    state_.isToolBarHidden = hidden;
    // Held false while both toolbars change, so that the one resize at the end covers them
    // together.
    state_.resizable = false;
    {
        const shell::KeysOff quiet(state_.enableKeys, true);
        tools_.setPressed(QStringLiteral("ID_ToolBarUpDown"), hidden);
        tools_.tool(QStringLiteral("ID_ToolBarUpDown"))
            .setToolTip(hidden ? QStringLiteral("Show toolBar") : QStringLiteral("Hide toolBar"));
    }
    tools_.setToolBarVisible(QStringLiteral("ToolBarTop3"), !hidden);
    tools_.setToolBarVisible(QStringLiteral("ToolBarTop2"), !hidden);
    state_.resizable = true;
    layout_.resize();
}

}  // namespace devicewindow
