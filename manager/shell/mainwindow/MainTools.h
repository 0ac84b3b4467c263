#pragma once

#include "manager/shell/tools/ToolSet.h"

class QMainWindow;
class QToolBar;

namespace shell {

class MessageTable;

// The main window's tools: every key once, in the menu bar and the toolbar "ToolBarTop".
class MainTools {
public:
    MainTools(QMainWindow& window, const MessageTable& messages);

    ToolSet& set() { return set_; }
    const ToolSet& set() const { return set_; }
    Tool& tool(const QString& key) const { return set_.tool(key); }
    QToolBar& toolBarTop() const { return *toolBarTop_; }

    static QString windowToolKey(int index);  // "ID_Win01" for window 0
    static QString recentFileKey(int index);  // "ID_File1" for entry 0

private:
    void buildMenus(const MessageTable& messages);
    void buildToolBar();

    QMainWindow& window_;
    ToolSet set_;
    QToolBar* toolBarTop_ = nullptr;
};

}  // namespace shell
