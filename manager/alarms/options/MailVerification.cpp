/*
 * Verifies the sender address with a mailed code and sends the test mail. A new code goes from
 * CommandNewCode_Click() through copyMailFields() and the field check to sendNewCode(), and each
 * way out ends in newCodeOver(). TextCode_Change() then compares the typed text with code_ and, on
 * a match, stores it in codeEnabled_; the address counts as verified while the two are equal and
 * not empty. TextFrom_Change() clears both. While reactToTextChange_ is false, both text handlers
 * do nothing, which lets code fill the boxes.
 */
#include "manager/alarms/options/MailVerification.h"

#include "manager/alarms/mail/ModuleSendMail.h"
#include "manager/alarms/options/BackColor.h"
#include "manager/alarms/options/MailTab.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/mail/MailTemplate.h"
#include "manager/shell/messages/Prompter.h"
#include "manager/shell/ports/MailMessage.h"
#include "platform/time/Clock.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace alarms {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

// The tab becomes the QObject parent and deletes this object along with its children, so it must
// be created with new or be gone before the tab. The parts are moved only after the base class has
// used the tab.
MailVerification::MailVerification(Parts parts) : QObject(&parts.tab), parts_(std::move(parts))
{
    connectHandlers();
}

void MailVerification::connectHandlers()
{
    MailTab& tab = parts_.tab;
    connect(&tab.CheckEnabledEMail, &QCheckBox::toggled, this, [this] { CheckEnabledEMail_Click(); });
    connect(&tab.TextFrom, &QLineEdit::textChanged, this, [this] { TextFrom_Change(); });
    connect(&tab.TextCode, &QLineEdit::textChanged, this, [this] { TextCode_Change(); });
    connect(&tab.CommandNewCode, &QPushButton::clicked, this, [this] { CommandNewCode_Click(); });
    connect(&tab.CommandTestEMail, &QPushButton::clicked, this, [this] { CommandTestEMail_Click(); });
    // Without tracking, Qt reports mouse moves only while a button is held, and the example would
    // not be refreshed on hovering.
    tab.TextSubject.setMouseTracking(true);
    tab.TextSubject.installEventFilter(this);
    subjectBox_ = &tab.TextSubject;
}

bool MailVerification::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by address only: the tab may be going while its boxes still send events.
    if (watched == subjectBox_ && (event->type() == QEvent::MouseMove || event->type() == QEvent::ToolTip))
        updateSubjectToolTip();
    // The event still reaches the box, which finds the tool tip already refreshed when it comes to
    // show it.
    return QObject::eventFilter(watched, event);
}

void MailVerification::updateSubjectToolTip()
{
    parts_.tab.TextSubject.setToolTip(QStringLiteral("Example: ")
        + shell::expandMailTemplate(parts_.tab.TextSubject.text(), QStringLiteral("Piazza San Marco"), QStringLiteral("3"),
            QStringLiteral("5"), QStringLiteral("QMB-0000/00-00"), QStringLiteral("South"), parts_.clock.localNow()));
}

void MailVerification::updateMailControls()
{
    parts_.tab.updateMailControls(parts_.mailEnabledSetting(), code_, codeEnabled_);
}

void MailVerification::clearCodeBox()
{
    const shell::KeysOff quiet(reactToTextChange_);
    parts_.tab.TextCode.clear();
    BackColor::set(parts_.tab.TextCode, BackColor::kWindowBackground);
}

void MailVerification::restoreCodes(const QString& storedCode, const QString& storedCodeEnabled)
{
    const shell::KeysOff quiet(reactToTextChange_);
    code_ = storedCode;
    codeEnabled_ = storedCodeEnabled;
    // A code that was sent but not yet entered is kept out of the box, so the user still has to
    // take it from the mail.
    parts_.tab.TextCode.setText(isVerified() ? code_ : QString());
}

void MailVerification::copyMailFields()
{
    MailTab& tab = parts_.tab;
    tab.resetMailFieldColors();
    // Trimming that alters the sender runs TextFrom_Change() and clears the codes, so a new code
    // may be stored in code_ only after this method.
    for (QLineEdit* box : {&tab.TextFrom, &tab.TextTo, &tab.TextServerSMTP})
        box->setText(box->text().trimmed());
    shell::MailMessage& message = parts_.mailMessage;
    if (tab.CheckCarbonCopy.isChecked()) {
        tab.TextCc.setText(tab.TextCc.text().trimmed());
        tab.TextBcc.setText(tab.TextBcc.text().trimmed());
        message.cc = tab.TextCc.text();
        message.bcc = tab.TextBcc.text();
        if (message.cc.isEmpty() && message.bcc.isEmpty())
            tab.CheckCarbonCopy.setChecked(false);
    } else {
        // The record is shared and may still hold copies from an earlier mail, so they are removed
        // when carbon copy is off.
        message.cc.clear();
        message.bcc.clear();
    }
    message.from = tab.TextFrom.text();
    message.to = tab.TextTo.text();
    message.server = tab.TextServerSMTP.text();
}

// Connected to toggled, so it also runs when MailSettings changes the box, not only on a click.
void MailVerification::CheckEnabledEMail_Click()
{
    parts_.tab.resetMailFieldColors();
    updateMailControls();
    parts_.makeApplyDefault();
}

void MailVerification::TextFrom_Change()
{
    if (!reactToTextChange_)
        return;
    MailTab& tab = parts_.tab;
    BackColor::set(tab.TextFrom, BackColor::kWindowBackground);
    // A code vouches only for the address it was mailed to, so neither string may outlive a change
    // of the sender.
    code_.clear();
    codeEnabled_.clear();
    BackColor::set(tab.CommandNewCode, BackColor::kButtonFace);
    tab.CommandTestEMail.setEnabled(false);
    tab.TextCode.setEnabled(false);
    clearCodeBox();
    tab.updateNewCodeButton();
}

void MailVerification::TextCode_Change()
{
    // Nothing is judged until the text has the full length of a code, so no error box interrupts
    // the typing.
    const QString typed = parts_.tab.TextCode.text();
    if (!reactToTextChange_ || typed.size() != ModuleSendMail::kCodeLength)
        return;
    if (typed == code_) {
        codeEnabled_ = typed;
        parts_.tab.updateCodeState(parts_.mailEnabledSetting(), code_, codeEnabled_);
        inform(QStringLiteral("New code"), QStringLiteral("Correct code!\t") + kCrLf);
    } else {
        // code_ is kept, so a corrected entry can still match without a new mail.
        BackColor::set(parts_.tab.TextCode, BackColor::kRed);
        complain(QStringLiteral("New code"), QStringLiteral("Error code\t") + kCrLf);
    }
}

void MailVerification::showWait(bool waiting)
{
    parts_.setMousePointer(waiting ? kHourglass : 0);
    parts_.tab.LabelWaitPlease.setVisible(waiting);
}

void MailVerification::inform(const QString& title, const QString& text)
{
    parts_.prompter.ask(shell::Prompter::Icon::Information, title, text, shell::Prompter::Buttons::Ok);
}

void MailVerification::complain(const QString& title, const QString& text)
{
    parts_.prompter.ask(shell::Prompter::Icon::Error, title, text, shell::Prompter::Buttons::Ok);
}

// The button stays off, and "Wait please..." shows, until the mail is over.
void MailVerification::CommandNewCode_Click()
{
    MailTab& tab = parts_.tab;
    tab.CommandNewCode.setEnabled(false);
    BackColor::set(tab.CommandNewCode, BackColor::kButtonFace);
    showWait(true);
    code_.clear();
    codeEnabled_.clear();
    clearCodeBox();
    copyMailFields();
    // The outcome arrives in the callback. Zero lets the code be sent; any other value ends the
    // attempt with the code box shut, as there is no code to enter.
    parts_.sender.checkMailFields(*this, [this](std::int32_t refused) {
        if (refused == 0) {
            sendNewCode();
            return;
        }
        MailTab& checked = parts_.tab;
        checked.LabelInsertNewCode.setEnabled(false);
        clearCodeBox();
        checked.TextCode.setEnabled(false);
        complain(QStringLiteral("Error"), QStringLiteral("Check the red field(s)."));
        newCodeOver();
    });
}

void MailVerification::sendNewCode()
{
    // The code goes to the sender address only.
    shell::MailMessage message;
    // The call itself returns the code, while the callback reports how the mail went. The sender
    // is captured by value because the shared record may change before then.
    code_ = parts_.sender.sendNewCode(message, *this, [this, from = parts_.mailMessage.from](bool sent, const QString& text) {
        if (sent) {
            inform(QStringLiteral("New code"), QStringLiteral("Check") + kCrLf + kCrLf + from + u'\t' + kCrLf + kCrLf
                    + QStringLiteral("for new code.") + kCrLf + kCrLf);
            BackColor::set(parts_.tab.CommandNewCode, BackColor::kGreen);
        } else {
            complain(QStringLiteral("Sending new code"), text);
        }
        parts_.tab.TextCode.setEnabled(true);
        newCodeOver();
    });
}

// Shared end of the refused, failed and successful attempts; an exit without it would leave the
// hourglass and the disabled button behind.
void MailVerification::newCodeOver()
{
    showWait(false);
    parts_.tab.CommandNewCode.setEnabled(true);
}

void MailVerification::CommandTestEMail_Click()
{
    MailTab& tab = parts_.tab;
    tab.CommandTestEMail.setEnabled(false);
    showWait(true);
    copyMailFields();
    // Zero means success. A failure without a text ends silently, but the wait display is removed
    // and the button enabled again in either case.
    parts_.sender.sendTestMail(tab.TextSubject.text(), *this, [this](std::int32_t result, const QString& text) {
        if (result == 0) {
            inform(parts_.defaultTitle, QStringLiteral("Check ") + kCrLf + kCrLf + parts_.mailMessage.to + u'\t' + kCrLf
                    + kCrLf + QStringLiteral("before proceeding.\t") + kCrLf + kCrLf);
        } else if (!text.isEmpty()) {
            complain(parts_.defaultTitle, text);
        }
        showWait(false);
        parts_.tab.CommandTestEMail.setEnabled(true);
    });
}

}  // namespace alarms
