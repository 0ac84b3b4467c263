/*
 * Supplies the options dialog with its colour steps as callbacks. load() builds the tab, restore()
 * and applyOptions() move colours between the tab and the shared display settings, and
 * applyToWindow() copies those settings on into a window's configuration. The settings must thus
 * be applied before the windows are served.
 */
#include "manager/alarms/colours/ColourOptions.h"

#include "manager/alarms/colours/LookAndFeelTab.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/settings/IniSettings.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace alarms {

ColourOptions::ColourOptions(FormOptions& options, std::function<shell::ShellContext&()> context)
    : options_(options), context_(std::move(context))
{
}

FormOptions::ColourHooks ColourOptions::hooks()
{
    return {[this] { load(); }, [this] { restore(); }, [this] { applyOptions(); },
        [this](shell::DeviceWindowPort& window) { applyToWindow(window); }};
}

void ColourOptions::load()
{
    QWidget& page = options_.dialog().TabLookAndFeel;
    // The page is the tab's Qt parent and deletes it; tab_ then turns null by itself.
    tab_ = new LookAndFeelTab(&page);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab_);
    // With the tab as context, the connection ends when the tab goes.
    QObject::connect(&tab_->CommandDefaultColor, &QPushButton::clicked, tab_, [this] { CommandDefaultColor_Click(); });
    tab_->load(context_().settings().display);
}

void ColourOptions::restore()
{
    if (tab_)
        tab_->restore(context_().settings().display);
}

void ColourOptions::applyOptions()
{
    // Before load() there is no tab, and the settings stay as they are.
    if (tab_)
        tab_->apply(context_().settings().display);
}

void ColourOptions::applyToWindow(shell::DeviceWindowPort& window)
{
    shell::ShellContext& context = context_();
    shell::DeviceConfigStore& configs = context.deviceConfigs();
    const int index = window.members().indexDeviceConfig;
    // A window whose index has no configuration slot is skipped.
    if (index < 0 || index >= configs.slotCount())
        return;
    // The slot takes the colours before the window is told to apply them.
    configs.slot(index).setDisplaySettings(context.settings().display);
    window.applyColorPlot();
}

// Edits not applied on the other tabs go with the refill.
void ColourOptions::CommandDefaultColor_Click()
{
    shell::ShellContext& context = context_();
    shell::setDisplayDefaults(context.settings().display, context.messages());
    options_.restore();
    options_.dialog().SSTabOptions.setCurrentIndex(kLookAndFeelTab);
}

}  // namespace alarms
