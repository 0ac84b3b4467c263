// The tab "Send e-Mail": refused fields, the address verification and what Apply stores.
#include "manager/alarms/options/BackColor.h"
#include "manager/shell/common/MailCode.h"
#include "tests/manager/alarms/options/OptionsHarness.h"

namespace optionstest {
namespace {

using alarms::BackColor;
using alarms::ModuleSendMail;
using Icon = shell::Prompter::Icon;

// The bit is the refusal flag of ModuleSendMail that belongs to the one field made bad in this
// case.
struct RefusedCase {
    const char* name;
    std::int32_t bit;
};

class RefusedFieldTest : public OptionsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFieldTest, PaintsItsOwnBoxRedAndNoOther)
{
    const RefusedCase& row = GetParam();
    fillAddresses();
    mail().CheckCarbonCopy.setChecked(true);
    mail().TextCc.setText(row.bit == ModuleSendMail::kCcRefused ? QStringLiteral("a@x.it;") : QStringLiteral("c@x.it"));
    // An empty Bcc is accepted: in the four other cases its box must keep the window background.
    mail().TextBcc.setText(row.bit == ModuleSendMail::kBccRefused ? QStringLiteral("bad") : QString());
    if (row.bit == ModuleSendMail::kFromRefused)
        mail().TextFrom.setText(QStringLiteral("no address"));
    if (row.bit == ModuleSendMail::kToRefused)
        mail().TextTo.setText(QStringLiteral("a@x.it; bad"));
    // The server's text stays well formed here; the refusal comes from the fake mailer being told
    // that the name does not resolve.
    if (row.bit == ModuleSendMail::kServerRefused)
        smtp_.unresolvable.insert(QStringLiteral("mail.x.test"));

    // Asking for a new code runs the address check first, so a refusal must leave no mail sent and
    // the code box locked.
    mail().CommandNewCode.click();

    const std::vector<std::pair<std::int32_t, QLineEdit*>> boxes{{ModuleSendMail::kFromRefused, &mail().TextFrom},
        {ModuleSendMail::kToRefused, &mail().TextTo}, {ModuleSendMail::kServerRefused, &mail().TextServerSMTP},
        {ModuleSendMail::kCcRefused, &mail().TextCc}, {ModuleSendMail::kBccRefused, &mail().TextBcc}};
    for (const auto& [bit, box] : boxes) {
        EXPECT_EQ(BackColor::of(*box), bit == row.bit ? BackColor::kRed : BackColor::kWindowBackground)
            << box->objectName().toStdString();
    }
    // Comparing the whole list also proves that a refusal raises a single message box.
    EXPECT_EQ(shell_.prompter.boxes, QStringList{QStringLiteral("Error|Check the red field(s).")});
    EXPECT_EQ(shell_.prompter.icons, std::vector<Icon>{Icon::Error});
    EXPECT_TRUE(smtp_.sent.empty());
    EXPECT_FALSE(mail().TextCode.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Bits, RefusedFieldTest,
    ::testing::Values(RefusedCase{"From", ModuleSendMail::kFromRefused}, RefusedCase{"To", ModuleSendMail::kToRefused},
        RefusedCase{"Server", ModuleSendMail::kServerRefused}, RefusedCase{"Cc", ModuleSendMail::kCcRefused},
        RefusedCase{"Bcc", ModuleSendMail::kBccRefused}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks through three states in order: addresses filled in, code mailed, code entered. Only the
// last one enables the test mail.
TEST_F(OptionsTest, VerificationStatesGiveTheirControlStates)
{
    fillAddresses();
    EXPECT_FALSE(mail().TextCode.isEnabled());
    EXPECT_TRUE(mail().CommandNewCode.isEnabled());
    EXPECT_FALSE(mail().CommandTestEMail.isEnabled());

    // Fills in the same addresses again and presses the button for a new code, which opens the
    // code box but keeps that button usable for another try.
    const QString code = mailCode();
    EXPECT_EQ(code.size(), 8);
    EXPECT_TRUE(mail().TextCode.isEnabled());
    EXPECT_TRUE(mail().CommandNewCode.isEnabled());
    EXPECT_FALSE(mail().CommandTestEMail.isEnabled());
    EXPECT_EQ(BackColor::of(mail().CommandNewCode), BackColor::kGreen);
    EXPECT_EQ(shell_.prompter.boxes.last(),
        QStringLiteral("New code|Check\r\n\r\nfrom@x.test\t\r\n\r\nfor new code.\r\n\r\n"));
    EXPECT_EQ(shell_.prompter.icons.back(), Icon::Information);
    ASSERT_EQ(smtp_.sent.size(), 1u);
    EXPECT_EQ(smtp_.sent.front().to, QStringLiteral("from@x.test"));

    // Once the code matches, both the code box and the button are locked, and codeEnabled() takes
    // over the code.
    type(mail().TextCode, code);
    EXPECT_FALSE(mail().TextCode.isEnabled());
    EXPECT_FALSE(mail().CommandNewCode.isEnabled());
    EXPECT_EQ(BackColor::of(mail().CommandNewCode), BackColor::kGreen);
    EXPECT_TRUE(mail().CommandTestEMail.isEnabled());
    EXPECT_EQ(verification().codeEnabled(), code);
}

TEST_F(OptionsTest, OnlyTheEighthCharacterCompares)
{
    const QString code = mailCode();
    // Mailing the code has already raised a box of its own, so the lists are emptied before the
    // silence of the first seven characters is checked.
    shell_.prompter.boxes.clear();
    shell_.prompter.icons.clear();

    type(mail().TextCode, code.left(7));
    EXPECT_TRUE(shell_.prompter.boxes.isEmpty());
    QString wrongCase = code;
    const qsizetype letter = code.indexOf(QRegularExpression(QStringLiteral("[A-Za-z]")));
    // Flips the case of the first letter, so "12a45678" becomes "12A45678" and the comparison must
    // tell cases apart. A code made of digits only has no case to flip, so its last digit is
    // changed instead: "12345678" becomes "12345670".
    wrongCase = letter < 0 ? code.left(7) + (code[7] == u'0' ? u'1' : u'0')
                           : code.left(letter) + (code[letter].isUpper() ? code[letter].toLower() : code[letter].toUpper())
                               + code.mid(letter + 1);
    // Typing adds to what the box holds, so the seven characters must go first.
    mail().TextCode.clear();
    type(mail().TextCode, wrongCase);
    EXPECT_EQ(shell_.prompter.boxes, QStringList{QStringLiteral("New code|Error code\t\r\n")});
    EXPECT_EQ(shell_.prompter.icons, std::vector<Icon>{Icon::Error});
    EXPECT_EQ(BackColor::of(mail().TextCode), BackColor::kRed);
    // A further key after the failed eighth must not raise the error a second time.
    type(mail().TextCode, QStringLiteral("x"));
    EXPECT_EQ(shell_.prompter.boxes.size(), 1);

    mail().TextCode.clear();
    type(mail().TextCode, code);
    EXPECT_EQ(shell_.prompter.boxes.last(), QStringLiteral("New code|Correct code!\t\r\n"));
    EXPECT_EQ(shell_.prompter.icons.back(), Icon::Information);
    EXPECT_TRUE(verification().isVerified());
}

TEST_F(OptionsTest, ChangingTheSenderDropsTheVerification)
{
    const QString code = mailCode();
    type(mail().TextCode, code);
    ASSERT_TRUE(verification().isVerified());

    // A single typed character is enough: the code was mailed to the old address and proves
    // nothing about the new one, so both codes are emptied.
    type(mail().TextFrom, QStringLiteral("x"));

    EXPECT_EQ(verification().code(), QString());
    EXPECT_EQ(verification().codeEnabled(), QString());
    EXPECT_FALSE(mail().CommandTestEMail.isEnabled());
    EXPECT_FALSE(mail().TextCode.isEnabled());
}

TEST_F(OptionsTest, ApplyTrimmingTheSenderDropsTheVerification)
{
    const QString code = mailCode();
    type(mail().TextCode, code);
    {
        // With the signals blocked, the added space goes unnoticed and the verification survives
        // the edit. The blocker ends with this scope, so that the text change Apply makes by
        // trimming is signalled again and drops it.
        const QSignalBlocker quiet(mail().TextFrom);
        mail().TextFrom.setText(QStringLiteral(" from@x.test"));
    }

    clickApply();

    EXPECT_EQ(mail().TextFrom.text(), QStringLiteral("from@x.test"));
    EXPECT_EQ(verification().code(), QString());
    // The verification is lost during the same Apply, which must therefore also store the mail
    // switch as off.
    EXPECT_EQ(settings().mailEnabled, 0);
    EXPECT_FALSE(mail().CheckEnabledEMail.isChecked());
}

TEST_F(OptionsTest, ApplyUnverifiedSwitchesMailOffAndKeepsTheMailedCode)
{
    // Stores a code that was mailed but not entered, with mail switched on: a state that restores
    // as unverified.
    shell::codeToDigits(QStringLiteral("A1b2C3d4"), settings().mailCode);
    settings().mailEnabled = -1;
    settings().mailFrom = QStringLiteral("from@x.test");
    settings().mailTo = QStringLiteral("to@y.test");
    settings().smtpServer = QStringLiteral("mail.x.test");
    options_.restore();
    ASSERT_EQ(verification().code(), QStringLiteral("A1b2C3d4"));

    clickApply();

    EXPECT_FALSE(mail().CheckEnabledEMail.isChecked());
    EXPECT_EQ(settings().mailEnabled, 0);
    // Each character takes two entries, its character code divided by ten and the remainder: "A"
    // is 65 and gives 6, 5, while "d" is 100 and gives 10, 0.
    const shell::MailCodeDigits expected{6, 5, 4, 9, 9, 8, 5, 0, 6, 7, 5, 1, 10, 0, 5, 2};
    EXPECT_EQ(settings().mailCode, expected);
    EXPECT_EQ(settings().mailCodeEntered, shell::MailCodeDigits{});

    // Since the mailed code was kept, the operator can still enter it after a restore and be
    // verified without a new mail.
    options_.restore();
    mail().CheckEnabledEMail.setChecked(true);
    EXPECT_TRUE(mail().TextCode.isEnabled());
    EXPECT_EQ(mail().TextCode.text(), QString());
    type(mail().TextCode, QStringLiteral("A1b2C3d4"));
    EXPECT_TRUE(verification().isVerified());
    clickApply();
    EXPECT_EQ(settings().mailEnabled, -1);
    EXPECT_EQ(settings().mailCodeEntered, expected);
}

TEST_F(OptionsTest, StoredValuesOutsideTheListsSelectTheFirstEntry)
{
    // 7 is in neither list, so both boxes fall back to their first entry, and Apply then writes
    // that 1 over the stored 7.
    settings().mailInterval = 7;
    settings().eventsPerMail = 7;
    options_.restore();

    EXPECT_EQ(mail().ComboByInterval.currentText(), QStringLiteral("1"));
    EXPECT_EQ(mail().LabelMinutes.text(), QStringLiteral("minute"));
    EXPECT_EQ(mail().ComboByEvents.currentText(), QStringLiteral(" 1"));
    clickApply();
    EXPECT_EQ(settings().mailInterval, 1);
    EXPECT_EQ(settings().eventsPerMail, 1);
    // The label follows the selection, singular for "1" and plural for the third entry.
    mail().ComboByInterval.setCurrentIndex(2);
    EXPECT_EQ(mail().LabelMinutes.text(), QStringLiteral("minutes"));
}

TEST_F(OptionsTest, CarbonCopyWithoutAddressesIsSwitchedOff)
{
    // The extra bit 1 must survive: Apply may clear the carbon copy flag but has to leave the
    // other bits of the field alone.
    settings().mailFlags = shell::IniSettings::kMailCarbonCopy | 1;
    settings().fileNameFlags = 0x40;
    options_.restore();
    mail().CheckEnabledEMail.setChecked(true);
    ASSERT_TRUE(mail().CheckCarbonCopy.isChecked());
    general().OptionFileNameShort.setChecked(true);
    general().CheckAliasAsSerialNumber.setChecked(true);

    clickApply();

    EXPECT_FALSE(mail().CheckCarbonCopy.isChecked());
    EXPECT_EQ(settings().mailFlags & shell::IniSettings::kMailCarbonCopy, 0);
    EXPECT_EQ(settings().mailFlags & 1, 1);
    // The two options chosen above set the low two bits, and the stored 0x40 is kept: 0x40 | 0x03
    // = 0x43.
    EXPECT_EQ(settings().fileNameFlags, 0x43);
    EXPECT_EQ(general().LabelShortName.text(), alarms::GeneralTab::kShortPatternSerial);
}

TEST_F(OptionsTest, TestMailReportsOutcomes)
{
    const QString code = mailCode();
    type(mail().TextCode, code);
    shell_.prompter.boxes.clear();

    mail().CommandTestEMail.click();
    EXPECT_EQ(shell_.prompter.boxes.last(),
        QStringLiteral("Zelvark Manager|Check \r\n\r\nto@y.test\t\r\n\r\nbefore proceeding.\t\r\n\r\n"));
    EXPECT_EQ(smtp_.sent.back().body, ModuleSendMail::kTestBody);

    // From here on the fake transport fails, and its own failure text must reach the operator.
    smtp_.succeeds = false;
    mail().CommandTestEMail.click();
    EXPECT_EQ(shell_.prompter.boxes.last(), QStringLiteral("Zelvark Manager|") + smtp_.failure);
    EXPECT_EQ(shell_.prompter.icons.back(), Icon::Error);

    // A bad recipient is only marked red, with no message box. It does not drop the verification,
    // so the button is enabled again, and the wait label and mouse pointer are back to normal.
    mail().TextTo.setText(QStringLiteral("bad"));
    const qsizetype boxes = shell_.prompter.boxes.size();
    mail().CommandTestEMail.click();
    EXPECT_EQ(shell_.prompter.boxes.size(), boxes);
    EXPECT_EQ(BackColor::of(mail().TextTo), BackColor::kRed);
    EXPECT_TRUE(mail().CommandTestEMail.isEnabled());
    EXPECT_FALSE(mail().LabelWaitPlease.isVisible());
    EXPECT_EQ(shell_.main().mousePointer(), 0);
}

// The code exists and can be entered even though its mail failed; only the button's colour, not
// green this time, tells the difference.
TEST_F(OptionsTest, FailedCodeMailStillLeavesACode)
{
    smtp_.succeeds = false;

    const QString code = mailCode();

    EXPECT_EQ(code.size(), 8);
    EXPECT_EQ(shell_.prompter.boxes.last(), QStringLiteral("Sending new code|") + smtp_.failure);
    EXPECT_TRUE(mail().TextCode.isEnabled());
    EXPECT_EQ(BackColor::of(mail().CommandNewCode), BackColor::kButtonFace);
}

TEST_F(OptionsTest, SubjectToolTipShowsTheSampleExpansion)
{
    // Only the placeholders are replaced; the blanks and the slash between them stay, so the two
    // event counts give "3/5".
    mail().TextSubject.setText(QStringLiteral("%_SITE_% %_LAST_EVENT_%/%_TOTAL_EVENTS_% %_SERIAL_% %_ALIAS_%"));

    verification().updateSubjectToolTip();

    EXPECT_EQ(mail().TextSubject.toolTip(), QStringLiteral("Example: Piazza San Marco 3/5 QMB-0000/00-00 South"));
}

}  // namespace
}  // namespace optionstest
