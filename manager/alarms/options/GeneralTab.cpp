/*
 * Shows the folders and the file-name style, and writes the style back on request. restore()
 * copies the settings into the controls; the folder buttons change only the labels, from which
 * FormOptions takes the configuration and trace folders on Apply. The "Same as trace folder" box
 * is the exception, as its handler writes to the shared settings at once. Code that sets this box
 * must therefore keep the handler from running unless a store is wanted.
 */
#include "manager/alarms/options/GeneralTab.h"

#include "manager/shell/browser/ModuleBrowser.h"
#include "manager/shell/settings/IniSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace alarms {

namespace {

// Bits of fileNameFlags, set and tested separately: 3 means short names with the alias as serial
// number, 2 the default names with it.
constexpr std::int32_t kShortNames = 1;
constexpr std::int32_t kAliasAsSerial = 2;

QLabel& pathLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // An explicit minimum replaces the one a label derives from its text, so a long path is cut
    // short and does not force the window wider.
    label->setMinimumWidth(1);
    return *label;
}

QPushButton& changeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(QStringLiteral("Change folder"), parent);
    button->setObjectName(QString::fromLatin1(name));
    return *button;
}

}  // namespace

// The widgets start as children of the tab, which the base class has already constructed;
// buildLayout() then moves them into the group boxes.
GeneralTab::GeneralTab(Parts parts, QWidget* parent)
    : QWidget(parent),
      LabelConfigFolder(pathLabel(this, "LabelConfigFolder")),
      CommandChangeConfigFolder(changeButton(this, "CommandChangeConfigFolder")),
      LabelTraceFolder(pathLabel(this, "LabelTraceFolder")),
      CommandChangeFolderTRC(changeButton(this, "CommandChangeFolderTRC")),
      LabelAlarmFolder(pathLabel(this, "LabelAlarmFolder")),
      CommandChangeFolderZVK(changeButton(this, "CommandChangeFolderZVK")),
      CheckSameFolder(*new QCheckBox(QStringLiteral("Same as trace folder"), this)),
      OptionFileNameDefault(*new QRadioButton(QStringLiteral("Default"), this)),
      OptionFileNameShort(*new QRadioButton(QStringLiteral("Short"), this)),
      LabelDefaultName(*new QLabel(QStringLiteral("\\ Site \\ Alias+(serial number)+date+time \\ Traces+date+time.trc"), this)),
      LabelShortName(*new QLabel(QStringLiteral("\\ Site \\ Alias+date+time.trc"), this)),
      CheckAliasAsSerialNumber(*new QCheckBox(QStringLiteral("Alias = Serial number"), this)),
      parts_(std::move(parts))
{
    setObjectName(QStringLiteral("TabGeneral"));
    CheckSameFolder.setObjectName(QStringLiteral("CheckSameFolder"));
    // Set before connectHandlers(), as the handler would otherwise write the flag and the alarm
    // folder to the settings during construction.
    CheckSameFolder.setChecked(true);
    OptionFileNameDefault.setObjectName(QStringLiteral("OptionFileName0"));
    OptionFileNameShort.setObjectName(QStringLiteral("OptionFileName1"));
    OptionFileNameDefault.setChecked(true);
    LabelDefaultName.setObjectName(QStringLiteral("LabelDefaultName"));
    LabelShortName.setObjectName(QStringLiteral("LabelShortName"));
    CheckAliasAsSerialNumber.setObjectName(QStringLiteral("CheckAliasAsSerialNumber"));
    buildLayout();
    connectHandlers();
}

void GeneralTab::buildLayout()
{
    auto* folders = new QGroupBox(QStringLiteral("Folders"), this);
    auto* grid = new QGridLayout(folders);
    // Each call fills two grid rows, the title and below it the path with its button. The calls
    // therefore step by two, 0, 2 and 4, and the check box follows in row 6.
    const auto addRow = [grid](int row, const QString& title, QLabel& label, QPushButton& button) {
        grid->addWidget(new QLabel(title), row, 0, 1, 2);
        grid->addWidget(&label, row + 1, 0);
        grid->addWidget(&button, row + 1, 1);
    };
    addRow(0, QStringLiteral("Log, schedule, config and ini file folder:"), LabelConfigFolder, CommandChangeConfigFolder);
    addRow(2, QStringLiteral("Trace folder:"), LabelTraceFolder, CommandChangeFolderTRC);
    addRow(4, QStringLiteral("Alarm folder:"), LabelAlarmFolder, CommandChangeFolderZVK);
    grid->addWidget(&CheckSameFolder, 6, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    auto* names = new QGroupBox(QStringLiteral("File name"), this);
    auto* nameGrid = new QGridLayout(names);
    // Adding both radio buttons to this layout makes them children of the same box, which is what
    // lets Qt keep just one of them checked.
    nameGrid->addWidget(&OptionFileNameDefault, 0, 0);
    nameGrid->addWidget(&LabelDefaultName, 0, 1);
    nameGrid->addWidget(&OptionFileNameShort, 1, 0);
    nameGrid->addWidget(&LabelShortName, 1, 1);
    nameGrid->addWidget(&CheckAliasAsSerialNumber, 2, 0, 1, 2);
    nameGrid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folders);
    layout->addWidget(names);
    layout->addStretch();
}

// The trace button has its own handler because the alarm label may have to follow it. The check
// boxes use toggled, which also fires when code changes their state, so restore() can set off
// these handlers.
void GeneralTab::connectHandlers()
{
    connect(&CommandChangeConfigFolder, &QPushButton::clicked, this, [this] { changeFolder(LabelConfigFolder); });
    connect(&CommandChangeFolderTRC, &QPushButton::clicked, this, [this] { CommandChangeFolderTRC_Click(); });
    connect(&CommandChangeFolderZVK, &QPushButton::clicked, this, [this] { changeFolder(LabelAlarmFolder); });
    connect(&CheckSameFolder, &QCheckBox::toggled, this, [this](bool checked) { CheckSameFolder_Click(checked); });
    connect(&CheckAliasAsSerialNumber, &QCheckBox::toggled, this,
        [this](bool checked) { CheckAliasAsSerialNumber_Click(checked); });
}

// The tooltip carries the full path for when the label is too narrow to show it.
void GeneralTab::showFolder(QLabel& label, const QString& folder)
{
    label.setText(folder);
    label.setToolTip(folder);
}

void GeneralTab::restore()
{
    const shell::IniSettings& s = parts_.settings;
    showFolder(LabelConfigFolder, s.settingsPath.folder);
    showFolder(LabelTraceFolder, s.tracePath.folder);
    showFolder(LabelAlarmFolder, s.alarmPath.folder);
    // Called directly because the box's handler, which would also do this, is blocked below.
    updateCheckSameFolder(s.alarmSameAsTrace != 0 ? 1 : 0);
    // Shows the stored flag without running its handler, which would store at once.
    const QSignalBlocker quiet(CheckSameFolder);
    CheckSameFolder.setChecked(s.alarmSameAsTrace != 0);
    ((s.fileNameFlags & kShortNames) != 0 ? OptionFileNameShort : OptionFileNameDefault).setChecked(true);
    // Not blocked: a change of state runs the handler, which only rewrites the example names.
    CheckAliasAsSerialNumber.setChecked((s.fileNameFlags & kAliasAsSerial) != 0);
}

// Works on the settings through a reference, so the change is immediate. With flags 6, Short
// chosen and the alias box clear, 6 | 1 gives 7 and 7 & ~2 gives 5: the bit 4 is kept.
void GeneralTab::applyFileNameFlags()
{
    std::int32_t& flags = parts_.settings.fileNameFlags;
    flags = OptionFileNameDefault.isChecked() ? flags & ~kShortNames : flags | kShortNames;
    flags = CheckAliasAsSerialNumber.isChecked() ? flags | kAliasAsSerial : flags & ~kAliasAsSerial;
}

// Changes neither the check box nor the settings, only whether the alarm folder can be edited.
void GeneralTab::updateCheckSameFolder(int check)
{
    LabelAlarmFolder.setEnabled(check != 1);
    CommandChangeFolderZVK.setEnabled(check != 1);
}

// Starts the browser at the folder now shown, which may be an earlier choice not yet applied. Only
// the label and its tooltip change.
void GeneralTab::changeFolder(QLabel& label)
{
    parts_.focusApply();
    showFolder(label, parts_.browser.browseFolderOrKeep(label.text()));
}

// With the box checked the alarm folder's own button is disabled, so its label is brought along
// here. Both remain display only.
void GeneralTab::CommandChangeFolderTRC_Click()
{
    changeFolder(LabelTraceFolder);
    if (CheckSameFolder.isChecked())
        showFolder(LabelAlarmFolder, LabelTraceFolder.text());
}

void GeneralTab::CheckSameFolder_Click(bool checked)
{
    updateCheckSameFolder(checked ? 1 : 0);
    shell::IniSettings& s = parts_.settings;
    // Stored as -1 for checked; restore() tests for not 0, so 1 would read the same. Unchecking
    // clears the flag and enables the controls but leaves the alarm folder as it was.
    s.alarmSameAsTrace = checked ? -1 : 0;
    if (checked) {
        LabelAlarmFolder.setText(s.tracePath.folder);
        s.alarmPath.folder = s.tracePath.folder;
    }
}

// Changes only the example names beside the radio buttons; the choice itself is stored by
// applyFileNameFlags().
void GeneralTab::CheckAliasAsSerialNumber_Click(bool checked)
{
    LabelDefaultName.setText(checked ? kDefaultPatternSerial : kDefaultPatternAlias);
    LabelShortName.setText(checked ? kShortPatternSerial : kShortPatternAlias);
}

}  // namespace alarms
