/*
 * Tests what sendMail() puts into an alarm e-mail and what it clears afterwards. A mail is made
 * from the event counts, the shared mail message and the all-alarms file; the fake mailer keeps a
 * copy of it and can run a hook in the middle of the send. On success only what was sent is
 * cleared, so lines and pictures that came meanwhile wait for the next mail. On failure the
 * events, lines and pictures stay and e-mail is switched off in the settings.
 */
#include "tests/manager/shell/mail/AlarmMailFixture.h"

#include "manager/shell/mainwindow/MainStatusBar.h"

#include <QLabel>
#include <QTest>

namespace shelltest {
namespace {

// Three events counted of seventeen, pictures "p1" and "p2" attached by the window.
class AlarmMailSenderTest : public AlarmMailFixture {
protected:
    // The base must run first: it starts the shell that main() and message() reach into, and sets
    // the mail options the tests then change.
    void SetUp() override
    {
        AlarmMailFixture::SetUp();
        main().countEvents = 3;
        main().countEventsTotal = 17;
        message().attachments = QStringLiteral("p1;p2");
    }
    shell::MailMessage& message() { return harness.context().mailMessage(); }
};

TEST_F(AlarmMailSenderTest, TheAllAlarmsFileIsTheBodyAndTheLastAttachment)
{
    settings().mailFlags |= kInBody | kAttached;
    // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so this shows
    // which of the two the file is read as.
    writeAllAlarms("SN1 07/03/2014 09:04:58 Z 1.25 \x80\r\n");
    ASSERT_TRUE(main().sendMail(0));
    ASSERT_EQ(mailsSent(), 1);
    const shell::MailMessage& sent = harness.mailer.sent[0];
    EXPECT_EQ(sent.body, QString::fromUtf8("SN1 07/03/2014 09:04:58 Z 1.25 €\r\n"));
    EXPECT_EQ(sent.attachments, QStringLiteral("p1;p2;") + allAlarmsFile());
    EXPECT_TRUE(message().attachments.isEmpty());
    // The mail used up the three new events, while the total goes on counting.
    EXPECT_EQ(main().countEvents, 0);
    EXPECT_EQ(main().countEventsTotal, 17);
    EXPECT_TRUE(main().sendMailEnabled);
    EXPECT_TRUE(harness.logged(QStringLiteral("Spedito con successo. countAlm: 3 eventi,  09:05:00")));
    EXPECT_TRUE(harness.logged(QStringLiteral("Spedito con successo. countEventsAlm: 7 eventi,  09:05:00")));
    // The file is emptied and not deleted: a missing one would read as "(missing)".
    EXPECT_EQ(allAlarms(), QByteArray());
}

// The send runs while the instruments go on alarming: what came meanwhile goes with the next mail.
TEST_F(AlarmMailSenderTest, LinesAndPicturesThatCameDuringTheSendAreKeptForTheNext)
{
    settings().mailFlags |= kInBody | kAttached;
    writeAllAlarms("first\r\n");
    harness.mailer.duringSend = [this] {
        appendAllAlarms("second\r\n");
        // The text arrives with a leading separator, because the attachments of the running send
        // still stand before it. Once those are taken off, the separator has to go too, leaving
        // just "p3".
        message().attachments += QStringLiteral(";p3");
    };
    ASSERT_TRUE(main().sendMail(0));
    ASSERT_EQ(mailsSent(), 1);
    EXPECT_EQ(harness.mailer.sent[0].body, QStringLiteral("first\r\n"));
    EXPECT_EQ(allAlarms(), QByteArray("second\r\n"));
    EXPECT_EQ(message().attachments, QStringLiteral("p3"));

    // The hook has to go, or the second send would add "second" and "p3" again. The event count is
    // set anew because the first mail brought it to 0, and sendMail() refuses to send without an
    // event.
    harness.mailer.duringSend = nullptr;
    main().countEvents = 1;
    ASSERT_TRUE(main().sendMail(0));
    ASSERT_EQ(mailsSent(), 2);
    EXPECT_EQ(harness.mailer.sent[1].body, QStringLiteral("second\r\n"));
    EXPECT_EQ(harness.mailer.sent[1].attachments, QStringLiteral("p3;") + allAlarmsFile());
    EXPECT_EQ(allAlarms(), QByteArray());
    EXPECT_TRUE(message().attachments.isEmpty());
}

// Emptied by someone else while the send ran: whatever stands there now was never sent.
TEST_F(AlarmMailSenderTest, AFileEmptiedDuringTheSendKeepsWhatCameAfter)
{
    settings().mailFlags |= kInBody;
    writeAllAlarms("first\r\n");
    // Opening for writing empties the file first. "later" is as long as "first", 7 bytes with the
    // line end, so the length alone cannot tell that the sent lines are gone; the contents have to
    // be compared.
    harness.mailer.duringSend = [this] { writeAllAlarms("later\r\n"); };
    ASSERT_TRUE(main().sendMail(0));
    EXPECT_EQ(allAlarms(), QByteArray("later\r\n"));
}

TEST_F(AlarmMailSenderTest, WithoutTheOptionsTheFileIsNeitherBodyNorAttachment)
{
    writeAllAlarms("alarm\r\n");
    // With neither option set, the body already in the message goes out as it is.
    message().body = QStringLiteral("kept");
    ASSERT_TRUE(main().sendMail(0));
    ASSERT_EQ(mailsSent(), 1);
    EXPECT_EQ(harness.mailer.sent[0].body, QStringLiteral("kept"));
    EXPECT_EQ(harness.mailer.sent[0].attachments, QStringLiteral("p1;p2"));
}

TEST_F(AlarmMailSenderTest, TheSubjectTakesTheWindowsTextsWithoutTheirPadding)
{
    // The brackets would show any blanks left over: the serial is padded to 16 characters, the
    // alias and the site to 22.
    settings().mailSubject = QStringLiteral("[%_SERIAL_%] [%_ALIAS_%] [%_SITE_%] %_LAST_EVENT_%/%_TOTAL_EVENTS_% %_TIME_%");
    ASSERT_TRUE(main().sendMail(0));
    ASSERT_EQ(mailsSent(), 1);
    EXPECT_EQ(harness.mailer.sent[0].subject, QStringLiteral("[SN1] [Bridge] [Rome] 3/17 09:05:00"));
}

TEST_F(AlarmMailSenderTest, AMissingAllAlarmsFileSendsAnEmptyBodyAndStopsTheTimer)
{
    // The fixture makes the folder but not the file. The mail still goes, and the old body is
    // replaced by an empty one, so text from an earlier mail is not sent again.
    settings().mailFlags |= kInBody;
    message().body = QStringLiteral("previous");
    main().TimerSendMail.start();
    ASSERT_TRUE(main().sendMail(0));
    ASSERT_EQ(mailsSent(), 1);
    EXPECT_TRUE(harness.mailer.sent[0].body.isEmpty());
    EXPECT_FALSE(main().TimerSendMail.isActive());
    EXPECT_TRUE(harness.logged(QStringLiteral("Status Error (timerSendMailError): 0")));
    EXPECT_TRUE(harness.logged(QStringLiteral("(2) No such file or directory")));
}

// The sent lines leave the all-alarms file only while the window still shows its instrument.
TEST_F(AlarmMailSenderTest, TheSentLinesGoOnlyForAWindowStillBound)
{
    struct Case {
        const char* name;
        std::function<void()> duringSend;
        QByteArray left;
    };
    const Case cases[] = {
        {"bound", [] {}, QByteArray()},
        {"freed meanwhile", [this] { window().members().indexPlot = -1; }, "alarm\r\n"},
        {"no window open", [this] { harness.globals().openWindowCount = 0; }, "alarm\r\n"},
    };
    settings().mailFlags |= kAttached;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAllAlarms("alarm\r\n");
        // Each case starts from a bound window and three events, because the case before may have
        // freed the window or closed them all, and its mail used up the events.
        window().members().indexPlot = 0;
        harness.globals().openWindowCount = 1;
        main().countEvents = 3;
        harness.mailer.duringSend = c.duringSend;
        ASSERT_TRUE(main().sendMail(0));
        EXPECT_EQ(allAlarms(), c.left);
    }
}

TEST_F(AlarmMailSenderTest, AFailedSendIsShownAndSwitchesEMailOff)
{
    settings().mailFlags |= kAttached;
    harness.mailer.succeeds = false;
    harness.mailer.failure = QStringLiteral("(421) Service not available");
    writeAllAlarms("alarm\r\n");
    main().TimerSendMail.start();
    // The result says that the mail was handed to the mailer, not that it arrived; the failure
    // shows in the log, the status bar and the settings.
    EXPECT_TRUE(main().sendMail(0)) << "handed over";
    EXPECT_TRUE(harness.logged(QStringLiteral("Errore nella spedizione. (421) Service not available")));
    EXPECT_EQ(main().statusBarInfo().panel1(),
        QStringLiteral("Alarm e-mail failed, e-mail switched off: (421) Service not available"));
    EXPECT_EQ(settings().mailEnabled, 0);
    EXPECT_FALSE(main().TimerSendMail.isActive());
    // The path of the all-alarms file stays in the list along with the pictures, as it was added
    // before the send.
    EXPECT_EQ(message().attachments, QStringLiteral("p1;p2;") + allAlarmsFile());
    EXPECT_EQ(main().countEvents, 3);
    // Separate from mailEnabled in the settings, which the failure sets to 0.
    EXPECT_TRUE(main().sendMailEnabled);
    EXPECT_EQ(allAlarms(), QByteArray("alarm\r\n"));
}

// The relay box and the windows write their own status texts within a second: the failure stays
// over them until the operator clicks it away, and then the latest of them shows.
TEST_F(AlarmMailSenderTest, AFailureStaysInTheStatusBarUntilTheOperatorDismissesIt)
{
    harness.mailer.succeeds = false;
    harness.mailer.failure = QStringLiteral("(7) Could not connect to server");
    main().setStatusText(QStringLiteral("Multiple alert within 10 sec."));
    ASSERT_TRUE(main().sendMail(0));
    const QString failed = QStringLiteral("Alarm e-mail failed, e-mail switched off: (7) Could not connect to server");
    main().show();
    auto* const panel = main().findChild<QLabel*>(QStringLiteral("panel1"));
    ASSERT_NE(panel, nullptr);
    for (const char* later : {"AlertBox ON", "", "AlertBox OFF"})
        main().setStatusText(QString::fromLatin1(later));
    EXPECT_EQ(main().statusBarInfo().panel1(), failed);
    EXPECT_TRUE(main().statusBarInfo().holdsNotice());
    // Only the left button dismisses the notice. Of the texts held back meanwhile the last one,
    // "AlertBox OFF", then appears, and later texts show at once again.
    QTest::mouseClick(panel, Qt::RightButton);
    EXPECT_EQ(main().statusBarInfo().panel1(), failed);
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_FALSE(main().statusBarInfo().holdsNotice());
    EXPECT_EQ(main().statusBarInfo().panel1(), QStringLiteral("AlertBox OFF"));
    main().setStatusText(QStringLiteral("AlertBox ON"));
    EXPECT_EQ(main().statusBarInfo().panel1(), QStringLiteral("AlertBox ON"));
}

TEST_F(AlarmMailSenderTest, ASentMailsPicturesAreRemovedAndNothingElse)
{
    // A file is removed only if it was in the sent mail and lies below the snapshot folder, at
    // whatever depth. The outside picture was sent but lies elsewhere, the later one came during
    // the send, and the bitmap was never attached. The all-alarms file was attached too, but is
    // only emptied.
    settings().mailFlags |= kAttached;
    settings().snapshotPath.folder = harness.baseFolder() + QStringLiteral("Pictures/");
    const QString device = settings().snapshotPath.folder + QStringLiteral("_/Bridge (SN1) 07-03-2014 09.00.00/");
    ASSERT_TRUE(QDir().mkpath(device));
    const QString outside = harness.baseFolder() + QStringLiteral("kept.jpg");
    const QString sent1 = device + QStringLiteral("Image 07-03-2014 09.04.58.jpg");
    const QString sent2 = device + QStringLiteral("Image 07-03-2014 09.04.59.jpg");
    const QString later = device + QStringLiteral("Image 07-03-2014 09.05.00.jpg");
    const QString bitmap = device + QStringLiteral("SN1lastImage.bmp");
    for (const QString& path : {outside, sent1, sent2, later, bitmap}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    writeAllAlarms("alarm\r\n");
    message().attachments = sent1 + u';' + outside + u';' + sent2;
    harness.mailer.duringSend = [&] { message().attachments += u';' + later; };
    ASSERT_TRUE(main().sendMail(0));
    ASSERT_EQ(mailsSent(), 1);
    EXPECT_EQ(harness.mailer.sent[0].attachments, sent1 + u';' + outside + u';' + sent2 + u';' + allAlarmsFile());
    EXPECT_FALSE(QFile::exists(sent1));
    EXPECT_FALSE(QFile::exists(sent2));
    for (const QString& path : {outside, later, bitmap, allAlarmsFile()})
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(message().attachments, later);
}

TEST_F(AlarmMailSenderTest, AFailedSendKeepsItsPicturesForTheNextMail)
{
    settings().snapshotPath.folder = harness.baseFolder() + QStringLiteral("Pictures/");
    ASSERT_TRUE(QDir().mkpath(settings().snapshotPath.folder));
    const QString picture = settings().snapshotPath.folder + QStringLiteral("Image 07-03-2014 09.04.58.jpg");
    {
        // The block closes the file before the mail is sent.
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    message().attachments = picture;
    harness.mailer.succeeds = false;
    ASSERT_TRUE(main().sendMail(0));
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_EQ(message().attachments, picture);
}

TEST_F(AlarmMailSenderTest, NothingGoesWithoutAnEventOrAWindow)
{
    struct Case {
        std::int32_t countEvents;
        std::int16_t index;
    };
    // The first two cases have a valid window but no positive count; the last two have events but
    // a window index below or beyond those in use. A refused call leaves the count as it was.
    for (const Case c : {Case{0, 0}, Case{-2, 0}, Case{3, -1}, Case{3, 12}}) {
        SCOPED_TRACE(testing::Message() << c.countEvents << " events, window " << c.index);
        main().countEvents = c.countEvents;
        EXPECT_FALSE(main().sendMail(c.index));
        EXPECT_EQ(mailsSent(), 0);
        EXPECT_TRUE(main().sendMailEnabled);
        EXPECT_EQ(main().countEvents, c.countEvents);
    }
}

TEST_F(AlarmMailSenderTest, WhileASendRunsAnotherIsRefused)
{
    // Starts as true so that the test also fails if the hook does not run.
    bool nested = true;
    harness.mailer.duringSend = [&] { nested = main().sendMail(0); };
    EXPECT_TRUE(main().sendMail(0));
    EXPECT_FALSE(nested);
    EXPECT_EQ(mailsSent(), 1);
}

}  // namespace
}  // namespace shelltest
