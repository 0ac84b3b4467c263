/*
 * Brings up the shell, the mailer and the options dialog for each test, in that order, and unloads
 * the options afterwards. mailCode() builds on fillAddresses() and presses the real button, so the
 * code it returns comes from the dialog's own verification.
 */
#include "tests/manager/alarms/options/OptionsHarness.h"

#include <QTest>

namespace optionstest {

void OptionsTest::SetUp()
{
    ASSERT_EQ(shell_.start(), shell::Startup::Outcome::Running);
    sender_.createMailer();
    options_.load();
    options_.restore();
}

void OptionsTest::TearDown()
{
    options_.unload();
}

void OptionsTest::type(QLineEdit& box, const QString& text)
{
    box.setFocus();
    QTest::keyClicks(&box, text);
}

void OptionsTest::fillAddresses()
{
    mail().CheckEnabledEMail.setChecked(true);
    mail().TextFrom.setText(QStringLiteral("from@x.test"));
    mail().TextTo.setText(QStringLiteral("to@y.test"));
    mail().TextServerSMTP.setText(QStringLiteral("mail.x.test"));
}

QString OptionsTest::mailCode()
{
    fillAddresses();
    mail().CommandNewCode.click();
    return verification().code();
}

}  // namespace optionstest
