#pragma once

#include "manager/alarms/mail/ModuleSendMail.h"
#include "manager/alarms/options/AlertTab.h"
#include "manager/alarms/options/FormOptions.h"
#include "manager/alarms/options/GeneralTab.h"
#include "manager/alarms/options/MailTab.h"
#include "manager/alarms/options/MailVerification.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "tests/manager/alarms/mail/FakeSmtpMailer.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace optionstest {

// The options dialog over the shell with faked neighbours and a faked SMTP transport, loaded as
// start-up loads it.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    shell::IniSettings& settings() { return shell_.context().settings(); }
    alarms::OptionsDialog& dialog() { return options_.dialog(); }
    alarms::GeneralTab& general() { return options_.general(); }
    alarms::MailTab& mail() { return options_.mail(); }
    alarms::AlertTab& alert() { return options_.alert(); }
    alarms::MailVerification& verification() { return options_.verification(); }
    // Types text into a box as the operator does, one key at a time.
    static void type(QLineEdit& box, const QString& text);
    // The e-mail tab filled with accepted addresses and switched on.
    void fillAddresses();
    // A code mailed to the sender address; returns it.
    QString mailCode();
    void clickApply() { dialog().CommandApply.click(); }

    shelltest::ShellHarness shell_;
    mailtest::FakeSmtpMailer smtp_;
    alarms::ModuleSendMail sender_{
        {smtp_, shell_.bridge, shell_.clock, [this]() -> shell::MailMessage& { return shell_.context().mailMessage(); }}};
    alarms::FormOptions options_{[this]() -> shell::ShellContext& { return shell_.context(); }, sender_};
};

}  // namespace optionstest
