#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace platform {
class Clock;
}

namespace shell {
class Prompter;
struct MailMessage;
}

namespace alarms {

class MailTab;
class ModuleSendMail;

// The address verification of the tab "Send e-Mail" and its two mails: a code mailed to the
// sender address, typed back to verify it, and the test mail once it is verified. Any change of
// the sender address drops the verification. The mails go while the dialog goes on taking
// input; their boxes come when they are over.
class MailVerification final : public QObject {
    Q_OBJECT

public:
    struct Parts {
        MailTab& tab;
        ModuleSendMail& sender;
        shell::MailMessage& mailMessage;
        shell::Prompter& prompter;
        const platform::Clock& clock;
        // The title of the program's own boxes.
        QString defaultTitle;
        // The main window's pointer: 11 the hourglass, 0 the default.
        std::function<void(int)> setMousePointer;
        // The stored "mail on" setting, which also lets the code controls follow the state.
        std::function<bool()> mailEnabledSetting;
        // "Apply" becomes the dialog's default button.
        std::function<void()> makeApplyDefault;
    };

    static constexpr int kHourglass = 11;

    explicit MailVerification(Parts parts);

    // The trimmed address boxes into the shared mail record.
    void copyMailFields();
    void updateMailControls();
    // The stored codes, and the code box showing the code only when it is verified; the boxes'
    // own change handlers stay quiet meanwhile.
    void restoreCodes(const QString& storedCode, const QString& storedCodeEnabled);
    void setReactToTextChange(bool react) { reactToTextChange_ = react; }
    bool isVerified() const { return !codeEnabled_.isEmpty() && codeEnabled_ == code_; }
    // The code box emptied in the window background colour, without its handler.
    void clearCodeBox();

    void CheckEnabledEMail_Click();
    void TextFrom_Change();
    void TextCode_Change();
    void CommandNewCode_Click();
    void CommandTestEMail_Click();
    void updateSubjectToolTip();

    const QString& code() const { return code_; }
    const QString& codeEnabled() const { return codeEnabled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    void showWait(bool waiting);
    void inform(const QString& title, const QString& text);
    void complain(const QString& title, const QString& text);
    void sendNewCode();
    void newCodeOver();

    Parts parts_;
    QString code_;
    QString codeEnabled_;
    bool reactToTextChange_ = true;
    const QObject* subjectBox_ = nullptr;
};

}  // namespace alarms
