// The sender's checks, codes and mails over a faked transport, and the code mail over the real one.
#include "manager/alarms/mail/CurlGlobal.h"
#include "manager/alarms/mail/CurlSmtpMailer.h"
#include "manager/alarms/mail/ModuleSendMail.h"
#include "platform/time/ManualClock.h"
#include "tests/manager/alarms/mail/FakeSmtpMailer.h"
#include "tests/manager/alarms/mail/ReceivedMail.h"
#include "tests/manager/alarms/mail/ScriptedSmtpPeer.h"
#include "tests/manager/shell/fakes/services/RecordingBridge.h"
#include "tests/manager/shell/support/LocalClock.h"
#include "tests/support/TestApplication.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::chrono_literals;
using alarms::ModuleSendMail;

// Each test gets a fresh sender wired to a fake transport, a recording bridge and a hand-set
// clock. The sender reads the mail fields through a reference to shared_, so a test may change a
// field after SetUp and the next check or send sees it.
class ModuleSendMailTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        zvtest::TestApplication::instance();
        // Google Test runs this once per suite, and CheckMailFieldsTest inherits it, so the
        // function can run more than once in a process. The static local keeps it to one
        // CurlGlobal, which then lives until the process exits.
        static const alarms::CurlGlobal curl;
    }

    void SetUp() override
    {
        // These five fields are all acceptable together, so a test that spoils one knows that any
        // refusal comes from that one.
        shared_.server = QStringLiteral("mail.x.test");
        shared_.from = QStringLiteral("from@x.test");
        shared_.to = QStringLiteral("to@y.test");
        shared_.cc = QStringLiteral("cc@z.test");
        shared_.bcc = QStringLiteral("bcc@w.test");
        // Tests that set smtp_.ready to false call createMailer again, so that the sender takes up
        // the changed state.
        sender_.createMailer();
        sender_.setRefusedFieldsPainter([this](std::int32_t bits) { painted_.push_back(bits); });
    }

    // The sender's answers, waited for as the dialog hears them.
    struct Heard {
        // The flag tells a real answer from the initial values; -1 is a result that no test
        // expects, so a missing answer can't pass for a good one.
        bool heard = false;
        std::int32_t result = -1;
        QString text;
        QString code;
    };

    std::int32_t checkFields()
    {
        // The callback writes into this local by reference, so the wait has to stay inside the
        // function. qWaitFor processes events meanwhile, which lets an answer posted to the event
        // loop arrive.
        Heard answer;
        sender_.checkMailFields(context_, [&answer](std::int32_t bits) { answer = {true, bits, {}, {}}; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.heard; }, 20000));
        return answer.result;
    }

    Heard testMail(const QString& subjectTemplate)
    {
        Heard answer;
        sender_.sendTestMail(subjectTemplate, context_,
            [&answer](std::int32_t result, const QString& text) { answer = {true, result, text, {}}; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.heard; }, 20000));
        return answer;
    }

    Heard newCode(ModuleSendMail& sender, shell::MailMessage& message)
    {
        Heard answer;
        const QString code = sender.sendNewCode(
            message, context_, [&answer](bool sent, const QString& text) { answer = {true, sent ? 1 : 0, text, {}}; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.heard; }, 20000));
        // The code is the return value of sendNewCode, while the callback brings only success and
        // text. The callback assigns a whole Heard with an empty code, so the code must be stored
        // after the wait or it would be wiped.
        answer.code = code;
        return answer;
    }

    QObject context_;
    platform::ManualClock clock_;
    shelltest::RecordingBridge bridge_;
    mailtest::FakeSmtpMailer smtp_;
    shell::MailMessage shared_;
    // Declared after the transport, bridge, clock and message it refers to, so it is built after
    // them and destroyed before them. The lambda's explicit return type matters: without it the
    // lambda would return a copy, and later changes to shared_ would go unseen.
    ModuleSendMail sender_{{smtp_, bridge_, clock_, [this]() -> shell::MailMessage& { return shared_; }}};
    std::vector<std::int32_t> painted_;
};

struct FieldsCase {
    const char* name;
    const char* field;
    const char* text;
    // The expected refusal mask, where 0 means that every field was accepted.
    std::int32_t bits;
    qsizetype entries;  // of the Cc list, -1 when not looked at
};

class CheckMailFieldsTest : public ModuleSendMailTest, public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(CheckMailFieldsTest, RefusesExactlyItsField)
{
    const FieldsCase& row = GetParam();
    // Pointers let a row name the field it overwrites. A misspelt name makes at() throw, so the
    // row fails instead of silently testing the untouched fields.
    const std::map<std::string, QString*> fields{{"from", &shared_.from}, {"to", &shared_.to},
        {"server", &shared_.server}, {"cc", &shared_.cc}, {"bcc", &shared_.bcc}};
    *fields.at(row.field) = QString::fromUtf8(row.text);
    // Registered for every row, but it matters only to the one whose server has this name.
    smtp_.unresolvable.insert(QStringLiteral("gone.x.test"));

    EXPECT_EQ(checkFields(), row.bits);

    if (row.entries >= 0) {
        EXPECT_EQ(sender_.ccAddressList().size(), row.entries);
    }
    // The painter must hear a refusal exactly once, with the same mask as the answer, and must not
    // be called at all when nothing is refused.
    EXPECT_EQ(painted_, row.bits == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{row.bits});
}

INSTANTIATE_TEST_SUITE_P(Fields, CheckMailFieldsTest,
    ::testing::Values(FieldsCase{"CcBareSemicolon", "cc", "a@x.it;b@y.it", 0, 2},
        FieldsCase{"CcSemicolonBlank", "cc", "a@x.it; b@y.it", 0, 2},
        FieldsCase{"CcFinalSemicolon", "cc", "a@x.it;", ModuleSendMail::kCcRefused, 2},
        FieldsCase{"CcEmpty", "cc", "", 0, -1},
        FieldsCase{"BccEmpty", "bcc", "", 0, -1},
        FieldsCase{"BccBad", "bcc", "a@x.it; b@", ModuleSendMail::kBccRefused, -1},
        FieldsCase{"ToListWithBadEntry", "to", "a@x.it; bad", ModuleSendMail::kToRefused, -1},
        FieldsCase{"ToList", "to", "a@x.it; b@y.it", 0, -1},
        FieldsCase{"ToEmpty", "to", "", ModuleSendMail::kToRefused, -1},
        FieldsCase{"FromEmpty", "from", "", ModuleSendMail::kFromRefused, -1},
        FieldsCase{"FromWithBlank", "from", "a b@x.it", ModuleSendMail::kFromRefused, -1},
        FieldsCase{"ServerEmpty", "server", "", ModuleSendMail::kServerRefused, -1},
        FieldsCase{"ServerUnresolvable", "server", "gone.x.test", ModuleSendMail::kServerRefused, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MailAddressTest, AcceptsOnlyBareAddresses)
{
    // Two rows are valid and the others each show a form to refuse, such as a missing part, a
    // second @, list separators, quoting, a display form or a letter outside ASCII. The CR LF row
    // matters because a line break in an address would split an SMTP command or a header line.
    const std::vector<std::pair<const char*, bool>> table{{"a@x.it", true}, {"first.last+tag@mail-1.x.it", true},
        {"", false}, {"a", false}, {"@x.it", false}, {"a@", false}, {"a@@x.it", false}, {"a@b@x.it", false},
        {"a b@x.it", false}, {"<a@x.it>", false}, {"a@x.it,b@x.it", false}, {"a@x.it;", false}, {"a:b@x.it", false},
        {"a\\b@x.it", false}, {"\"a\"@x.it", false}, {"a@.x.it", false}, {"a@x.it.", false}, {"a@x_y.it", false},
        {"a@[127.0.0.1]", false}, {"\xc3\xa0@x.it", false}, {"a\r\n@x.it", false}};
    for (const auto& [address, valid] : table)
        EXPECT_EQ(alarms::isWellFormedAddress(QString::fromUtf8(address)), valid) << address;
}

TEST_F(ModuleSendMailTest, SplitKeepsTheListOfAnEmptyText)
{
    // The preset entry shows the difference: empty text returns false and leaves the list alone,
    // while ";" returns true and replaces it with the two empty strings on either side of the
    // separator.
    QStringList list{QStringLiteral("kept")};

    EXPECT_FALSE(ModuleSendMail::splitAddressList(QString(), list));
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(ModuleSendMail::splitAddressList(QStringLiteral(";"), list));
    EXPECT_EQ(list, (QStringList{QString(), QString()}));
}

TEST_F(ModuleSendMailTest, CodesAreUniformOverDigitsAndLetters)
{
    // 62000 draws over 62 characters average 1000 each, with a standard deviation of about 31. The
    // limits of 700 and 1300 lie more than nine deviations away, so a uniform source practically
    // never fails here.
    const QString code = ModuleSendMail::makeRandomCode(62000);

    ASSERT_EQ(code.size(), 62000);
    std::map<QChar, int> counts;
    for (const QChar c : code)
        ++counts[c];
    // With exactly 62 distinct characters, and each one matching the pattern below, every digit
    // and letter must have occurred.
    ASSERT_EQ(counts.size(), 62u);
    for (const auto& [c, count] : counts) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]$")).match(QString(c)).hasMatch());
        EXPECT_GE(count, 700) << QString(c).toStdString();
        EXPECT_LE(count, 1300) << QString(c).toStdString();
    }
    EXPECT_EQ(ModuleSendMail::makeRandomCode(0), QString());
}

TEST_F(ModuleSendMailTest, TwoCodesUnderAFrozenClockDiffer)
{
    // Eight characters out of 62 give about 2.2e14 codes, so two equal ones in a row would point
    // to a repeated seed rather than to chance.
    const QString first = ModuleSendMail::makeRandomCode(ModuleSendMail::kCodeLength);
    const QString second = ModuleSendMail::makeRandomCode(ModuleSendMail::kCodeLength);

    EXPECT_EQ(first.size(), 8);
    EXPECT_NE(first, second);
}

TEST_F(ModuleSendMailTest, CodeMailGoesToTheSenderOnlyOverTheTransport)
{
    const mailtest::ScriptedSmtpPeer peer(mailtest::ScriptedSmtpPeer::Script::Answer);
    alarms::CurlSmtpMailer smtp(clock_, {5s, 30s, 3s});
    // The fixture's sender is bound to the fake, so this test builds its own around the real
    // transport.
    ModuleSendMail sender({smtp, bridge_, clock_, [this]() -> shell::MailMessage& { return shared_; }});
    sender.createMailer();
    // The peer listens on a port picked by the system, so the address can be written only once the
    // peer exists.
    shared_.server = QStringLiteral("127.0.0.1:%1").arg(peer.port());
    shell::MailMessage message;

    const Heard heard = newCode(sender, message);
    ASSERT_EQ(heard.result, 1) << heard.text.toStdString();
    const QString& code = heard.code;

    const QString stars(28, u'*');
    const QString body = QStringLiteral("New code e-mail for Zelvark Manager:\r\n\r\n") + stars + QStringLiteral("\r\n")
        + code + QStringLiteral("\r\n") + stars
        + QStringLiteral("\r\n\r\n\r\nCopy and paste the code into field: \"(3) Insert new code\"");
    // shared_ also holds To, Cc and Bcc addresses; a single RCPT with the From address proves that
    // none of them gets the code.
    EXPECT_EQ(peer.commands().filter(QStringLiteral("RCPT")), QStringList{QStringLiteral("RCPT TO:<from@x.test>")});
    // The peer stores the data before it sends its final 250, so the mail is complete here once
    // success has been reported.
    const mailtest::ReceivedMail mail(peer.data());
    EXPECT_EQ(mail.headerValues(QStringLiteral("Subject")), QStringList{QStringLiteral("Code for Zelvark Manager")});
    EXPECT_EQ(mail.textBody(), body.toUtf8());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{8}$")).match(code).hasMatch());
}

TEST_F(ModuleSendMailTest, CodeIsSetWhenTheCodeMailFails)
{
    // The code must come back even though the transport fails, and the transport's own text must
    // reach the caller unchanged.
    smtp_.succeeds = false;
    shell::MailMessage message;

    const Heard heard = newCode(sender_, message);
    EXPECT_EQ(heard.result, 0);
    EXPECT_EQ(heard.code.size(), 8);
    EXPECT_EQ(heard.text, smtp_.failure);
}

TEST_F(ModuleSendMailTest, TestMailWithDefaultSubjectAndBridgeNumbers)
{
    // A fixed random value makes the numbers 3 and 112 in the expected subject repeatable; the
    // last check wants exactly two random calls.
    bridge_.randomValue = 0.125;
    clock_.setSystemNow(shelltest::localTime(QDate(2026, 12, 14), QTime(8, 30, 5)));
    // A template of blanks only counts as no template, so the default subject is used.
    EXPECT_EQ(testMail(QStringLiteral("  ")).result, 0);

    ASSERT_EQ(smtp_.sent.size(), 1u);
    const shell::MailMessage& sent = smtp_.sent.front();
    EXPECT_EQ(sent.subject, QStringLiteral("Alarm no. 3/112 from Site Test [Serial Number Test] at 08:30:05 14/12/2026"));
    EXPECT_EQ(sent.body, ModuleSendMail::kTestBody);
    EXPECT_EQ(sent.to, shared_.to);
    EXPECT_EQ(sent.cc, shared_.cc);
    EXPECT_EQ(sent.bcc, shared_.bcc);
    EXPECT_EQ(bridge_.namesOf({QStringLiteral("random")}).size(), 2);
}

TEST_F(ModuleSendMailTest, TestMailWithRefusedFieldsSendsNothing)
{
    shared_.from = QStringLiteral("nobody");
    // The final semicolon leaves an empty second entry, which refuses Bcc. Together with the bad
    // From, the result must carry both bits, not just the first one found.
    shared_.bcc = QStringLiteral("x@y.it;");

    const Heard heard = testMail(QString());
    EXPECT_EQ(heard.result, ModuleSendMail::kFromRefused | ModuleSendMail::kBccRefused);

    EXPECT_TRUE(smtp_.sent.empty());
    EXPECT_EQ(heard.text, QString());
}

TEST_F(ModuleSendMailTest, FailedTestMailKeepsReadinessAndReportsTheText)
{
    smtp_.succeeds = false;
    smtp_.ready = false;
    sender_.createMailer();

    const Heard heard = testMail(QStringLiteral("Test %_ALIAS_%"));
    // The mail is still handed to the transport although the mailer isn't ready, which is why the
    // failure text and the subject can be checked. sendMessage behaves differently in the next
    // test.
    EXPECT_EQ(heard.result, ModuleSendMail::kTestMailFailed);

    EXPECT_EQ(heard.text, smtp_.failure);
    // The placeholder is replaced by "Alias Test" and the text around it is kept.
    EXPECT_EQ(smtp_.sent.front().subject, QStringLiteral("Test Alias Test"));
    EXPECT_FALSE(sender_.mailerReady());
}

TEST_F(ModuleSendMailTest, AMessageWithoutAMailerFailsWithItsReason)
{
    smtp_.ready = false;
    sender_.createMailer();
    Heard heard;
    sender_.sendMessage(shared_, context_, [&heard](bool sent, const QString& text) { heard = {true, sent ? 1 : 0, text, {}}; });
    // No event loop runs between the call and this check, so the refusal has to be delivered
    // before sendMessage returns.
    ASSERT_TRUE(heard.heard);
    EXPECT_EQ(heard.result, 0);
    EXPECT_EQ(heard.text, QStringLiteral("The mail library did not start"));
    EXPECT_TRUE(smtp_.sent.empty());
}

}  // namespace
