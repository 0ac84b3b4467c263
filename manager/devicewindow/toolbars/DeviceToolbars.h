#pragma once

#include "manager/devicewindow/toolbars/ToolBarRows.h"
#include "manager/shell/tools/ToolSet.h"

class QMainWindow;
class QToolBar;

namespace devicewindow {

// The device window's 99 tools and its six toolbars, in the window's own tool model: three
// rows at the top ("ToolBarTop2" device commands, "ToolBarTop3" acquisition settings,
// "ToolBarTop" view), "ToolBarBottom", "ToolBarLeft" and "ToolBarRight". Buttons are actions
// whose objectName is the key; combos, text boxes and labels are widget actions. Tools on no
// bar live in the model only, holding the state the window reads and writes. Everything is
// owned by the window.
class DeviceToolbars {
public:
    static constexpr int kSiteLength = 22;

    explicit DeviceToolbars(QMainWindow& window);

    shell::ToolSet& set() const { return set_; }
    shell::Tool& tool(const QString& key) const { return set_.tool(key); }
    QToolBar& toolBar(const QString& name) const { return set_.toolBar(name); }
    ToolBarRows& rows() { return rows_; }

private:
    void addTools();
    void addToolBars();

    QMainWindow& window_;
    shell::ToolSet& set_;
    ToolBarRows rows_{window_};
};

}  // namespace devicewindow
