/*
 * Builds the options dialog on first need and moves settings between its tabs and the program.
 * load() prepares the hidden window, restore() fills the tabs from the settings and shows it, and
 * applyOptions() checks the alert times before it stores anything. The settings are shared by
 * reference, so a later step of Apply sees what an earlier one wrote, and the order of the steps
 * matters. Accessors such as general() build the dialog when there is none, while hide(), unload()
 * and code() leave it unbuilt.
 */
#include "manager/alarms/options/FormOptions.h"

#include "manager/alarms/mail/ModuleSendMail.h"
#include "manager/alarms/options/AlertTab.h"
#include "manager/alarms/options/GeneralTab.h"
#include "manager/alarms/options/MailSettings.h"
#include "manager/alarms/options/MailTab.h"
#include "manager/alarms/options/MailVerification.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "manager/shell/mail/AlarmMailRun.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/windows/WindowRoutines.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace alarms {

namespace {

// The number under which the message text is looked up; reportFolderError adds the folder on a
// line of its own.
constexpr int kFolderErrorMessage = 98;
const QString kAllAlarmsFileName = QStringLiteral("All alarms.alm");
const QString kAlertTool = QStringLiteral("ID_Alert");

}  // namespace

// Filled by build(). Members are destroyed in reverse order, so mailSettings, made from the mail
// tab, the verification and the settings, goes before the browser that GeneralTab refers to.
struct FormOptions::Parts {
    shell::ModuleBrowser browser;
    GeneralTab* general;
    MailTab* mail;
    AlertTab* alert;
    MailVerification* verification;
    std::unique_ptr<MailSettings> mailSettings;
};

// Only keeps the function: the context may not exist yet, so it is first asked for in build() or
// later.
FormOptions::FormOptions(std::function<shell::ShellContext&()> context, ModuleSendMail& sender)
    : context_(std::move(context)), sender_(sender)
{
}

// Defaulted here, where Parts is complete; in the header the unique_ptr could not delete it.
FormOptions::~FormOptions() = default;

// dialog_ is a QPointer and turns null when the window is destroyed, so the next call builds a new
// window and replaces parts_.
OptionsDialog& FormOptions::dialog()
{
    if (!dialog_)
        build();
    return *dialog_;
}

// Gives null when nothing is built, for callers that must not cause a build.
OptionsDialog* FormOptions::loadedDialog() const
{
    return dialog_;
}

// The call to dialog() comes first because parts_ is null until build() has run. The three
// accessors below follow the same rule.
GeneralTab& FormOptions::general()
{
    dialog();
    return *parts_->general;
}

MailTab& FormOptions::mail()
{
    dialog();
    return *parts_->mail;
}

AlertTab& FormOptions::alert()
{
    dialog();
    return *parts_->alert;
}

MailVerification& FormOptions::verification()
{
    dialog();
    return *parts_->verification;
}

void FormOptions::build()
{
    shell::ShellContext& context = context_();
    shell::IniSettings& settings = context.settings();
    // Made before the tabs, because GeneralTab keeps a reference to the browser held in here. The
    // null pointers are filled in further down.
    parts_ = std::make_unique<Parts>(
        Parts{shell::ModuleBrowser(context.files(), context.messages(), context.mainFrame()), nullptr, nullptr, nullptr,
            nullptr, nullptr});
    // The callback uses dialog_, which is set only after this tab exists, so it must not run while
    // the tab is being constructed.
    auto* general = new GeneralTab({settings, parts_->browser, [this] {
                                        if (dialog_->CommandApply.isEnabled())
                                            dialog_->CommandApply.setFocus();
                                    }});
    auto* mail = new MailTab;
    auto* alert = new AlertTab;
    dialog_ = new OptionsDialog(context.mainWindow().mdiArea(), general, mail, alert);
    // onHidden_ is read when the window hides, so setOnHidden may be called before or after the
    // build.
    dialog_->setOnHidden([this] {
        if (onHidden_)
            onHidden_();
    });
    auto* verification = new MailVerification({*mail, sender_, context.mailMessage(), context.prompter(),
        context.clock(), context.version().product,
        [&context](int pointer) { context.mainWindow().setMousePointer(pointer); },
        [&settings] { return settings.mailEnabled != 0; }, [this] { dialog_->setDefaultButton(dialog_->CommandApply); }});
    parts_->general = general;
    parts_->mail = mail;
    parts_->alert = alert;
    parts_->verification = verification;
    parts_->mailSettings = std::make_unique<MailSettings>(*mail, *verification, settings);
    // The sender is not owned here and keeps this callback, so the tab is held by a QPointer: once
    // it is gone, a late call does nothing.
    sender_.setRefusedFieldsPainter([mail = QPointer<MailTab>(mail)](std::int32_t bits) {
        if (mail)
            mail->paintRefusedFields(bits);
    });
    // Runs after dialog_ and parts_ are filled, so a maker that calls alert() gets this tab and
    // does not start a second build.
    if (makeAlertBoxPanel_)
        alert->setAlertBoxPanel(makeAlertBoxPanel_(*alert));
    connectButtons();
}

// OK hides the window only when applyOptions() returns true, so a refused time leaves it open.
// Cancel hides without undoing anything: what "Same as trace folder" has already stored stays.
void FormOptions::connectButtons()
{
    OptionsDialog& window = *dialog_;
    QObject::connect(&window.CommandOk, &QPushButton::clicked, &window, [this] {
        if (applyOptions())
            hideDialog();
    });
    QObject::connect(&window.CommandApply, &QPushButton::clicked, &window, [this] { applyOptions(); });
    QObject::connect(&window.CommandCancel, &QPushButton::clicked, &window, [this] { hideDialog(); });
}

// restore() does not call fillLists(), so load() has to come first. The window gets the place that
// unload() stored.
void FormOptions::load()
{
    OptionsDialog& window = dialog();
    parts_->mail->fillLists();
    window.SSTabOptions.setCurrentIndex(0);
    if (colours_.load)
        colours_.load();
    window.place(context_().settings().optionsWindow);
}

// Reads the settings afresh, so edits left from an earlier showing without Apply are overwritten.
// The window is shown last, when its tabs are filled.
void FormOptions::restore()
{
    dialog();
    shell::ShellContext& context = context_();
    parts_->general->restore();
    parts_->mailSettings->restore();
    showAlertTool();
    parts_->alert->restore(context.settings());
    if (colours_.restore)
        colours_.restore();
    showInFront();
}

// A dialog already on screen is only brought to the front; restoring it would discard what the
// user has typed.
void FormOptions::open()
{
    if (dialog_ && dialog_->isShown())
        showInFront();
    else
        restore();
}

// The commands' state first, so that the note on waiting commands has its room as the window
// takes its size.
void FormOptions::showInFront()
{
    enabledCommand(shell::WindowRoutines(context_()).isNoWindowAcquiring());
    dialog().showAndFocus();
}

// A dialog not built yet shows the stored flag when it is built.
void FormOptions::updateCheckSameFolder(int check)
{
    // Asks loadedDialog() first, since general() alone would build the window.
    if (loadedDialog())
        general().updateCheckSameFolder(check);
}

// Folders and the rest are not applied while an instrument acquires; leaving never waits.
void FormOptions::enabledCommand(bool enabled)
{
    dialog().enableCommands(enabled);
}

void FormOptions::hide()
{
    if (dialog_)
        hideDialog();
}

// Needs a built dialog: hide() checks for one, and the buttons exist only with it.
void FormOptions::hideDialog()
{
    dialog_->hideWindow();
}

void FormOptions::unload()
{
    if (!dialog_)
        return;
    // The place is taken while the window is still loaded, then written to the settings that
    // load() reads.
    dialog_->storePlace(context_().settings().optionsWindow);
    dialog_->unload();
}

int FormOptions::findComboIndex(std::int32_t value, std::span<const float> values)
{
    return MailSettings::findComboIndex(value, values);
}

// Returns a reference, so an unbuilt dialog needs a string that outlives the call; the static one
// serves.
const QString& FormOptions::code() const
{
    static const QString none;
    return parts_ ? parts_->verification->code() : none;
}

const QString& FormOptions::codeEnabled() const
{
    static const QString none;
    return parts_ ? parts_->verification->codeEnabled() : none;
}

void FormOptions::setAlertBoxPanel(QWidget* panel)
{
    alert().setAlertBoxPanel(panel);
}

void FormOptions::setOnHidden(std::function<void()> onHidden)
{
    onHidden_ = std::move(onHidden);
}

// The folders go first, because handFoldersToBridge() passes on the stored paths and not the
// labels. The alert settings are stored before showAlertTool() reads them, and open devices come
// last so that they receive the new values.
bool FormOptions::applyOptions()
{
    dialog();
    // A refused alert time keeps the dialog open with its mark, and nothing is stored.
    if (!parts_->alert->acceptsTimes())
        return false;
    shell::IniSettings& settings = context_().settings();
    applyFolders();
    parts_->general->applyFileNameFlags();
    parts_->mailSettings->applyFields();
    handFoldersToBridge();
    parts_->mailSettings->applyCodes();
    parts_->alert->apply(settings);
    showAlertTool();
    if (colours_.apply)
        colours_.apply();
    if (dialog_->CheckApplyToOpenDevices.isChecked())
        applyToOpenDevices();
    return true;
}

// A folder that can be neither found nor made keeps its old settings; the rest of Apply goes on.
void FormOptions::applyFolders()
{
    shell::SettingsStore& store = context_().settingsStore();
    const QString config = parts_->general->LabelConfigFolder.text();
    if (!store.setConfigFolder(config))
        reportFolderError(config);
    // The fleet moves the idle windows' recordings along and reports a folder it cannot make.
    QString trace = parts_->general->LabelTraceFolder.text();
    context_().neighbours().fleet.setDataFolder(trace);
}

void FormOptions::reportFolderError(const QString& folder)
{
    shell::ShellContext& context = context_();
    shell::MsgBox& box = context.services().msgBox();
    box.setTypeOfMessage(1);
    box.msgBx(context.messages().message(kFolderErrorMessage) + u'\n' + folder);
}

// The bridge empties the all-alarms file as it takes them.
void FormOptions::handFoldersToBridge()
{
    // The file name is joined to its folder with nothing in between, so the stored folder must end
    // with a separator.
    shell::ShellContext& context = context_();
    const shell::IniSettings& settings = context.settings();
    context.bridge().setPathFile(settings.tracePath.folder, settings.alarmPath.folder,
        settings.allAlarmsPath.folder + kAllAlarmsFileName, context.settingsStore().logFolder());
}

// Called by both restore() and applyOptions(), so the tool follows the stored flag; any value but
// 0 shows it.
void FormOptions::showAlertTool()
{
    shell::ShellContext& context = context_();
    context.mainWindow().tool(kAlertTool).setVisible(context.settings().alertEnabled != 0);
}

// The alias choice is read from the check box, which agrees with fileNameFlags because
// applyFileNameFlags() has already run. The colour step is empty when no hooks were set.
void FormOptions::applyToOpenDevices()
{
    shell::ShellContext& context = context_();
    OpenDevicesApply::apply(context.plotterWindows(), context.deviceConfigs(), context.settings(),
        parts_->general->CheckAliasAsSerialNumber.isChecked(), colours_.toWindow, [&context] {
            shell::AlarmMailRun::start(context.mailMessage(), context.settings(), context.mainFrame());
        });
}

}  // namespace alarms
