// The alarm e-mail timing in the program as main starts it: its timer on the program's timer
// host and the real bridge's all-alarms file; with the interim mailer, which sends nothing, and
// with a recording mailer while a simulated instrument alarms as a person would run it.

#include "tests/manager/e2e/ProgramTestSupport.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "tests/support/Simulator.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/alarms/AlarmPane.h"
#include "manager/devicewindow/alarms/AlarmLegend.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/settings/SettingsStore.h"
#include "tests/manager/shell/fakes/services/ScriptedMailer.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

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
    EXPECT_TRUE(context().mainFrame().toSendMail(0)) << "handed over";
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.mailEnabled == 0; }, e2etest::kGenerousMs));
    // The program's mailer is not started here: the failure says so.
    EXPECT_EQ(main().statusBarInfo().panel1().toStdString(),
        "Alarm e-mail failed, e-mail switched off: The mail library did not start");
    EXPECT_EQ(settings.mailEnabled, 0);
    EXPECT_FALSE(logLines().filter(QStringLiteral("Errore nella spedizione. The mail library did not start")).isEmpty());
    saveGrab(main(), QStringLiteral("alarm-mail-failed"));
}

// Instrument A, acquiring from the start: every channel at the zero but channel 0, which crosses
// its threshold (slot 1 of module 1, 1,000 counts, one sample) every three seconds for ten
// minutes.
constexpr int kRate = 128;
// The mail timer's tick, shortened: after each send no message goes for one tick.
constexpr auto kHoldOff = 2000ms;
constexpr int kSpikeEverySeconds = 3;
constexpr int kSpikes = 200;
const QString kSerialA = QStringLiteral("SIM0001");
const QString kSiteA = QStringLiteral("Quarry");

QByteArray spikingInstrument()
{
    QByteArray text = "nodes = 1\n"
                      "node.0.model = 192\n"
                      "node.0.serial = SIM0001\n"
                      "node.0.alias = SIM0001\n"
                      "node.0.site = Quarry\n"
                      "node.0.acquiring = 1\n"
                      "node.0.quiet = 0x7\n"
                      "node.0.threshold = 1 1 1000 1 1 1\n"
                      "node.0.alarm_mask = 1 0x1\n";
    for (int spike = 0; spike < kSpikes; ++spike)
        text += "node.0.spike = 0 " + QByteArray::number((2 + spike * kSpikeEverySeconds) * kRate) + " 1 5000\n";
    return text;
}

QStringList linesOf(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// Pixels of the area darker than mid-grey: letters on the status bar's light face.
int darkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

// What the mailer was handed, with what the test had seen when it was.
struct Sent {
    shell::MailMessage message;
    int reportsSeen;
    std::chrono::steady_clock::time_point at;
};

class AlarmMailRunEndToEndTest : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments(spikingInstrument());
    }

    void startAlarmRun()
    {
        shell::ShellTiming timing = shortTiming();
        timing.sendMailTick = kHoldOff;
        startWithWindowOpen(
            kSerialA, timing,
            // The names the instrument has, as its window stored them.
            [](shell::DeviceConfig& config) {
                shell::setFixedText(config.block2.site, kSiteA);
                shell::setFixedText(config.block2.alias, kSerialA);
                config.block3.mailEnabled = -1;
                config.block3.mailEvents = 2;
            },
            &mailer_);
        shell::IniSettings& settings = context().settings();
        settings.mailEnabled = 1;
        settings.mailFlags = shell::IniSettings::kMailByEvents | shell::IniSettings::kMailAlarmsInBody
            | shell::IniSettings::kMailAlarmsAttached;
        settings.eventsPerMail = 2;
        settings.mailSubject = QStringLiteral("%_SERIAL_% %_LAST_EVENT_%/%_TOTAL_EVENTS_%");
        form_ = deviceWindowOf(main(), kSerialA);
        ASSERT_NE(form_, nullptr);
        mailer_.duringSend = [this] {
            sent_.push_back({mailer_.sent.back(), reports_, std::chrono::steady_clock::now()});
        };
        // Connected after the window's own handler: a report reaches the test once the program
        // has counted it and sent what it sends for it.
        QObject::connect(&form_->engine(), &devicewindow::WindowEnginePort::sendMailReady, &form_->subWindow(),
            [this](qint32, double) {
                ++reports_;
                if (reports_ == 2) {
                    sentAtSecondReport_ = mailer_.sent.size();
                    allAlarmsAfterFirstSend_ = fileText(context().settingsStore().allAlarmsFile());
                }
            });
    }

    shell::Tool& tool(const char* key) { return form_->tools().tool(QString::fromLatin1(key)); }

    shelltest::ScriptedMailer mailer_;
    devicewindow::FormPlotter* form_ = nullptr;
    int reports_ = 0;
    std::size_t sentAtSecondReport_ = 0;
    QString allAlarmsAfterFirstSend_;
    std::vector<Sent> sent_;
    // Outlives the program, which may take a picture until it closes.
    QTemporaryDir pictures_;
};

TEST_F(AlarmMailRunEndToEndTest, AlarmReportsAreMailedByEventsWithTheHoldOffUntilASendFails)
{
    startAlarmRun();
    ASSERT_FALSE(HasFatalFailure());
    // The instrument acquires from the start: the window shows its live traces.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();
    clickTool(*form_, "ID_Save");
    ASSERT_FALSE(HasFatalFailure());
    saveGrab(form_->subWindow(), QStringLiteral("alarm-mail-saving"));

    // The second report sends the first message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports_ >= 2; }, e2etest::kGenerousMs)) << logLines().join(u'\n').toStdString();
    saveGrab(form_->subWindow(), QStringLiteral("alarm-mail-second-report"));
    ASSERT_EQ(sentAtSecondReport_, 1U);
    const shell::MailMessage& first = sent_.front().message;
    EXPECT_EQ(first.subject, kSerialA + QStringLiteral(" 2/2"));
    const QStringList body = linesOf(first.body);
    ASSERT_FALSE(body.isEmpty());
    for (const QString& line : body)
        EXPECT_TRUE(line.endsWith(kSerialA + QStringLiteral(" - ") + kSiteA)) << line.toStdString();
    const QString allAlarms = context().settingsStore().allAlarmsFile();
    EXPECT_EQ(first.attachments.split(u';').last(), allAlarms);
    for (const QString& line : body)
        EXPECT_FALSE(allAlarmsAfterFirstSend_.contains(line)) << line.toStdString();

    // Later messages: each after the hold-off, with the reports since the last one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent_.size() >= 3; }, e2etest::kGenerousMs)) << logLines().join(u'\n').toStdString();
    saveGrab(main(), QStringLiteral("alarm-mail-sent"));
    for (std::size_t i = 1; i < sent_.size(); ++i) {
        const QStringList counts = sent_[i].message.subject.section(u' ', 1).split(u'/');
        ASSERT_EQ(counts.size(), 2) << sent_[i].message.subject.toStdString();
        const int sinceLast = counts[0].toInt();
        const int total = counts[1].toInt();
        const int totalBefore = sent_[i - 1].message.subject.section(u'/', 1).toInt();
        EXPECT_TRUE(sent_[i].message.subject.startsWith(kSerialA + u' '));
        EXPECT_GE(sinceLast, 2);
        EXPECT_EQ(total - totalBefore, sinceLast);
        // A report in hand when the send runs is counted by the program before the test sees it.
        EXPECT_GE(total - sent_[i].reportsSeen, 0);
        EXPECT_LE(total - sent_[i].reportsSeen, 1);
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(sent_[i].at - sent_[i - 1].at).count(),
            kHoldOff.count());
    }

    // A failed send: shown in status panel 1, and nothing more goes to the mailer.
    const QLabel* panel1 = main().findChild<QLabel*>(QStringLiteral("panel1"));
    ASSERT_NE(panel1, nullptr);
    const QRect panelArea(panel1->mapTo(&main(), QPoint(0, 0)), panel1->size());
    const int darkBefore = darkPixels(main().grab().toImage(), panelArea);
    mailer_.succeeds = false;
    mailer_.failure = QStringLiteral("(42) The server refused the message");
    const std::size_t sentBefore = mailer_.sent.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mailer_.sent.size() > sentBefore; }, e2etest::kGenerousMs));
    const QString failed = QStringLiteral("Alarm e-mail failed, e-mail switched off: ") + mailer_.failure;
    EXPECT_EQ(main().statusBarInfo().panel1(), failed);
    QImage grab = main().grab().toImage();
    grab.save(artefact(QStringLiteral("alarm-mail-failed-run")));
    EXPECT_EQ(darkBefore, 0);
    EXPECT_GT(darkPixels(grab, panelArea), 0);
    const std::size_t sentAtFailure = mailer_.sent.size();
    const int reportsAtFailure = reports_;
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports_ >= reportsAtFailure + 4; }, e2etest::kGenerousMs));
    EXPECT_EQ(mailer_.sent.size(), sentAtFailure);
    saveGrab(main(), QStringLiteral("alarm-mail-after-failure"));
}

// The picture of every reported alarm goes with the next e-mail and is removed once that one
// is sent; after a failed send switched e-mail off, alarms write no picture, and the failure
// stays in the status bar.
TEST_F(AlarmMailRunEndToEndTest, PicturesGoWithTheirMailAndStopWhenAFailureSwitchesMailOff)
{
    startAlarmRun();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pictures_.isValid());
    shell::IniSettings& settings = context().settings();
    settings.snapshotPath.folder = pictures_.path() + u'/';
    settings.mailFlags |= shell::IniSettings::kMailAlarmsAsPicture;
    const auto jpegsOnDisk = [&] {
        QStringList found;
        QDirIterator it(pictures_.path(), {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        found.sort();
        return found;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();
    clickTool(*form_, "ID_Save");
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(QTest::qWaitFor([&] { return sent_.size() >= 2; }, e2etest::kGenerousMs)) << logLines().join(u'\n').toStdString();
    for (std::size_t i = 0; i < 2; ++i) {
        const QStringList carried = sent_[i].message.attachments.split(u';').filter(QStringLiteral(".jpg"));
        EXPECT_GE(carried.size(), 1) << sent_[i].message.attachments.toStdString();
        for (const QString& picture : carried)
            EXPECT_FALSE(QFileInfo::exists(picture)) << picture.toStdString();
    }

    mailer_.succeeds = false;
    mailer_.failure = QStringLiteral("(7) Could not connect to server");
    const std::size_t sentBefore = mailer_.sent.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mailer_.sent.size() > sentBefore && settings.mailEnabled == 0; }, e2etest::kGenerousMs));
    const QStringList failedPictures = mailer_.sent.back().attachments.split(u';').filter(QStringLiteral(".jpg"));
    const QStringList onDiskAtFailure = jpegsOnDisk();
    for (const QString& picture : failedPictures)
        EXPECT_TRUE(onDiskAtFailure.contains(picture)) << picture.toStdString();
    const int reportsAtFailure = reports_;
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports_ >= reportsAtFailure + 4; }, e2etest::kGenerousMs));
    EXPECT_EQ(jpegsOnDisk(), onDiskAtFailure);
    EXPECT_EQ(main().statusBarInfo().panel1(),
        QStringLiteral("Alarm e-mail failed, e-mail switched off: (7) Could not connect to server"));
    EXPECT_FALSE(logLines().filter(QStringLiteral("Errore nella spedizione. (7) Could not connect to server")).isEmpty());
    saveGrab(main(), QStringLiteral("alarm-mail-pictures-after-failure"));
}

// The armed instrument while it records: 3-frame spikes that each cross a whole second, added
// once the recording's stream counts its frames afresh.
class SpikeCountEndToEndTest : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments(kArmedInstrument);
    }
};

TEST_F(SpikeCountEndToEndTest, TwoShortSpikesAreTwoAlarmsInTheWindowsCounters)
{
    constexpr qint32 kRecordingFiles = 21;
    constexpr qint32 kFilesMade = 1;
    constexpr unsigned int kFirstSpike = 10 * kRate - 1;
    constexpr unsigned int kSecondSpike = 15 * kRate - 1;
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    ASSERT_TRUE(simulator.loaded());
    startWithWindowOpen(QStringLiteral("SIM0001"), shortTiming());
    devicewindow::FormPlotter* form = deviceWindowOf(main(), QStringLiteral("SIM0001"));
    ASSERT_NE(form, nullptr);
    // Declared after the simulator: what it hears stops before the simulator goes.
    const QObject heard;
    bool spiked = false;
    QObject::connect(&form->engine(), &devicewindow::WindowEnginePort::statusChange, &heard,
        [&simulator, &spiked](qint32 status, qint32 value) {
            if (status == kRecordingFiles && value == kFilesMade && !spiked) {
                spiked = true;
                for (const unsigned int first : {kFirstSpike, kSecondSpike})
                    EXPECT_TRUE(simulator.addSpike(0, first, 3, kSpikeChannel, kSpikeAmplitude));
            }
        });
    std::vector<double> live;
    QObject::connect(&form->engine(), &devicewindow::WindowEnginePort::alarmReady, &heard,
        [&live](qint32 index, qint16, qint16, double start, double, double, double) {
            if (index == 0)
                live.push_back(start);
        });
    const auto tool = [form](const char* key) -> shell::Tool& { return form->tools().tool(QString::fromLatin1(key)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs))
        << logLines().join(u'\n').toStdString();
    clickTool(*form, "ID_Save");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return spiked; }, kGenerousMs)) << logLines().join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return live.size() >= 2; }, kGenerousMs)) << logLines().join(u'\n').toStdString();
    // Two seconds past the second spike: a second alarm of it would have come by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->engine().currentSamples() >= static_cast<std::int32_t>(kSecondSpike + 3 * kRate); }, kGenerousMs));
    saveGrab(form->subWindow(), QStringLiteral("two-spikes-two-alarms"));
    ASSERT_EQ(live.size(), 2U);
    EXPECT_EQ(live[0], (kFirstSpike + 2) / double{kRate});
    EXPECT_EQ(live[1], (kSecondSpike + 2) / double{kRate});
    EXPECT_EQ(form->alarms().legend().row(0).total->text(), QStringLiteral("2"));
}

}  // namespace
