/*
 * Builds the controls of the tab and keeps their enabled states and colours in step with the check
 * boxes and the verification codes. The constructor creates the controls, lays them out and
 * connects the rules; the two lists stay empty until fillLists() runs. updateMailControls() is the
 * pass over the whole tab: with mail on, it calls the narrower update methods and ends with
 * updateCodeState(), whose result has to stand last. The codes and the stored mail setting are not
 * kept here but come in as arguments.
 */
#include "manager/alarms/options/MailTab.h"

#include "manager/alarms/options/BackColor.h"
#include "manager/alarms/options/NamedControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace alarms {

namespace {

// The parent widget owns the new label, so the reference is good only while the tab lives.
QLabel& label(QWidget* parent, const char* name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}

QLineEdit& textBox(QWidget* parent, const char* name, const QString& text = {})
{
    return named(new QLineEdit(text, parent), name);
}

// These texts must match MailTab::kMinuteValues entry for entry, and kEventTexts must match
// kEventValues: MailSettings converts between a selection and its number by position and never
// reads the text.
const QStringList kMinuteTexts{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("30"),
    QStringLiteral("60")};
const QStringList kEventTexts{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4"),
    QStringLiteral(" 5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"),
    QStringLiteral("30"), QStringLiteral("35"), QStringLiteral("40"), QStringLiteral("45"), QStringLiteral("50")};
// An index, not a number of events: entry 5 is the text "10".
constexpr int kFirstEventSelection = 5;

}  // namespace

// The controls are reference members, so each has to be bound in this list. They start as children
// of the tab; buildLayout() then moves most of them into the group boxes.
MailTab::MailTab(QWidget* parent)
    : QWidget(parent),
      CheckEnabledEMail(named(new QCheckBox(QStringLiteral("Enabled e-Mail:"), this), "CheckEnabledEMail")),
      FrameSendMail2(named(new QGroupBox(QStringLiteral("Send e-mail"), this), "FrameSendMail2")),
      OptionByEvents(named(new QRadioButton(QStringLiteral("Every"), this), "OptionByEvents")),
      ComboByEvents(named(new QComboBox(this), "ComboByEvents")),
      LabelEvents(label(this, "LabelEvents", QStringLiteral("events"))),
      OptionByInterval(named(new QRadioButton(QStringLiteral("Every"), this), "OptionByInterval")),
      ComboByInterval(named(new QComboBox(this), "ComboByInterval")),
      LabelMinutes(label(this, "LabelMinutes", QStringLiteral("minutes"))),
      CheckAllDevices(named(new QCheckBox(QStringLiteral("Only when alerted from all Zelvarks"), this), "CheckAllDevices")),
      CheckBody(named(new QCheckBox(QStringLiteral("Alarms in body:"), this), "CheckBody")),
      CheckAttachment(named(new QCheckBox(QStringLiteral("Alarms in attachment:"), this), "CheckAttachment")),
      CheckPicture(named(new QCheckBox(QStringLiteral("Alarms as picture:"), this), "CheckPicture")),
      FrameSubject(named(new QGroupBox(this), "FrameSubject")),
      LabelSubject(label(this, "LabelSubject", QStringLiteral("Subject:"))),
      TextSubject(textBox(this, "TextSubject", QStringLiteral("Alarm no. %_LAST_EVENT_% at %_TIME_% %_DATE_%"))),
      LabelKeywords0(label(this, "LabelKeywords0", QStringLiteral("Use keywords:   %_DATE_%,  %_TIME_%,  %_SITE_%,  %_LAST_EVENT_%"))),
      LabelKeywords1(label(this, "LabelKeywords1", QStringLiteral("%_TOTAL_EVENTS_%,  %_SERIAL_%  or  %_ALIAS_%"))),
      FrameEMailInfo(named(new QGroupBox(this), "FrameEMailInfo")),
      FrameEMail(named(new QGroupBox(QStringLiteral("(1)"), this), "FrameEMail")),
      LabelFrom(label(this, "LabelFrom", QStringLiteral("From:"))),
      TextFrom(textBox(this, "TextFrom")),
      LabelTo(label(this, "LabelTo", QStringLiteral("To:"))),
      TextTo(textBox(this, "TextTo")),
      LabelServerSMTP(label(this, "LabelServerSMTP", QStringLiteral("Server SMTP   (port 25):"))),
      TextServerSMTP(textBox(this, "TextServerSMTP")),
      CheckCarbonCopy(named(new QCheckBox(QStringLiteral("Carbon copy:"), this), "CheckCarbonCopy")),
      LabelMultipleMail(label(this, "LabelMultipleMail", QStringLiteral("Use semicolon \";\" for multiple addresses"))),
      LabelCc(label(this, "LabelCc", QStringLiteral("Cc:"))),
      TextCc(textBox(this, "TextCc")),
      LabelBcc(label(this, "LabelBcc", QStringLiteral("Bcc:"))),
      TextBcc(textBox(this, "TextBcc")),
      CommandNewCode(named(new QPushButton(QStringLiteral("(2) Generate new code"), this), "CommandNewCode")),
      LabelInsertNewCode(label(this, "LabelInsertNewCode", QStringLiteral("(3) Insert new code:"))),
      TextCode(textBox(this, "TextCode")),
      CommandTestEMail(named(new QPushButton(QStringLiteral("(4) E-mail test"), this), "CommandTestEMail")),
      LabelWaitPlease(label(this, "LabelWaitPlease", QStringLiteral("Wait please...")))
{
    setObjectName(QStringLiteral("TabSendMail"));
    OptionByEvents.setToolTip(QStringLiteral("min. 1 minute."));
    // The starting states are set before connectRules(), so they run none of the rules connected
    // there.
    OptionByInterval.setChecked(true);
    CheckBody.setChecked(true);
    // This hint stays grey for good: none of the enabling passes below includes it.
    LabelMultipleMail.setEnabled(false);
    LabelWaitPlease.setStyleSheet(QStringLiteral("QLabel { color: #ff0000; font-weight: bold; }"));
    // MailVerification::showWait() shows the label while a mail is under way.
    LabelWaitPlease.hide();
    buildLayout();
    connectRules();
}

void MailTab::buildLayout()
{
    // Giving the group box to the layout's constructor installs the layout there, and addWidget()
    // then makes the box the parent of each control. Both radio buttons thus stay siblings, which
    // is what makes them exclude each other, and disabling a box greys all it contains.
    auto* policy = new QGridLayout(&FrameSendMail2);
    policy->addWidget(&OptionByEvents, 0, 0);
    policy->addWidget(&ComboByEvents, 0, 1);
    policy->addWidget(&LabelEvents, 0, 2);
    policy->addWidget(&OptionByInterval, 1, 0);
    policy->addWidget(&ComboByInterval, 1, 1);
    policy->addWidget(&LabelMinutes, 1, 2);
    policy->addWidget(&CheckAllDevices, 2, 0, 1, 3);
    auto* subject = new QGridLayout(&FrameSubject);
    subject->addWidget(&LabelSubject, 0, 0);
    subject->addWidget(&TextSubject, 0, 1);
    subject->addWidget(&LabelKeywords0, 1, 0, 1, 2);
    subject->addWidget(&LabelKeywords1, 2, 0, 1, 2);
    auto* addresses = new QGridLayout(&FrameEMail);
    int row = 0;
    // A caption and its box share a row, so row moves on only with the second call. The loop uses
    // rows 0 to 2 and leaves row at 3 for the carbon copy line; Cc takes row 4 and Bcc row 5.
    for (auto [caption, box] : {std::pair{&LabelFrom, &TextFrom}, {&LabelTo, &TextTo}, {&LabelServerSMTP, &TextServerSMTP}}) {
        addresses->addWidget(caption, row, 0);
        addresses->addWidget(box, row++, 1);
    }
    addresses->addWidget(&CheckCarbonCopy, row, 0);
    addresses->addWidget(&LabelMultipleMail, row++, 1);
    addresses->addWidget(&LabelCc, row, 0);
    addresses->addWidget(&TextCc, row++, 1);
    addresses->addWidget(&LabelBcc, row, 0);
    addresses->addWidget(&TextBcc, row++, 1);
    auto* steps = new QHBoxLayout;
    steps->addWidget(&CommandNewCode);
    steps->addWidget(&LabelInsertNewCode);
    steps->addWidget(&TextCode);
    steps->addWidget(&CommandTestEMail);
    // The steps stand in a layout of their own in row 6, across both columns, so their widths
    // don't disturb the captions and boxes above.
    addresses->addLayout(steps, row++, 0, 1, 2);
    addresses->addWidget(&LabelWaitPlease, row, 0, 1, 2);
    (new QVBoxLayout(&FrameEMailInfo))->addWidget(&FrameEMail);
    auto* contents = new QHBoxLayout;
    for (QCheckBox* box : {&CheckBody, &CheckAttachment, &CheckPicture})
        contents->addWidget(box);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&CheckEnabledEMail);
    layout->addWidget(&FrameSendMail2);
    layout->addLayout(contents);
    layout->addWidget(&FrameSubject);
    layout->addWidget(&FrameEMailInfo);
    // The stretch takes up spare height, so the groups stay together at the top.
    layout->addStretch();
}

void MailTab::connectRules()
{
    // One connection serves both radio buttons: they exclude each other, so switching either way
    // toggles this one.
    connect(&OptionByEvents, &QRadioButton::toggled, this, [this] { updateSendPolicyControls(); });
    // Index 0 is the entry "1", hence the singular. Clearing the list reports -1 and gives the
    // plural until an entry is selected again.
    connect(&ComboByInterval, &QComboBox::currentIndexChanged, this, [this](int index) {
        LabelMinutes.setText(index == 0 ? QStringLiteral("minute") : QStringLiteral("minutes"));
    });
    connect(&CheckCarbonCopy, &QCheckBox::toggled, this, [this] {
        updateCarbonCopyControls();
        updateNewCodeButton();
    });
    // TextFrom is missing here because MailVerification handles its changes, which must drop the
    // codes as well. An edit takes away the red of a refused field.
    for (QLineEdit* box : {&TextTo, &TextServerSMTP, &TextCc, &TextBcc}) {
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            BackColor::set(*box, BackColor::kWindowBackground);
            updateNewCodeButton();
        });
    }
}

// Must run before MailSettings::restore(). An empty combo accepts no selection, and filling the
// lists later would replace the restored choices with these first ones. Clearing first keeps a
// second call from doubling the entries.
void MailTab::fillLists()
{
    ComboByInterval.clear();
    ComboByInterval.addItems(kMinuteTexts);
    ComboByInterval.setCurrentIndex(0);
    ComboByEvents.clear();
    ComboByEvents.addItems(kEventTexts);
    ComboByEvents.setCurrentIndex(kFirstEventSelection);
}

// A control inside a disabled group box stays grey even when enabled here; Qt remembers the
// request and applies it once the box is enabled.
void MailTab::setEnabledAll(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

void MailTab::resetMailFieldColors()
{
    for (QLineEdit* box : {&TextFrom, &TextTo, &TextServerSMTP, &TextCc, &TextBcc})
        BackColor::set(*box, BackColor::kWindowBackground);
}

// Bits 10, for example, are 2 + 8 and turn "To:" and "Cc:" red. Nothing is reset here, so red from
// an earlier check goes only through resetMailFieldColors() or an edit.
void MailTab::paintRefusedFields(std::int32_t bits)
{
    const std::array<std::pair<std::int32_t, QLineEdit*>, 5> boxes{
        {{1, &TextFrom}, {2, &TextTo}, {4, &TextServerSMTP}, {8, &TextCc}, {16, &TextBcc}}};
    for (const auto& [bit, box] : boxes) {
        if ((bits & bit) != 0)
            BackColor::set(*box, BackColor::kRed);
    }
}

void MailTab::updateCarbonCopyControls()
{
    setEnabledAll({&LabelCc, &TextCc, &LabelBcc, &TextBcc}, CheckCarbonCopy.isChecked());
}

void MailTab::updateNewCodeButton()
{
    // This looks at the addresses alone and knows nothing of the codes, so a caller that wants the
    // button off because of a code must say so afterwards.
    CommandNewCode.setEnabled(!TextServerSMTP.text().isEmpty() && !TextTo.text().isEmpty() && !TextFrom.text().isEmpty());
}

void MailTab::updateSendPolicyControls()
{
    ComboByEvents.setEnabled(OptionByEvents.isChecked());
    ComboByInterval.setEnabled(OptionByInterval.isChecked());
}

void MailTab::updateMailControls(bool mailEnabledSetting, const QString& code, const QString& codeEnabled)
{
    // With mail off everything is greyed and the code state is left alone, so the code box keeps
    // its text.
    if (!CheckEnabledEMail.isChecked()) {
        setEnabledAll({&CheckBody, &CheckAttachment, &LabelEvents, &LabelMinutes, &OptionByEvents, &OptionByInterval,
                          &ComboByEvents, &ComboByInterval, &CheckAllDevices, &FrameSubject, &FrameEMailInfo, &LabelSubject,
                          &LabelKeywords0, &LabelKeywords1, &TextSubject, &LabelFrom, &TextFrom, &LabelTo, &TextTo,
                          &LabelServerSMTP, &TextServerSMTP, &CommandTestEMail, &CheckCarbonCopy, &LabelCc, &TextCc,
                          &LabelBcc, &TextBcc, &CheckPicture, &FrameEMail, &CommandNewCode, &LabelInsertNewCode, &TextCode},
            false);
        return;
    }
    setEnabledAll({&CheckBody, &CheckAttachment, &LabelEvents, &LabelMinutes, &OptionByInterval, &ComboByInterval,
                      &CheckAllDevices, &FrameSubject, &LabelSubject, &LabelKeywords0, &LabelKeywords1, &TextSubject,
                      &FrameEMailInfo, &LabelFrom, &TextFrom, &LabelTo, &TextTo, &LabelServerSMTP, &TextServerSMTP},
        true);
    updateNewCodeButton();
    // The interval list was enabled just above; this greys the list whose radio button is not
    // selected.
    updateSendPolicyControls();
    setEnabledAll({&OptionByEvents, &OptionByInterval, &CheckCarbonCopy}, true);
    updateCarbonCopyControls();
    // The address controls sit inside FrameEMail, so what was enabled above takes effect only now.
    setEnabledAll({&CheckPicture, &FrameEMail}, true);
    // Last, because a verified code has to switch off the button that updateNewCodeButton() may
    // have enabled.
    updateCodeState(mailEnabledSetting, code, codeEnabled);
}

// Tells three states apart. An entered code means verified, a code without an entered one means it
// still has to be typed in, and neither means that a code must be requested first.
void MailTab::updateCodeState(bool mailEnabledSetting, const QString& code, const QString& codeEnabled)
{
    // Matters only for direct calls such as the one from TextCode_Change(); updateMailControls()
    // gets here only with the box ticked.
    if (!CheckEnabledEMail.isChecked() && !mailEnabledSetting)
        return;
    // Verified: the code box is locked with its text and the test mail is released. A change of
    // the sender clears the codes and leads out of this state.
    if (!codeEnabled.isEmpty()) {
        TextCode.setEnabled(false);
        BackColor::set(TextCode, BackColor::kWindowBackground);
        setEnabledAll({&LabelInsertNewCode, &CommandTestEMail}, true);
        BackColor::set(CommandNewCode, BackColor::kGreen);
        CommandNewCode.setEnabled(false);
        return;
    }
    TextCode.clear();
    BackColor::set(TextCode, BackColor::kWindowBackground);
    CommandTestEMail.setEnabled(false);
    BackColor::set(CommandNewCode, BackColor::kButtonFace);
    // A code awaits entry: the box opens, and the button stays on so that another code can be
    // requested.
    if (!code.isEmpty()) {
        setEnabledAll({&TextCode, &CommandNewCode, &LabelInsertNewCode}, true);
        return;
    }
    // There is no code to compare with, so the box stays shut and the button depends on the
    // addresses.
    updateNewCodeButton();
    setEnabledAll({&LabelInsertNewCode, &TextCode}, false);
}

}  // namespace alarms
