#include "manager/testbench/link/IoErrors.h"
#include "tests/manager/testbench/link/GeneratorFixture.h"

#include <QTimer>

#include <string>
#include <vector>

namespace linktest {

namespace {

using namespace std::chrono_literals;

using Lines = std::vector<std::string>;

class LinkExchangeTest : public GeneratorFixture {};

TEST_P(LinkExchangeTest, WritesLinesAndReadsRepliesUpToTheirLineEnd)
{
    // The queued error is handed out once: the first syst:error? takes it, the second finds the
    // queue empty and gets +0.
    generator_.queueError(R"(-113,"Undefined header")");
    ASSERT_FALSE(io_.open(kResource, kLimit).failed());
    EXPECT_TRUE(io_.isOpen());
    EXPECT_EQ(ask("syst:error?"), "-113,\"Undefined header\"\r\n");
    EXPECT_EQ(ask("syst:error?"), "+0,\"No error\"\r\n");
    EXPECT_EQ(ask("*IDN?"), "Agilent Technologies,33120A,0,8.0-5.0-1.0\r\n");
    ASSERT_FALSE(io_.writeLine("FREQuency 0.1").failed());
    // The setting command has no reply whose arrival would prove it was received, so the fourth
    // line, after three queries, is waited for.
    ASSERT_TRUE(eventually([&] { return generator_.lines().size() == 4; }));
    // The line feed at the end of each line comes from the link; the callers pass the text without
    // it.
    EXPECT_EQ(generator_.lines(), (Lines{"syst:error?\n", "syst:error?\n", "*IDN?\n", "FREQuency 0.1\n"}));
}

// Two replies that arrive together are read one line at a time.
TEST_P(LinkExchangeTest, KeepsWhatFollowsALineForTheNextRead)
{
    ASSERT_FALSE(io_.open(kResource, kLimit).failed());
    // Both queries go out before a reply is read, so the second reply can already lie behind the
    // first in what the link receives.
    ASSERT_FALSE(io_.writeLine("*IDN?").failed());
    ASSERT_FALSE(io_.writeLine("syst:error?").failed());
    QByteArray first;
    QByteArray second;
    ASSERT_FALSE(io_.readLine(first, kLimit).failed());
    ASSERT_FALSE(io_.readLine(second, kLimit).failed());
    EXPECT_EQ(first.toStdString(), "Agilent Technologies,33120A,0,8.0-5.0-1.0\r\n");
    EXPECT_EQ(second.toStdString(), "+0,\"No error\"\r\n");
}

TEST_P(LinkExchangeTest, AQuietGeneratorTimesTheReadOutWithTheLibrarysWording)
{
    generator_.setSilent(true);
    ASSERT_FALSE(io_.open(kResource, kLimit).failed());
    ASSERT_FALSE(io_.writeLine("*IDN?").failed());
    // Filled beforehand, so that the empty reply below shows the failed read cleared it.
    QByteArray reply = "stale";
    const testbench::IoError error = io_.readLine(reply, 100ms);
    EXPECT_EQ(error.number, -1073807339);
    EXPECT_EQ(error.description, "VI_ERROR_TMO: A timeout occurred");
    EXPECT_TRUE(reply.isEmpty());
    // A timeout ends the read but not the session.
    EXPECT_TRUE(io_.isOpen());
}

// The caller's thread handles its posted events while the worker waits for the reply.
TEST_P(LinkExchangeTest, TheCallerKeepsHandlingEventsDuringAnExchange)
{
    // Long enough to keep the caller waiting, yet well inside the 2000 ms the read allows.
    generator_.setReplyDelay(300ms);
    ASSERT_FALSE(io_.open(kResource, kLimit).failed());
    bool handled = false;
    // A zero timer fires only when this thread processes events, and nothing but the exchange
    // below gives it the chance.
    QTimer::singleShot(0, [&handled] { handled = true; });
    EXPECT_EQ(ask("*IDN?"), "Agilent Technologies,33120A,0,8.0-5.0-1.0\r\n");
    EXPECT_TRUE(handled);
}

TEST_P(LinkExchangeTest, ClosingEndsTheLineAndReopeningServesAgain)
{
    ASSERT_FALSE(io_.open(kResource, kLimit).failed());
    // The generator must have noticed the opening first, or the close that follows might not be
    // counted.
    ASSERT_TRUE(eventually([&] { return generatorSeesOpen(); }));
    io_.close();
    EXPECT_FALSE(io_.isOpen());
    ASSERT_TRUE(eventually([&] { return generatorCloses() == 1; }));
    // After the close both directions are refused with the same number, without waiting for the
    // generator.
    EXPECT_EQ(io_.writeLine("*RST").number, testbench::ioerrors::kInvalidSession);
    QByteArray reply;
    EXPECT_EQ(io_.readLine(reply, kLimit).number, testbench::ioerrors::kInvalidSession);

    ASSERT_FALSE(io_.open(kResource, kLimit).failed());
    EXPECT_EQ(ask("syst:error?"), "+0,\"No error\"\r\n");
    // The *RST refused while closed never reached the generator, not even late, after the
    // reopening.
    EXPECT_EQ(generator_.lines(), Lines{"syst:error?\n"});
}

// A new opening replaces the line opened before. A pseudo-terminal's far end sees a close only
// while no side holds the line, which a close followed at once by an open can pass by: there the
// program's own descriptors show it.
TEST_P(LinkExchangeTest, OpeningAgainClosesTheLineBefore)
{
    ASSERT_FALSE(io_.open(kResource, kLimit).failed());
    ASSERT_TRUE(eventually([&] { return generatorSeesOpen(); }));
    ASSERT_FALSE(io_.open(kResource, kLimit).failed());
    // On the terminal one descriptor must remain, the new line's; two would mean the old one is
    // still held. Over TCP each connection ends by itself, so the close of the first is counted.
    if (GetParam() == Transport::Terminal)
        EXPECT_TRUE(eventually([&] { return terminalDescriptors() == 1; }));
    else
        EXPECT_TRUE(eventually([&] { return generatorCloses() == 1; }));
    EXPECT_EQ(ask("*IDN?"), "Agilent Technologies,33120A,0,8.0-5.0-1.0\r\n");
}

// Without a table of its own the link reads the process's, where the program's settings go.
TEST_P(LinkExchangeTest, ByDefaultThePortNumbersAreTheProcesssOwn)
{
    constexpr int kProcessPort = 41;
    auto& processPorts = platform::SerialPorts::process();
    // Port 41 of the process's table gets the path SetUp gave port 1 of the fixture's table, so
    // both numbers lead to the same generator.
    processPorts.setOverride(kProcessPort, ports_.pathOf(kPort));
    testbench::PortInstrumentIo io;
    ASSERT_FALSE(io.open("ASRL41::INSTR", kLimit).failed());
    ASSERT_FALSE(io.writeLine("*RST").failed());
    EXPECT_TRUE(eventually([&] { return generator_.lines() == Lines{"*RST\n"}; }));
    io.close();
    // The process's table outlives this test, so the entry is emptied again once the link is
    // closed.
    processPorts.setOverride(kProcessPort, {});
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkExchangeTest, ::testing::Values(Transport::Terminal, Transport::Tcp),
    transportName);

class SerialLineTest : public GeneratorFixture {};

TEST_P(SerialLineTest, TheSerialLineRunsAt9600Baud8N1)
{
    generator_.setSilent(true);
    ASSERT_FALSE(io_.open(kResource, kLimit).failed());
    ASSERT_FALSE(io_.writeLine("*RST").failed());
    // Without this wait nothing might have been received yet, and the loop below would check
    // nothing.
    ASSERT_TRUE(eventually([&] { return generator_.lines().size() == 1; }));
    const standin::PseudoTerminalPeer::LineSettings line{9600, 8, false, 1};
    for (const auto& received : generator_.terminal().received())
        EXPECT_EQ(received.line, line);
}

INSTANTIATE_TEST_SUITE_P(Terminal, SerialLineTest, ::testing::Values(Transport::Terminal), transportName);

}  // namespace

}  // namespace linktest
