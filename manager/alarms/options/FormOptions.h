#pragma once

#include "manager/alarms/options/OpenDevicesApply.h"
#include "manager/shell/ports/OptionsPort.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <span>

class QWidget;

namespace shell {
class ShellContext;
}

namespace alarms {

class AlertTab;
class GeneralTab;
class MailSettings;
class MailTab;
class MailVerification;
class ModuleSendMail;
class OptionsDialog;

// The options dialog as the program reaches it: loaded hidden at start-up, filled and shown by
// restore(), applied by OK and Apply, hidden by OK, Cancel and its close box, and unloaded at
// shutdown, when its place is stored. Its parts are one per tab and one per concern.
class FormOptions final : public shell::OptionsPort {
public:
    // What the tab "Look and feel" adds: its steps of load, restore and Apply, and the colours
    // it gives each window in use. Nothing until they are set.
    struct ColourHooks {
        std::function<void()> load;
        std::function<void()> restore;
        std::function<void()> apply;
        OpenDevicesApply::ColourStep toWindow;
    };

    // context gives the program's context when asked (the dialog is made before it).
    FormOptions(std::function<shell::ShellContext&()> context, ModuleSendMail& sender);
    ~FormOptions() override;
    FormOptions(const FormOptions&) = delete;
    FormOptions& operator=(const FormOptions&) = delete;

    void restore() override;
    void open() override;
    void updateCheckSameFolder(int check) override;
    void enabledCommand(bool enabled) override;
    void load() override;
    void hide() override;
    void unload() override;

    // False when a typed alert time is refused: nothing is stored then.
    bool applyOptions();
    static int findComboIndex(std::int32_t value, std::span<const float> values);
    const QString& code() const;
    const QString& codeEnabled() const;

    void setColourHooks(ColourHooks hooks) { colours_ = std::move(hooks); }
    // The AlertBox test panel takes its place in the frame "AlertBox" of the tab "Alert".
    void setAlertBoxPanel(QWidget* panel);
    // Makes that panel, a child of the given frame, when the dialog is built.
    void setAlertBoxPanelMaker(std::function<QWidget*(QWidget& parent)> make) { makeAlertBoxPanel_ = std::move(make); }
    // Told whenever the dialog is hidden.
    void setOnHidden(std::function<void()> onHidden);

    // The window, loaded when it is not.
    OptionsDialog& dialog();
    OptionsDialog* loadedDialog() const;
    GeneralTab& general();
    MailTab& mail();
    AlertTab& alert();
    MailVerification& verification();

private:
    struct Parts;

    void build();
    void connectButtons();
    void applyFolders();
    void reportFolderError(const QString& folder);
    void handFoldersToBridge();
    void applyToOpenDevices();
    void showAlertTool();
    void showInFront();
    void hideDialog();

    std::function<shell::ShellContext&()> context_;
    ModuleSendMail& sender_;
    ColourHooks colours_;
    std::function<void()> onHidden_;
    std::function<QWidget*(QWidget& parent)> makeAlertBoxPanel_;
    QPointer<OptionsDialog> dialog_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace alarms
