// The SMTP transport against a scripted peer and a real server on loopback.
#include "manager/alarms/mail/CurlGlobal.h"
#include "manager/alarms/mail/CurlSmtpMailer.h"
#include "manager/alarms/mail/ModuleSendMail.h"
#include "platform/time/SystemClock.h"
#include "tests/manager/alarms/mail/ReceivedMail.h"
#include "tests/manager/alarms/mail/ScriptedSmtpPeer.h"
#include "tests/manager/alarms/mail/SmtpServerProcess.h"
#include "tests/manager/shell/fakes/services/RecordingBridge.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;
using mailtest::ReceivedMail;
using mailtest::ScriptedSmtpPeer;
using mailtest::SmtpServerProcess;

// Holds a sender over the real transport and turns its callbacks into plain results by running the
// event loop until they come. Tests that need special limits call makeSender() first; send() makes
// a default one otherwise.
class MailTransportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        zvtest::TestApplication::instance();
        // A static local, so that the object is made once even though the parameterised suite
        // below runs this function again, and stays until the program ends.
        static const alarms::CurlGlobal curl;
    }

    // The certificate test sets this variable; left in place, it could make the test certificate
    // trusted in the tests after it.
    void TearDown() override { qunsetenv(alarms::CurlSmtpMailer::kCaFileVariable); }

    // A sender over the real transport with these limits.
    void makeSender(std::chrono::milliseconds total = 30s)
    {
        // The sender holds a reference to *smtp_, so it must go before the transport is replaced.
        sender_.reset();
        // Only the middle limit varies; a silent server is given up when it runs out.
        smtp_ = std::make_unique<alarms::CurlSmtpMailer>(clock_, alarms::CurlSmtpMailer::Limits{5s, total, 3s});
        sender_ = std::make_unique<alarms::ModuleSendMail>(alarms::ModuleSendMail::Parts{
            *smtp_, bridge_, clock_, [this]() -> shell::MailMessage& { return shared_; }});
        // Without this step a send fails at once, as NotReadySendsNothing shows.
        sender_->createMailer();
    }

    static shell::MailMessage message(const QString& server)
    {
        shell::MailMessage m;
        m.server = server;
        m.from = QStringLiteral("from@x.test");
        m.to = QStringLiteral("a@x.test");
        m.subject = QStringLiteral("Alarm");
        m.body = QStringLiteral("Body");
        return m;
    }

    static QString peerServer(const ScriptedSmtpPeer& peer) { return QStringLiteral("127.0.0.1:%1").arg(peer.port()); }

    // Sends and waits for the answer, as the program's event loop would.
    bool send(const shell::MailMessage& m, QString& text)
    {
        if (!sender_)
            makeSender();
        return heard(*sender_, m, text);
    }

    bool heard(alarms::ModuleSendMail& sender, const shell::MailMessage& m, QString& text)
    {
        std::optional<bool> sent;
        sender.sendMessage(m, context_, [&](bool went, const QString& failure) {
            sent = went;
            text = failure;
        });
        // Runs the event loop while waiting. The 60 s are longer than the 30 s a sender gets by
        // default, so the transport's own time-out answers first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sent.has_value(); }, 60000));
        return sent.value_or(false);
    }

    QString checkServer(const QString& server)
    {
        // An empty string is a real answer, meaning that nothing was resolved, so the optional
        // marks whether one has come; "(none)" stands for no answer.
        std::optional<QString> address;
        smtp_->checkServer(server, context_, [&](const QString& resolved) { address = resolved; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return address.has_value(); }, 20000));
        return address.value_or(QStringLiteral("(none)"));
    }

    std::int32_t checkFields()
    {
        // The fields checked are those of shared_, which the sender reaches through the function
        // in its parts, so a test fills shared_ before calling this and makes the sender itself.
        std::optional<std::int32_t> bits;
        sender_->checkMailFields(context_, [&](std::int32_t refused) { bits = refused; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return bits.has_value(); }, 20000));
        return bits.value_or(-1);
    }

    QObject context_;

    // Members are destroyed in reverse order: the sender first, then the transport it refers to,
    // and after them the message, bridge and clock that they were built with. Keep this order of
    // declaration.
    platform::SystemClock clock_;
    shelltest::RecordingBridge bridge_;
    shell::MailMessage shared_;
    std::unique_ptr<alarms::CurlSmtpMailer> smtp_;
    std::unique_ptr<alarms::ModuleSendMail> sender_;
};

// Gives back the full path. The file is opened without text mode, so line ends and zeros reach the
// disk unchanged.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

TEST_F(MailTransportTest, EnvelopeHeadersBodyAndAttachments)
{
    const ScriptedSmtpPeer peer(ScriptedSmtpPeer::Script::Answer);
    const QTemporaryDir dir;
    // The length is given because the text holds a zero, at which a plain literal would be cut
    // off; 24 is the 23 bytes written here and the literal's closing zero.
    const QByteArray alarmBytes("line 1\r\nline 2 = \xff\x00 end", 24);
    // 3003 bytes with no line break, more than an SMTP line may hold, so they arrive intact only
    // if the transport encodes them in lines.
    const QByteArray pictureBytes = QByteArray(3000, '\x7f') + QByteArray("\x00\x01\x02", 3);
    const QString alm = writeFile(dir, QStringLiteral("x.alm"), alarmBytes);
    const QString jpg = writeFile(dir, QStringLiteral("y.jpg"), pictureBytes);
    shell::MailMessage m = message(peerServer(peer));
    m.to = QStringLiteral("a@x.test; b@y.test");
    m.cc = QStringLiteral("c@z.test");
    m.bcc = QStringLiteral("d@w.test");
    // Each part of the body is hard for mail: a line starting with a dot, which SMTP doubles, a
    // line over 100 characters, a character outside ASCII, and "=", which quoted-printable uses as
    // its escape.
    m.body = QStringLiteral("Alarms:\r\n.leading dot and a long line ") + QString(100, u'x') + QStringLiteral(" é=");
    m.attachments = alm + u';' + jpg;
    QString text;

    ASSERT_TRUE(send(m, text)) << text.toStdString();

    EXPECT_EQ(text, QString());
    const QStringList commands = peer.commands();
    // The envelope names each recipient on its own, in the order To, Cc, Bcc; the two addresses in
    // the To field become two commands.
    const QStringList envelope = commands.filter(QRegularExpression(QStringLiteral("^(MAIL|RCPT)")));
    EXPECT_EQ(envelope, (QStringList{QStringLiteral("MAIL FROM:<from@x.test>"), QStringLiteral("RCPT TO:<a@x.test>"),
                            QStringLiteral("RCPT TO:<b@y.test>"), QStringLiteral("RCPT TO:<c@z.test>"),
                            QStringLiteral("RCPT TO:<d@w.test>")}));
    const ReceivedMail mail(peer.data());
    EXPECT_EQ(mail.headerValues(QStringLiteral("From")), QStringList{QStringLiteral("from@x.test")});
    EXPECT_EQ(mail.headerValues(QStringLiteral("To")), QStringList{QStringLiteral("a@x.test, b@y.test")});
    EXPECT_EQ(mail.headerValues(QStringLiteral("Cc")), QStringList{QStringLiteral("c@z.test")});
    EXPECT_EQ(mail.headerValues(QStringLiteral("Subject")), QStringList{QStringLiteral("Alarm")});
    EXPECT_EQ(mail.headerValues(QStringLiteral("Date")).size(), 1);
    EXPECT_EQ(mail.headerValues(QStringLiteral("Message-ID")).size(), 1);
    // A blind recipient may be in the envelope only: neither a header nor anything else in the
    // data may show the address to the others.
    EXPECT_TRUE(mail.headerValues(QStringLiteral("Bcc")).isEmpty());
    EXPECT_FALSE(peer.data().contains("d@w.test"));
    EXPECT_EQ(mail.textBody(), m.body.toUtf8());
    const QList<ReceivedMail::Attachment> attachments = mail.attachments();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].name, QStringLiteral("x.alm"));
    EXPECT_EQ(attachments[0].bytes, alarmBytes);
    EXPECT_EQ(attachments[1].name, QStringLiteral("y.jpg"));
    EXPECT_EQ(attachments[1].bytes, pictureBytes);
}

struct FailureCase {
    const char* name;
    // Nothing: a port that refuses the connection.
    std::optional<ScriptedSmtpPeer::Script> script;
    // 0: any code but 0.
    int code;
    std::chrono::milliseconds total;
};

class MailFailureTest : public MailTransportTest, public ::testing::WithParamInterface<FailureCase> {};

// A port that was bound and let go refuses connections.
int refusingPort()
{
    const auto peer = std::make_unique<ScriptedSmtpPeer>(ScriptedSmtpPeer::Script::Drop);
    return peer->port();
}

TEST_P(MailFailureTest, FailsWithCodeAndDescription)
{
    const FailureCase& row = GetParam();
    const std::unique_ptr<ScriptedSmtpPeer> peer = row.script ? std::make_unique<ScriptedSmtpPeer>(*row.script) : nullptr;
    const int port = peer ? peer->port() : refusingPort();
    makeSender(row.total);
    QString text;

    EXPECT_FALSE(send(message(QStringLiteral("127.0.0.1:%1").arg(port)), text));

    // Rows with a known code check it exactly, 7 for a refused connection and 28 for a time-out;
    // the pattern below is what the others rest on.
    if (row.code != 0) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("(%1) ").arg(row.code))) << text.toStdString();
    }
    // A code without a leading zero, a space and some text: "(28) x" matches, "(0) x" and "(28) "
    // do not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\([1-9]\d*\) \S)")).match(text).hasMatch()) << text.toStdString();
    if (peer) {
        EXPECT_TRUE(peer->data().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, MailFailureTest,
    ::testing::Values(FailureCase{"Refused", std::nullopt, 7, 30s},
        FailureCase{"Silent", ScriptedSmtpPeer::Script::Silent, 28, 1500ms},
        FailureCase{"Greeting421", ScriptedSmtpPeer::Script::Greeting421, 0, 30s},
        FailureCase{"Dropped", ScriptedSmtpPeer::Script::Drop, 0, 30s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailTransportTest, RefusedRecipientDeliversNothing)
{
    if (!SmtpServerProcess::available())
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    SmtpServerProcess server(QStringLiteral("refuse-rcpt"));
    ASSERT_TRUE(server.start());
    QString text;

    EXPECT_FALSE(send(message(server.server()), text));

    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\([1-9]\d*\) )")).match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(server.mails().isEmpty());
}

TEST_F(MailTransportTest, NotReadySendsNothing)
{
    const ScriptedSmtpPeer peer(ScriptedSmtpPeer::Script::Answer);
    // Both are built by hand and createMailer() is left out, which the fixture's makeSender()
    // would have called.
    alarms::CurlSmtpMailer smtp(clock_, {5s, 30s, 3s});
    alarms::ModuleSendMail sender({smtp, bridge_, clock_, [this]() -> shell::MailMessage& { return shared_; }});
    QString text = QStringLiteral("left over");

    EXPECT_FALSE(heard(sender, message(peerServer(peer)), text));

    EXPECT_EQ(text, QStringLiteral("The mail library did not start"));
    EXPECT_EQ(peer.connections(), 0);
}

TEST_F(MailTransportTest, HeaderInjectionStaysInsideTheSubject)
{
    const ScriptedSmtpPeer peer(ScriptedSmtpPeer::Script::Answer);
    shell::MailMessage m = message(peerServer(peer));
    m.subject = QStringLiteral("Alarm from X\r\nBcc: e@v.test");
    QString text;

    ASSERT_TRUE(send(m, text)) << text.toStdString();

    const ReceivedMail mail(peer.data());
    // Carriage return and line feed are dropped and the rest is kept, so "X" and "Bcc:" run
    // together on one header line.
    EXPECT_EQ(mail.headerValues(QStringLiteral("Subject")), QStringList{QStringLiteral("Alarm from XBcc: e@v.test")});
    EXPECT_TRUE(mail.headerValues(QStringLiteral("Bcc")).isEmpty());
    EXPECT_TRUE(peer.commands().filter(QStringLiteral("e@v.test")).isEmpty());
}

TEST_F(MailTransportTest, NonAsciiSubjectIsEncoded)
{
    const ScriptedSmtpPeer peer(ScriptedSmtpPeer::Script::Answer);
    shell::MailMessage m = message(peerServer(peer));
    // The subject is 99 bytes in UTF-8: 19 for the first part and 40 times 2. In base64 that is
    // 132 characters, more than the 75 an encoded word may have, so it takes several words, which
    // decodedHeader() has to join.
    m.subject = QStringLiteral("Alarm from Zürich ") + QString(40, u'ä');
    QString text;

    ASSERT_TRUE(send(m, text)) << text.toStdString();

    const ReceivedMail mail(peer.data());
    EXPECT_TRUE(mail.headerValues(QStringLiteral("Subject")).first().startsWith(QStringLiteral("=?UTF-8?B?")));
    EXPECT_EQ(mail.decodedHeader(QStringLiteral("Subject")), m.subject);
    EXPECT_FALSE(peer.data().contains("Z\xc3\xbcrich"));
}

TEST_F(MailTransportTest, InjectedSenderIsRefusedBeforeAnyConnection)
{
    const ScriptedSmtpPeer peer(ScriptedSmtpPeer::Script::Answer);
    shell::MailMessage m = message(peerServer(peer));
    m.from = QStringLiteral("a@x.test>\r\nRCPT TO:<e@v.test");
    // checkFields() reads shared_ and send() takes the message itself, so both get the same sender
    // address.
    shared_ = m;
    makeSender();
    QString text;

    EXPECT_EQ(checkFields() & alarms::ModuleSendMail::kFromRefused, alarms::ModuleSendMail::kFromRefused);
    EXPECT_FALSE(send(m, text));

    // The reported address has lost its line break too, so it reads as one line.
    EXPECT_TRUE(text.startsWith(QStringLiteral("(43) Refused address: a@x.test>RCPT TO:<e@v.test"))) << text.toStdString();
    EXPECT_EQ(peer.connections(), 0);
}

TEST_F(MailTransportTest, StartTlsWithTheTrustedCertificateDelivers)
{
    if (!SmtpServerProcess::available())
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    SmtpServerProcess server(QStringLiteral("starttls"));
    ASSERT_TRUE(server.start());
    qputenv(alarms::CurlSmtpMailer::kCaFileVariable, server.certificateFile().toLocal8Bit());
    QString text;

    ASSERT_TRUE(send(message(server.server()), text)) << text.toStdString();

    ASSERT_TRUE(server.waitForMails(1));
    EXPECT_TRUE(server.mails().first().tls);
    EXPECT_EQ(server.mails().first().to, QStringList{QStringLiteral("a@x.test")});
}

TEST_F(MailTransportTest, StartTlsWithAnUntrustedCertificateStoresNothing)
{
    if (!SmtpServerProcess::available())
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    SmtpServerProcess server(QStringLiteral("starttls"));
    ASSERT_TRUE(server.start());
    QString text;

    // No certificate file is named here, so the server's own certificate cannot be verified and
    // the transfer must fail before the mail is handed over.
    EXPECT_FALSE(send(message(server.server()), text));

    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\([1-9]\d*\) )")).match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(server.mails().isEmpty());
}

TEST_F(MailTransportTest, PlainServerDelivers)
{
    if (!SmtpServerProcess::available())
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    SmtpServerProcess server(QStringLiteral("plain"));
    ASSERT_TRUE(server.start());
    QString text;

    ASSERT_TRUE(send(message(server.server()), text)) << text.toStdString();

    ASSERT_TRUE(server.waitForMails(1));
    // The transport takes a server that offers no TLS and sends in the clear.
    EXPECT_FALSE(server.mails().first().tls);
    EXPECT_EQ(server.mails().first().from, QStringLiteral("from@x.test"));
    EXPECT_EQ(ReceivedMail(server.mails().first().data).textBody(), QByteArray("Body"));
}

TEST_F(MailTransportTest, ServerCheckResolvesOrGivesNothing)
{
    makeSender();

    EXPECT_EQ(checkServer(QStringLiteral("127.0.0.1:2525")), QStringLiteral("127.0.0.1"));
    // The port goes, and so do the brackets that part an IPv6 address from it: "[::1]:25" gives
    // "::1".
    EXPECT_EQ(checkServer(QStringLiteral("[::1]:25")), QStringLiteral("::1"));
    // The top-level name "invalid" is reserved and resolves nowhere.
    EXPECT_EQ(checkServer(QStringLiteral("no-such-host.invalid")), QString());
    EXPECT_EQ(checkServer(QString()), QString());
}

// While a silent server keeps the send waiting, the caller goes on: clicks and keys reach their
// widgets at once, and the send ends by its time-out with its failure.
TEST_F(MailTransportTest, ASilentServerHoldsNoInput)
{
    const ScriptedSmtpPeer peer(ScriptedSmtpPeer::Script::Silent);
    makeSender(3s);
    QWidget window;
    QPushButton button(QStringLiteral("Other"), &window);
    QLineEdit box(&window);
    box.move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    std::optional<bool> sent;
    QString text;

    sender_->sendMessage(message(peerServer(peer)), context_, [&](bool went, const QString& failure) {
        sent = went;
        text = failure;
    });
    ASSERT_FALSE(sent.has_value());
    // Input is tried only once the peer has the connection, so the send is really waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.connections() == 1; }, 20000));
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClicks(&box, QStringLiteral("typed"));

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box.text(), QStringLiteral("typed"));
    // Still no answer, so the input was handled during the send and not after it.
    EXPECT_FALSE(sent.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.has_value(); }, 60000));
    EXPECT_FALSE(*sent);
    EXPECT_TRUE(text.startsWith(QStringLiteral("(28) "))) << text.toStdString();
}

// Going away ends a transfer under way at once, and its answer is not given.
TEST_F(MailTransportTest, TheTransportEndsItsTransfersWhenItGoes)
{
    const ScriptedSmtpPeer peer(ScriptedSmtpPeer::Script::Silent);
    // So long that a time-out cannot end the transfer before the transport is taken away.
    makeSender(600s);
    bool answered = false;
    sender_->sendMessage(message(peerServer(peer)), context_, [&](bool, const QString&) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.connections() == 1; }, 20000));

    sender_.reset();
    smtp_.reset();

    // Gives an answer already queued the chance to arrive, so that the check below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

}  // namespace
