// The alarm e-mail timing in the program as main starts it: its timer on the program's timer
// host, the real bridge's all-alarms file, and the interim mailer, which sends nothing.

#include "tests/manager/e2e/ProgramTestSupport.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/settings/SettingsStore.h"

#include <QFileInfo>

#include <chrono>

namespace {

using namespace e2etest;
using namespace std::chrono_literals;

class AlarmMailEndToEndTest : public ProgramFixture {};

TEST_F(AlarmMailEndToEndTest, AnAlarmRunEmptiesTheAllAlarmsFileAndAFailedSendIsShown)
{
    ASSERT_EQ(start(), shell::Startup::Outcome::Running);
    closeFirstRunBox();
    shell::IniSettings& settings = context().settings();
    settings.mailEnabled = 1;
    settings.mailFlags = shell::IniSettings::kMailByInterval;
    const QString allAlarms = context().settingsStore().allAlarmsFile();
    {
        QFile file(allAlarms);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << allAlarms.toStdString();
        file.write("QM3/1001 alarm\r\n");
    }

    context().mainFrame().startTimerSendMail();
    EXPECT_EQ(QFileInfo(allAlarms).size(), 0);
    EXPECT_TRUE(main().TimerSendMail.isActive());
    EXPECT_EQ(main().TimerSendMail.interval(), 60000ms);
    EXPECT_EQ(logLines().filter(QStringLiteral("Cleared data in \"All Alamrs.alm\"")).size(), 1)
        << logLines().join(u'\n').toStdString();

    main().TimerSendMail.stop();
    context().mainFrame().setTimerSendMailTag(QStringLiteral("0"));
    context().mainFrame().addAlarmEvents(1);
    EXPECT_FALSE(context().mainFrame().toSendMail(0));
    EXPECT_EQ(main().statusBarInfo().panel1(), QStringLiteral("Alarm e-mail failed, e-mail switched off: "));
    EXPECT_EQ(settings.mailEnabled, 0);
    EXPECT_FALSE(logLines().filter(QStringLiteral("Errore nella spedizione.")).isEmpty());
    saveGrab(main(), QStringLiteral("alarm-mail-failed"));
}

}  // namespace
