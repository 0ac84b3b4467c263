// The options dialog as a person uses it in the program as main starts it: the sender address
// verified through a real SMTP server on loopback, then the test mail.

#include "manager/alarms/mail/CurlGlobal.h"
#include "manager/alarms/options/AlertTab.h"
#include "manager/alarms/options/FormOptions.h"
#include "manager/alarms/options/MailTab.h"
#include "manager/alarms/options/OptionsDialog.h"
#include "tests/manager/alarms/mail/ReceivedMail.h"
#include "tests/manager/alarms/mail/SmtpServerProcess.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/shell/common/MailCode.h"
#include "manager/shell/files/FixedText.h"
#include "tests/support/Simulator.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

using namespace e2etest;

// Answers the next system message box once it shows, after keeping its picture and text.
void dismissBoxWhenShown(const QString& pictureName, QString& text)
{
    // The handler runs after this function has returned, so it holds its own copy of the picture's
    // name. The text is written through a reference, so the caller's string must live until the
    // box has been answered.
    whenShown<QMessageBox>([] { return visibleTopLevel<QMessageBox>(); }, [pictureName, &text](QMessageBox& box) {
        text = box.text();
        saveGrab(box, pictureName);
        // The click comes last because it closes the box: text and picture have to be taken while
        // it still shows.
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
}

// The line that follows the first row of stars in the code mail.
QString codeFromMail(const QByteArray& data)
{
    // Mail text ends its lines with CR LF. Splitting on both characters leaves no stray CR on a
    // line, which would spoil the whole-line comparison with the stars and the length of the code.
    const QStringList lines = QString::fromUtf8(mailtest::ReceivedMail(data).textBody()).split(QStringLiteral("\r\n"));
    const qsizetype stars = lines.indexOf(QString(28, u'*'));
    // With the lines "Hello", 28 stars, "Ab3dEf7h", the stars are at index 1 and index 2 is
    // returned. Without a row of exactly 28 stars, or with nothing after it, the result is an
    // empty string, which the caller's check for 8 characters turns into a failure.
    return stars < 0 || stars + 1 >= lines.size() ? QString() : lines[stars + 1];
}

// The options dialog's parts, and the program started beside a real SMTP server on loopback.
class MailProgramFixture : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        // A local static is built on the first pass and lives until the process ends, so the
        // suites derived from this fixture share one object although each runs this set-up.
        static const alarms::CurlGlobal curl;
    }

    alarms::OptionsDialog& dialog() { return program_->wiring().options().dialog(); }
    alarms::MailTab& mail() { return program_->wiring().options().mail(); }

    // The ASSERT macros leave this helper alone, not the test that called it. A caller must
    // therefore check HasFatalFailure() right after the call, or it would go on without a server
    // or a running program.
    void startBesideServer(mailtest::SmtpServerProcess& server, int width)
    {
        ASSERT_TRUE(server.start());
        ASSERT_EQ(start({QStringLiteral("/nopresentation")}), shell::Startup::Outcome::Running);
        closeFirstRunBox();
        main().resize(width, 900);
    }
};

class OptionsMailEndToEndTest : public MailProgramFixture {
protected:

    // The click gives the box the focus, then each character arrives as its own key press, so the
    // dialog reacts as it does to a person typing. Nothing is cleared first: a caller that expects
    // exactly the typed text needs an empty box.
    static void typeInto(QLineEdit& box, const QString& text)
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClicks(&box, text);
    }
};

TEST_F(OptionsMailEndToEndTest, VerifyTheSenderThenSendTheTestMail)
{
    // GTEST_SKIP returns from the test, so a machine without the server's Python package reports a
    // skip and not a failure.
    if (!mailtest::SmtpServerProcess::available())
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    mailtest::SmtpServerProcess server(QStringLiteral("plain"));
    startBesideServer(server, 1200);
    ASSERT_FALSE(HasFatalFailure());

    action("ID_Options").trigger();
    ASSERT_TRUE(dialog().isShown());
    QTabBar* tabs = dialog().SSTabOptions.tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(dialog().SSTabOptions.currentIndex(), 1);
    // A check box answers clicks on its indicator and label, not on the empty space beside them,
    // so the default click in the middle of a wide one could miss. The point is 8 pixels from the
    // left edge at half height: (8, 10) for a box 20 pixels high.
    QTest::mouseClick(&mail().CheckEnabledEMail, Qt::LeftButton, {}, QPoint(8, mail().CheckEnabledEMail.height() / 2));
    ASSERT_TRUE(mail().CheckEnabledEMail.isChecked());
    typeInto(mail().TextFrom, QStringLiteral("sender@x.test"));
    typeInto(mail().TextTo, QStringLiteral("reader@y.test"));
    typeInto(mail().TextServerSMTP, server.server());
    saveGrab(dialog().subWindow(), QStringLiteral("options-mail-1-filled"));
    ASSERT_TRUE(mail().CommandNewCode.isEnabled());

    QString boxText;
    // The answer has to be arranged before the click that leads to the box. A modal box runs its
    // own event loop, and the test could not go on to close it from the lines below.
    dismissBoxWhenShown(QStringLiteral("options-mail-2-new-code-box"), boxText);
    QTest::mouseClick(&mail().CommandNewCode, Qt::LeftButton);
    // The click is over while the mail goes: "Wait please..." shows until its box comes.
    EXPECT_TRUE(boxText.isEmpty());
    EXPECT_TRUE(mail().LabelWaitPlease.isVisible());
    // The text stays empty until the handler has seen the box, so a filled string is the sign that
    // the sending has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxText.isEmpty(); }, e2etest::kGenerousMs));
    EXPECT_FALSE(mail().LabelWaitPlease.isVisible());

    EXPECT_EQ(boxText, QStringLiteral("Check\r\n\r\nsender@x.test\t\r\n\r\nfor new code.\r\n\r\n"));
    ASSERT_TRUE(server.waitForMails(1));
    const mailtest::SmtpServerProcess::StoredMail codeMail = server.mails().first();
    // The code goes to the address being verified, not to the one in the "To" field, so whoever
    // enters it can read the sender's mail.
    EXPECT_EQ(codeMail.to, QStringList{QStringLiteral("sender@x.test")});
    EXPECT_EQ(mailtest::ReceivedMail(codeMail.data).headerValues(QStringLiteral("Subject")),
        QStringList{QStringLiteral("Code for Zelvark Manager")});
    const QString code = codeFromMail(codeMail.data);
    ASSERT_EQ(code.size(), 8);

    // The string still holds the previous box's text. Left there, it could hide that no new box
    // came.
    boxText.clear();
    // The box comes up while the code is being typed, and the check after typeInto does not wait.
    // The handler must therefore be in place before the first key.
    dismissBoxWhenShown(QStringLiteral("options-mail-3-correct-code-box"), boxText);
    typeInto(mail().TextCode, code);

    EXPECT_EQ(boxText, QStringLiteral("Correct code!\t\r\n"));
    const QImage verified = dialog().subWindow().grab().toImage();
    verified.save(artefact(QStringLiteral("options-mail-4-verified")));
    // The button's corner is translated into the coordinates of the grabbed window, so that the
    // cut-out holds the button alone and green elsewhere in the dialog cannot satisfy the check.
    const QRect button(mail().CommandNewCode.mapTo(&dialog().subWindow(), QPoint(0, 0)), mail().CommandNewCode.size());
    EXPECT_TRUE(hasColour(verified.copy(button), qRgb(0, 255, 0)));
    ASSERT_TRUE(mail().CommandTestEMail.isEnabled());

    // Without this the wait below would end at once on the "Correct code!" text, before the test
    // mail had gone.
    boxText.clear();
    dismissBoxWhenShown(QStringLiteral("options-mail-5-test-mail-box"), boxText);
    QTest::mouseClick(&mail().CommandTestEMail, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxText.isEmpty(); }, e2etest::kGenerousMs));

    EXPECT_EQ(boxText, QStringLiteral("Check \r\n\r\nreader@y.test\t\r\n\r\nbefore proceeding.\t\r\n\r\n"));
    // The server's count runs on through the test: the code mail was the first, so the test mail
    // is the second, at index 1.
    ASSERT_TRUE(server.waitForMails(2));
    EXPECT_EQ(server.mails().at(1).to, QStringList{QStringLiteral("reader@y.test")});
    EXPECT_EQ(mailtest::ReceivedMail(server.mails().at(1).data).textBody(),
        QByteArray("Message test from Zelvark Manager - Belmarik S.p.A. -"));

    const QString allAlarms = context().settingsStore().allAlarmsFile();
    {
        // The inner block closes the file, and so writes its ten bytes to disk, before "OK" is
        // clicked. A size of 0 afterwards then shows that "OK" emptied the file, not that it was
        // empty all along.
        QFile file(allAlarms);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << allAlarms.toStdString();
        file.write("0123456789");
    }
    QTest::mouseClick(&dialog().CommandOk, Qt::LeftButton);
    EXPECT_FALSE(dialog().isShown());
    EXPECT_EQ(QFileInfo(allAlarms).size(), 0);
    saveGrab(main(), QStringLiteral("options-mail-6-closed"));

    ASSERT_TRUE(closeProgram());
    const shell::IniSettings& saved = context().settings();
    // A checked box is stored as -1, not 1. Code that asks whether mail is on should compare with
    // 0, as the tests further down do.
    EXPECT_EQ(saved.mailEnabled, -1);
    EXPECT_EQ(saved.mailCode, saved.mailCodeEntered);
    // Two codes that were never set would be equal too, so equality alone would not prove that the
    // verified code was stored.
    EXPECT_NE(saved.mailCode, shell::MailCodeDigits{});
}

}  // namespace

namespace {

// The relay box's test buttons sit in the "AlertBox" frame of the tab "Alert", usable only
// while alerts and the box are both on.
TEST_F(OptionsMailEndToEndTest, TheAlertTabHoldsTheRelayBoxTests)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), shell::Startup::Outcome::Running);
    closeFirstRunBox();
    action("ID_Options").trigger();
    ASSERT_TRUE(dialog().isShown());
    alarms::AlertTab& alert = program_->wiring().options().alert();
    // The search starts at the frame, so finding the button also proves that it sits inside it. A
    // null result would mean it is missing or placed elsewhere.
    auto* getVersion = alert.FrameAlertBox.findChild<QPushButton*>(QStringLiteral("CommandTestUSBAlarm"));
    ASSERT_NE(getVersion, nullptr);
    EXPECT_EQ(getVersion->text(), QStringLiteral("Get version"));

    // Three of the four combinations are tried: alerts on with the box off, both on, then alerts
    // off with the box still on. The last shows that the box's own check mark is not enough.
    alert.CheckEnableAlert.setChecked(true);
    alert.CheckEnableAlertBox.setChecked(false);
    EXPECT_FALSE(getVersion->isEnabled());
    alert.CheckEnableAlertBox.setChecked(true);
    EXPECT_TRUE(getVersion->isEnabled());
    alert.CheckEnableAlert.setChecked(false);
    EXPECT_FALSE(getVersion->isEnabled());
}

// Options chosen again while the dialog stands behind another window brings it to the front as
// the operator left it, typed addresses and all; once hidden, it shows the stored settings again.
TEST_F(OptionsMailEndToEndTest, OptionsChosenAgainKeepWhatWasTypedUntilTheDialogIsHidden)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), shell::Startup::Outcome::Running);
    closeFirstRunBox();
    action("ID_Options").trigger();
    ASSERT_TRUE(dialog().isShown());
    QTabBar* tabs = dialog().SSTabOptions.tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    const shell::IniSettings& stored = context().settings();
    // Box and stored value are held as references, so the checks at the end read what they contain
    // then. The typed text is the fixed value that both are compared with.
    const struct {
        QLineEdit& box;
        QString typed;
        const QString& stored;
    } fields[] = {{mail().TextFrom, QStringLiteral("sender@x.test"), stored.mailFrom},
        {mail().TextTo, QStringLiteral("reader@y.test"), stored.mailTo},
        {mail().TextServerSMTP, QStringLiteral("smtp.x.test"), stored.smtpServer}};
    QTest::mouseClick(&mail().CheckEnabledEMail, Qt::LeftButton, {}, QPoint(8, mail().CheckEnabledEMail.height() / 2));
    for (const auto& field : fields) {
        typeInto(field.box, field.typed);
        ASSERT_EQ(field.box.text(), field.typed);
    }

    // The main tool hides the device list and shows it again, in front of the dialog.
    QMdiSubWindow& list = program_->wiring().deviceList().form().subWindow();
    // The two clicks below toggle the list. Starting from a visible list they hide it and show it
    // again; starting from a hidden one they would leave it hidden and the dialog in front.
    ASSERT_TRUE(list.isVisible());
    clickOnBar("ID_Link");
    clickOnBar("ID_Link");
    QMdiArea& area = main().mdiArea();
    // This secures the starting point: were the dialog still the active window, choosing Options
    // again would prove nothing about bringing it forward.
    ASSERT_EQ(area.activeSubWindow(), &list);
    action("ID_Options").trigger();
    EXPECT_EQ(area.activeSubWindow(), &dialog().subWindow());
    for (const auto& field : fields)
        EXPECT_EQ(field.box.text(), field.typed);

    QTest::mouseClick(&dialog().CommandCancel, Qt::LeftButton);
    ASSERT_FALSE(dialog().isShown());
    action("ID_Options").trigger();
    ASSERT_TRUE(dialog().isShown());
    for (const auto& field : fields) {
        // If the stored value happened to equal the typed one, the next check would pass even
        // though the dialog had kept the typed text.
        EXPECT_NE(field.stored, field.typed);
        EXPECT_EQ(field.box.text(), field.stored);
    }
}

}  // namespace

namespace {

// SIM0001, idle, whose channel 0 alarms at a sample over 1,000 counts.
constexpr char kIdleArmedInstrument[] = "nodes = 1\n"
                                        "node.0.model = 192\n"
                                        "node.0.serial = SIM0001\n"
                                        "node.0.quiet = 0x7\n"
                                        "node.0.threshold = 1 1 1000 1 1 1\n"
                                        "node.0.alarm_mask = 1 0x1\n";
// Added to the simulator's frame counter to place a sample one second ahead.
constexpr unsigned int kFramesPerSecond = 128;

class MailForOpenWindowEndToEndTest : public MailProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        MailProgramFixture::SetUpTestSuite();
        // This follows the base set-up, which prepares what the suites have in common; the
        // instrument is then in place before a test starts the program.
        useInstruments(kIdleArmedInstrument);
    }

    // A sender address verified in an earlier run, and one event a mail.
    void useVerifiedSender(const mailtest::SmtpServerProcess& server)
    {
        // The settings are changed in the running program, so this must come before the dialog
        // opens: it fills its boxes from them when shown, and "OK" would otherwise store the older
        // addresses. Mail itself is left for switchMailOn to turn on.
        shell::IniSettings& settings = context().settings();
        settings.smtpServer = server.server();
        settings.mailFrom = QStringLiteral("sender@x.test");
        settings.mailTo = QStringLiteral("reader@y.test");
        // The two placeholders are replaced by the serial number and the event number, so the
        // first alarm of SIM0001 gives the subject "Alarm SIM0001 1".
        settings.mailSubject = QStringLiteral("Alarm %_SERIAL_% %_LAST_EVENT_%");
        settings.mailFlags = shell::IniSettings::kMailByEvents | shell::IniSettings::kMailAlarmsInBody;
        settings.eventsPerMail = 1;
        shell::codeToDigits(QStringLiteral("Ab3dEf7h"), settings.mailCode);
        // A sender counts as verified when the entered code equals the generated one, the same
        // state the dialog leaves after a correct code.
        settings.mailCodeEntered = settings.mailCode;
    }

    // "Enabled e-Mail:" checked in the options, "Apply to open devices" as given, then "OK".
    void switchMailOn(bool applyToOpenDevices, const QString& pictureName)
    {
        action("ID_Options").trigger();
        ASSERT_TRUE(dialog().isShown());
        QTabBar* tabs = dialog().SSTabOptions.tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTest::mouseClick(&mail().CheckEnabledEMail, Qt::LeftButton, {}, QPoint(8, mail().CheckEnabledEMail.height() / 2));
        ASSERT_TRUE(mail().CheckEnabledEMail.isChecked());
        // The box is clicked just when it should end up checked, which relies on it being
        // unchecked when the dialog opens. The assertion after it covers both cases.
        if (applyToOpenDevices) {
            QTest::mouseClick(&dialog().CheckApplyToOpenDevices, Qt::LeftButton, {},
                QPoint(8, dialog().CheckApplyToOpenDevices.height() / 2));
        }
        ASSERT_EQ(dialog().CheckApplyToOpenDevices.isChecked(), applyToOpenDevices);
        saveGrab(dialog().subWindow(), pictureName);
        QTest::mouseClick(&dialog().CommandOk, Qt::LeftButton);
        ASSERT_FALSE(dialog().isShown());
        ASSERT_NE(context().settings().mailEnabled, 0);
    }

    // Acquire, "Save", and one sample over the threshold a second later.
    static void recordOneAlarm(devicewindow::FormPlotter& form)
    {
        clickTool(form, "ID_Acquire");
        // "Save" becomes usable once acquisition runs, so a click made straight after "Acquire"
        // could fall on a disabled tool.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.tools().tool(QStringLiteral("ID_Save")).isEnabled(); }, kGenerousMs));
        clickTool(form, "ID_Save");
        // The spike is added after saving has begun, so that its alarm belongs to the recording.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.engine().saving(); }, kGenerousMs));
        const zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
        ASSERT_TRUE(simulator.loaded());
        // The frame is counted from what the simulator has made so far, so the spike lies ahead of
        // the stream: with 1280 frames made it lands in frame 1408. A fixed number could already
        // have gone by.
        ASSERT_TRUE(simulator.addSpike(
            0, simulator.streamCounters(0).framesMade + kFramesPerSecond, 1, kSpikeChannel, kSpikeAmplitude));
    }

    void expectTheAlarmMailed(const mailtest::SmtpServerProcess& server, const QString& pictureName)
    {
        ASSERT_TRUE(server.waitForMails(1)) << logLines().join(u'\n').toStdString();
        saveGrab(main(), pictureName);
        const mailtest::SmtpServerProcess::StoredMail mailed = server.mails().first();
        EXPECT_EQ(mailed.to, QStringList{QStringLiteral("reader@y.test")});
        const mailtest::ReceivedMail received(mailed.data);
        EXPECT_EQ(received.headerValues(QStringLiteral("Subject")), QStringList{QStringLiteral("Alarm SIM0001 1")});
        EXPECT_TRUE(QString::fromUtf8(received.textBody()).contains(QStringLiteral("SIM0001"))) << received.textBody().toStdString();
    }
};

// E-mail switched on in the options for the window already open, applied to the open devices:
// the next recording's alarm reaches the SMTP server without the window being opened again.
TEST_F(MailForOpenWindowEndToEndTest, TheNextAlarmOfTheOpenWindowIsMailed)
{
    if (!mailtest::SmtpServerProcess::available())
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    mailtest::SmtpServerProcess server(QStringLiteral("plain"));
    ASSERT_TRUE(server.start());
    // The stored record starts with mail off, so the non-zero value checked after the dialog
    // closes can have come from applying the options to the open window.
    startWithWindowOpen(QStringLiteral("SIM0001"), shortTiming(),
        [](shell::DeviceConfig& config) { config.block3.mailEnabled = 0; });
    ASSERT_FALSE(HasFatalFailure());
    devicewindow::FormPlotter* form = deviceWindowOf(main(), QStringLiteral("SIM0001"));
    ASSERT_NE(form, nullptr);
    useVerifiedSender(server);
    switchMailOn(true, QStringLiteral("mail-open-window-1-options"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(form->deviceConfig().block3.mailEnabled, 0);

    recordOneAlarm(*form);
    ASSERT_FALSE(HasFatalFailure());
    expectTheAlarmMailed(server, QStringLiteral("mail-open-window-2-mailed"));
}

// E-mail switched on in the options, then the window of an instrument with no stored record
// opened from the device list: its first recording's alarm is mailed.
TEST_F(MailForOpenWindowEndToEndTest, AWindowOpenedAfterMailWasSwitchedOnMailsItsAlarm)
{
    if (!mailtest::SmtpServerProcess::available())
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    mailtest::SmtpServerProcess server(QStringLiteral("plain"));
    startBesideServer(server, 1400);
    ASSERT_FALSE(HasFatalFailure());
    useVerifiedSender(server);
    // No instrument window is open yet, so there is nothing to apply the options to. The new
    // window has to take its mail setting from the options when it is created.
    switchMailOn(false, QStringLiteral("mail-new-window-1-options"));
    ASSERT_FALSE(HasFatalFailure());

    fleet::FormLink* link = program_->wiring().deviceList().loadedForm();
    ASSERT_NE(link, nullptr);
    fleet::Grid& grid = link->MSHFlexGridLink;
    // Row 0 holds the headings, so two rows mean that the one simulated instrument has been
    // listed. Clicking earlier could miss its row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.Rows() == 2 && link->subWindow().isVisible(); }, kGenerousMs));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(grid.model()->index(1, 2)).center());
    devicewindow::FormPlotter* form = deviceWindowOf(main(), QStringLiteral("SIM0001"));
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->deviceConfig().block3.mailEnabled, 0);

    recordOneAlarm(*form);
    ASSERT_FALSE(HasFatalFailure());
    expectTheAlarmMailed(server, QStringLiteral("mail-new-window-2-mailed"));
    // The notice belongs to windows whose own record keeps mail off, so it must not appear for one
    // that took the setting over.
    EXPECT_TRUE(logLines().filter(QStringLiteral("Alarm e-mail is off")).isEmpty());
}

// E-mail switched on in the options but not applied to the open window, whose record keeps it
// off: its recording says so, and how to switch it on, in the status bar and once in the log.
TEST_F(MailForOpenWindowEndToEndTest, AnOpenWindowLeftUnmailedSaysSoWhenItRecords)
{
    startWithWindowOpen(QStringLiteral("SIM0001"), shortTiming(),
        [](shell::DeviceConfig& config) { config.block3.mailEnabled = 0; });
    ASSERT_FALSE(HasFatalFailure());
    devicewindow::FormPlotter* form = deviceWindowOf(main(), QStringLiteral("SIM0001"));
    ASSERT_NE(form, nullptr);
    // Equal codes stand for a verified sender, as in useVerifiedSender. No server is started and
    // no addresses are set, since this test looks at the notice and not at a mail.
    shell::codeToDigits(QStringLiteral("Ab3dEf7h"), context().settings().mailCode);
    context().settings().mailCodeEntered = context().settings().mailCode;
    switchMailOn(false, QStringLiteral("mail-unapplied-1-options"));
    ASSERT_FALSE(HasFatalFailure());

    recordOneAlarm(*form);
    ASSERT_FALSE(HasFatalFailure());
    const QString notice = QStringLiteral("Alarm e-mail is off for SIM0001 although it is on in the options. To switch it "
                                          "on: Setup > Options, \"Send e-Mail\", check \"Apply to open devices\", then "
                                          "\"Apply\" with no window acquiring");
    const QString shortNotice = QStringLiteral(
        "Alarm e-mail is off for SIM0001 although it is on in the options (the log says how to switch it on)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return main().statusBarInfo().panel1() == shortNotice; }, kGenerousMs))
        << main().statusBarInfo().panel1().toStdString();
    saveGrab(main(), QStringLiteral("mail-unapplied-2-notice"));
    // The filter finds lines that contain the long notice. The short one differs after "in the
    // options", so it would not be counted, and a repeated long notice would make the size 2.
    EXPECT_EQ(logLines().filter(notice).size(), 1) << logLines().join(u'\n').toStdString();
}

}  // namespace
