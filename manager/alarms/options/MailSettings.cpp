/*
 * Moves the e-mail settings between the IniSettings record and the controls of the tab. restore()
 * fills the controls from the record; applyFields() and then applyCodes() write them back. The
 * verification codes are held by MailVerification and stored as digits, so they pass through
 * digitsToCode() and codeToDigits(). applyCodes() must come second, because it may switch off the
 * mail setting that applyFields() has just written.
 */
#include "manager/alarms/options/MailSettings.h"

#include "manager/alarms/options/MailTab.h"
#include "manager/alarms/options/MailVerification.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/common/MailCode.h"
#include "manager/shell/settings/IniSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <array>

namespace alarms {

namespace {

using shell::IniSettings;

struct FlagBox {
    std::int32_t bit;
    QAbstractButton* box;
};

// The carbon copy flag is left out, because applyAddresses() sets it only when an address backs
// it.
std::array<FlagBox, 6> flagBoxes(MailTab& tab)
{
    return {{{IniSettings::kMailAlarmsInBody, &tab.CheckBody}, {IniSettings::kMailAlarmsAttached, &tab.CheckAttachment},
        {IniSettings::kMailAlarmsAsPicture, &tab.CheckPicture}, {IniSettings::kMailByEvents, &tab.OptionByEvents},
        {IniSettings::kMailByInterval, &tab.OptionByInterval}, {IniSettings::kMailOnlyAllAlerted, &tab.CheckAllDevices}}};
}

// Goes by position alone, so values must hold the numbers in the order of the combo's entries.
// With kEventValues, index 5 gives 10; no selection (-1) gives 0.
std::int32_t selectedValue(const QComboBox& combo, std::span<const float> values)
{
    const int index = combo.currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= values.size())
        return 0;
    return static_cast<std::int32_t>(shell::roundHalfEven(values[static_cast<std::size_t>(index)]));
}

// The box shows its own text trimmed; its change handler runs when that changes it.
QString trimmedBack(QLineEdit& box)
{
    box.setText(box.text().trimmed());
    return box.text();
}

}  // namespace

MailSettings::MailSettings(MailTab& tab, MailVerification& verification, shell::IniSettings& settings)
    : tab_(tab), verification_(verification), settings_(settings)
{
}

int MailSettings::findComboIndex(std::int32_t value, std::span<const float> values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == static_cast<float>(value))
            return static_cast<int>(i);
    }
    // A stored interval of 7 matches no entry and shows as the first one, so the next
    // applyFields() writes 1.
    return 0;
}

void MailSettings::restore()
{
    // A change here already updates the tab, but with the codes held before; the
    // updateMailControls() call ending restoreAddresses() repeats it with the restored ones.
    tab_.CheckEnabledEMail.setChecked(settings_.mailEnabled != 0);
    restoreFlags();
    restoreAddresses();
}

void MailSettings::restoreFlags()
{
    tab_.CheckBody.setChecked(settings_.isMailAlarmsInBody());
    tab_.CheckAttachment.setChecked(settings_.isMailAlarmsAttached());
    tab_.CheckPicture.setChecked(settings_.isMailAlarmsAsPicture());
    tab_.ComboByEvents.setCurrentIndex(findComboIndex(settings_.eventsPerMail, MailTab::kEventValues));
    (settings_.isMailByEvents() ? tab_.OptionByEvents : tab_.OptionByInterval).setChecked(true);
    tab_.ComboByInterval.setCurrentIndex(findComboIndex(settings_.mailInterval, MailTab::kMinuteValues));
    tab_.CheckAllDevices.setChecked(settings_.isMailOnlyAllAlerted());
}

void MailSettings::restoreAddresses()
{
    // Without this, setting the sender would run TextFrom_Change(), which answers a new address by
    // clearing the codes.
    verification_.setReactToTextChange(false);
    tab_.TextSubject.setText(settings_.mailSubject);
    tab_.TextFrom.setText(settings_.mailFrom);
    tab_.TextTo.setText(settings_.mailTo);
    tab_.TextServerSMTP.setText(settings_.smtpServer);
    tab_.CheckCarbonCopy.setChecked(settings_.isMailCarbonCopy());
    tab_.TextCc.setText(settings_.mailCc);
    tab_.TextBcc.setText(settings_.mailBcc);
    verification_.restoreCodes(shell::digitsToCode(settings_.mailCode), shell::digitsToCode(settings_.mailCodeEntered));
    verification_.setReactToTextChange(true);
    verification_.updateMailControls();
}

void MailSettings::applyFields()
{
    settings_.mailEnabled = tab_.CheckEnabledEMail.isChecked() ? -1 : 0;
    applyFlags();
    settings_.eventsPerMail = selectedValue(tab_.ComboByEvents, MailTab::kEventValues);
    settings_.mailInterval = selectedValue(tab_.ComboByInterval, MailTab::kMinuteValues);
    // Only the stored subject is trimmed; the box keeps its blanks, unlike the address boxes.
    settings_.mailSubject = tab_.TextSubject.text().trimmed();
    applyAddresses();
}

void MailSettings::applyFlags()
{
    // Only the bits in the table are rewritten; the other bits of mailFlags keep their state.
    for (const FlagBox& entry : flagBoxes(tab_)) {
        settings_.mailFlags =
            entry.box->isChecked() ? settings_.mailFlags | entry.bit : settings_.mailFlags & ~entry.bit;
    }
}

void MailSettings::applyAddresses()
{
    // When trimming changes the sender, the codes are dropped, and applyCodes() then turns mail
    // off.
    settings_.mailFrom = trimmedBack(tab_.TextFrom);
    settings_.mailTo = trimmedBack(tab_.TextTo);
    settings_.smtpServer = trimmedBack(tab_.TextServerSMTP);
    settings_.mailCc = trimmedBack(tab_.TextCc);
    settings_.mailBcc = trimmedBack(tab_.TextBcc);
    // Judged after trimming, so boxes holding only blanks count as empty. The addresses are stored
    // even when carbon copy is off.
    const bool copies = !settings_.mailCc.isEmpty() || !settings_.mailBcc.isEmpty();
    const bool carbonCopy = tab_.CheckCarbonCopy.isChecked() && copies;
    if (tab_.CheckCarbonCopy.isChecked() && !copies)
        tab_.CheckCarbonCopy.setChecked(false);
    settings_.mailFlags = carbonCopy ? settings_.mailFlags | IniSettings::kMailCarbonCopy
                                     : settings_.mailFlags & ~IniSettings::kMailCarbonCopy;
}

void MailSettings::applyCodes()
{
    shell::codeToDigits(verification_.code(), settings_.mailCode);
    shell::codeToDigits(verification_.codeEnabled(), settings_.mailCodeEntered);
    // Takes back the mailEnabled value applyFields() wrote, in the box as well as in the record,
    // so that both agree.
    if (!verification_.isVerified()) {
        tab_.CheckEnabledEMail.setChecked(false);
        settings_.mailEnabled = 0;
    }
    if (verification_.codeEnabled().isEmpty())
        verification_.clearCodeBox();
}

}  // namespace alarms
