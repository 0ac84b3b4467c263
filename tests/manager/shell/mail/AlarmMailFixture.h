#pragma once

#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/settings/IniSettings.h"
#include "platform/sync/PumpUntil.h"
#include "tests/manager/shell/support/LocalClock.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <tuple>

namespace shelltest {

// The running shell at 07/03/2014 09:05:00 with window 0 bound to instrument "SN1" of site
// "Rome" and alias "Bridge" (each blank-padded as the device list keeps them), e-mail on, by
// events, 3 events a mail; what start-up called is forgotten.
class AlarmMailFixture : public ::testing::Test {
protected:
    static constexpr std::int32_t kByInterval = shell::IniSettings::kMailByInterval;
    static constexpr std::int32_t kByEvents = shell::IniSettings::kMailByEvents;
    static constexpr std::int32_t kOnlyAllAlerted = shell::IniSettings::kMailOnlyAllAlerted;
    static constexpr std::int32_t kInBody = shell::IniSettings::kMailAlarmsInBody;
    static constexpr std::int32_t kAttached = shell::IniSettings::kMailAlarmsAttached;

    void SetUp() override
    {
        harness.clock.setSystemNow(localTime(QDate(2014, 3, 7), QTime(9, 5, 0)));
        ASSERT_EQ(harness.start(), shell::Startup::Outcome::Running);
        harness.context().services().msgBox().closeMsg();
        harness.bindWindow(0, QStringLiteral("SN1").leftJustified(16));
        window().alias = QStringLiteral("Bridge").leftJustified(22);
        window().engine.siteText = QStringLiteral("Rome").leftJustified(22);
        shell::IniSettings& s = settings();
        s.mailEnabled = 1;
        s.mailFlags = kByEvents;
        s.eventsPerMail = 3;
        s.mailInterval = 5;
        s.mailEventCount = 7;
        s.mailSubject = QStringLiteral("%_SERIAL_% %_LAST_EVENT_%");
        s.allAlarmsPath.folder = harness.baseFolder() + QStringLiteral("Alarms/");
        QDir().mkpath(s.allAlarmsPath.folder);
        harness.bridge.calls.clear();
    }
    void TearDown() override
    {
        harness.context().services().msgBox().closeMsg();
        main().close();
    }

    shell::MDIFormMain& main() { return harness.main(); }
    shell::IniSettings& settings() { return harness.context().settings(); }
    FakeDeviceWindow& window() { return *harness.deviceWindows.at(0); }
    QString allAlarmsFile() { return settings().allAlarmsPath.folder + QStringLiteral("All alarms.alm"); }
    int mailsSent() const { return static_cast<int>(harness.mailer.sent.size()); }
    int allAlarmsClearings() const { return static_cast<int>(harness.bridge.calls.count(QStringLiteral("clearAllAlarmsFile()"))); }

    // An alarm event of the window, given as the window gives it: true when it sent an e-mail.
    bool report(int index = 0)
    {
        main().setTimerSendMailTag(QString::number(index));
        main().addAlarmEvents(1);
        return !main().isTimerSendMailRunning() && main().toSendMail(static_cast<std::int16_t>(index));
    }
    void reports(int count)
    {
        for (int i = 0; i < count; ++i)
            report();
    }

    // One minute on the clock, and the tick it brings handled: every tick stops the timer, moves
    // the count-down or resets the windows' alarm counters.
    [[nodiscard]] bool tick()
    {
        const auto state = [this] {
            return std::make_tuple(main().countDownToSendMail, main().TimerSendMail.isActive(),
                harness.fleet.alarmCounterResets);
        };
        const auto before = state();
        harness.clock.advance(harness.context().timing().sendMailTick);
        return platform::pumpUntil([&] { return state() != before; }, std::chrono::seconds(10));
    }

    void writeAllAlarms(const QByteArray& bytes) { putAllAlarms(bytes, QIODevice::WriteOnly); }
    void appendAllAlarms(const QByteArray& bytes) { putAllAlarms(bytes, QIODevice::Append); }
    QByteArray allAlarms()
    {
        QFile file(allAlarmsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    void putAllAlarms(const QByteArray& bytes, QIODevice::OpenMode mode)
    {
        QFile file(allAlarmsFile());
        ASSERT_TRUE(file.open(mode));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    ShellHarness harness;
};

}  // namespace shelltest
