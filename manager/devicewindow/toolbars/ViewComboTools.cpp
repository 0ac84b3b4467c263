#include "manager/devicewindow/toolbars/ViewComboTools.h"

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/common/KeysOff.h"

namespace devicewindow {

namespace {

constexpr int kTriple = 3;

}  // namespace

void ViewComboTools::updateButtonTop()
{
    const QStringList& keys = form_.state().gainComboTriples;
    shell::ToolSet& tools = form_.tools();
    for (qsizetype at = 0; at + kTriple <= keys.size(); at += kTriple) {
        const shell::Tool& combo = tools.tool(keys[at + 1]);
        const int index = combo.index();
        if (index == -1)
            continue;
        tools.tool(keys[at]).setEnabled(index != 0);
        tools.tool(keys[at + 2]).setEnabled(index != combo.entries().size() - 1);
    }
}

void ViewComboTools::enableTriple(const char* combo, bool en)
{
    const QString key = QString::fromLatin1(combo);
    shell::ToolSet& tools = form_.tools();
    tools.tool(key).setEnabled(en);
    tools.tool(key + QStringLiteral("Down")).setEnabled(en);
    tools.tool(key + QStringLiteral("Up")).setEnabled(en);
}

void ViewComboTools::setToolBarHidden(bool hidden)
{
    WindowState& state = form_.state();
    shell::ToolSet& tools = form_.tools();
    state.isToolBarHidden = hidden;
    state.resizable = false;
    {
        const shell::KeysOff quiet(state.enableKeys, true);
        tools.setPressed(QStringLiteral("ID_ToolBarUpDown"), hidden);
        tools.tool(QStringLiteral("ID_ToolBarUpDown"))
            .setToolTip(hidden ? QStringLiteral("Show toolBar") : QStringLiteral("Hide toolBar"));
    }
    tools.setToolBarVisible(QStringLiteral("ToolBarTop3"), !hidden);
    tools.setToolBarVisible(QStringLiteral("ToolBarTop2"), !hidden);
    state.resizable = true;
    form_.resize();
}

}  // namespace devicewindow
