#pragma once

#include "manager/alarms/colours/LookAndFeelTab.h"
#include "manager/alarms/options/FormOptions.h"

#include <QPointer>

#include <functional>

namespace shell {
class DeviceWindowPort;
class ShellContext;
}

namespace alarms {

// The colour steps of the options dialog: the tab "Look and feel" made and filled at load,
// refilled by restore, stored by Apply and handed to the windows in use; and "Apply default
// colors", which stores the defaults at once.
class ColourOptions {
public:
    static constexpr int kLookAndFeelTab = 3;

    ColourOptions(FormOptions& options, std::function<shell::ShellContext&()> context);

    // The steps the dialog runs; this object must outlive the dialog.
    FormOptions::ColourHooks hooks();
    void load();
    void restore();
    void applyOptions();
    // The window's configuration takes the whole display block; the window repaints with it.
    void applyToWindow(shell::DeviceWindowPort& window);
    void CommandDefaultColor_Click();

    // The tab, once loaded.
    LookAndFeelTab& tab() const { return *tab_; }

private:
    FormOptions& options_;
    std::function<shell::ShellContext&()> context_;
    QPointer<LookAndFeelTab> tab_;
};

}  // namespace alarms
