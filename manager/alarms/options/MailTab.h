#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace alarms {

// The tab "Send e-Mail": its controls and the rules that enable them. What its buttons and
// boxes do lives in MailVerification and MailSettings.
class MailTab final : public QWidget {
    Q_OBJECT

public:
    // The numbers behind the entries of the two lists.
    static constexpr std::array<float, 5> kMinuteValues{1, 5, 10, 30, 60};
    static constexpr std::array<float, 14> kEventValues{1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};

    explicit MailTab(QWidget* parent = nullptr);

    // The lists' texts and their first selections, as the dialog loads.
    void fillLists();
    void resetMailFieldColors();
    // The boxes of the bits of a refused check turn red; the others stay as they are.
    void paintRefusedFields(std::int32_t bits);
    void updateCarbonCopyControls();
    // Enabled while the server, "To:" and "From:" hold any text, blanks included.
    void updateNewCodeButton();
    void updateSendPolicyControls();
    // The whole tab from "Enabled e-Mail:"; the code controls from the verification state.
    void updateMailControls(bool mailEnabledSetting, const QString& code, const QString& codeEnabled);
    void updateCodeState(bool mailEnabledSetting, const QString& code, const QString& codeEnabled);

    QCheckBox& CheckEnabledEMail;
    QGroupBox& FrameSendMail2;
    QRadioButton& OptionByEvents;
    QComboBox& ComboByEvents;
    QLabel& LabelEvents;
    QRadioButton& OptionByInterval;
    QComboBox& ComboByInterval;
    QLabel& LabelMinutes;
    QCheckBox& CheckAllDevices;
    QCheckBox& CheckBody;
    QCheckBox& CheckAttachment;
    QCheckBox& CheckPicture;
    QGroupBox& FrameSubject;
    QLabel& LabelSubject;
    QLineEdit& TextSubject;
    QLabel& LabelKeywords0;
    QLabel& LabelKeywords1;
    QGroupBox& FrameEMailInfo;
    QGroupBox& FrameEMail;
    QLabel& LabelFrom;
    QLineEdit& TextFrom;
    QLabel& LabelTo;
    QLineEdit& TextTo;
    QLabel& LabelServerSMTP;
    QLineEdit& TextServerSMTP;
    QCheckBox& CheckCarbonCopy;
    QLabel& LabelMultipleMail;
    QLabel& LabelCc;
    QLineEdit& TextCc;
    QLabel& LabelBcc;
    QLineEdit& TextBcc;
    QPushButton& CommandNewCode;
    QLabel& LabelInsertNewCode;
    QLineEdit& TextCode;
    QPushButton& CommandTestEMail;
    QLabel& LabelWaitPlease;

private:
    void buildLayout();
    void connectRules();
    void setEnabledAll(std::initializer_list<QWidget*> controls, bool enabled);
};

}  // namespace alarms
