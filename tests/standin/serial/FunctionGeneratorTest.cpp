/*
 * Checks the simulated generator at three levels: header matching alone, answers asked for by
 * direct call, and whole lines sent over its pseudo-terminal and its loopback TCP port.
 * ProgramSide plays the client on either line, and the generator object is then asked which lines
 * it logged and which connections came and went. The generator serves its lines outside the test's
 * own flow, so a test first reads a reply or polls with eventually before it looks at such a
 * record.
 */
#include "platform/serial/SerialPorts.h"
#include "standin/serial/FunctionGenerator.h"
#include "standin/serial/ScpiHeader.h"
#include "tests/standin/serial/PeerPatience.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using peertest::eventually;
using peertest::kPatience;

using Lines = std::vector<std::string>;

// The program's side of the generator's line: its pseudo-terminal in raw mode, or a TCP
// connection to its loopback port.
class ProgramSide {
public:
    static ProgramSide terminal(const std::string& path)
    {
        // O_NOCTTY keeps the line from becoming the test process's controlling terminal.
        ProgramSide side(open(path.c_str(), O_RDWR | O_NOCTTY));
        termios line{};
        if (side.fd_ >= 0 && tcgetattr(side.fd_, &line) == 0) {
            // With a terminal's usual settings the replies would be echoed back to the generator
            // as input, and the "\r" of "\r\n" would reach readLine as a newline.
            cfmakeraw(&line);
            tcsetattr(side.fd_, TCSANOW, &line);
        }
        return side;
    }

    static ProgramSide tcp(std::uint16_t port)
    {
        ProgramSide side(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        // A refused connection leaves fd_ at -1, which is how isOpen() tells the test about it.
        if (connect(side.fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            side.closeSide();
        return side;
    }

    // The moved-from side is left at -1, so its destructor closes nothing and the descriptor keeps
    // a single owner.
    ProgramSide(ProgramSide&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ProgramSide& operator=(ProgramSide&&) = delete;
    ~ProgramSide() { closeSide(); }

    bool isOpen() const { return fd_ >= 0; }
    // A short write counts as a failure too. The assertion returns from send only; the calling
    // test goes on.
    void send(const std::string& text) const { ASSERT_EQ(write(fd_, text.data(), text.size()), ssize_t(text.size())); }
    void closeSide()
    {
        if (fd_ >= 0)
            close(fd_);
        // Forgetting the number lets the destructor follow a close by hand without closing a
        // descriptor that has since been given to someone else.
        fd_ = -1;
    }
    // Whatever arrives up to and including the next "\n", or until the patience ran out.
    std::string readLine() const
    {
        std::string text;
        // One deadline covers the whole line, not each byte; a line cut short by it is returned as
        // far as it came.
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while ((text.empty() || text.back() != '\n') && std::chrono::steady_clock::now() < end) {
            pollfd ready{fd_, POLLIN, 0};
            char byte = 0;
            // Taking one byte at a time leaves anything after the newline queued for the next
            // call, and the 10 ms limit on the wait brings the loop back to its deadline.
            if (poll(&ready, 1, 10) == 1 && ::read(fd_, &byte, 1) == 1)
                text.push_back(byte);
        }
        return text;
    }

private:
    explicit ProgramSide(int fd) : fd_(fd) {}

    int fd_;
};

// The capitals of a pattern are its short form: "syst" and "system" both fit SYSTem, while "syste"
// lies between the two and is refused. A leading colon and a trailing blank do not matter, but the
// question mark and the number of nodes must agree.
TEST(ScpiHeaderTest, MatchesEveryNodeInItsShortOrLongFormInAnyCase)
{
    struct Case {
        const char* command;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"syst:error?", "SYSTem:ERRor?", true},
        {"SYSTEM:ERROR?", "SYSTem:ERRor?", true},
        {"Syst:Err?", "SYSTem:ERRor?", true},
        {":SYST:ERR? ", "SYSTem:ERRor?", true},
        {"syst:error", "SYSTem:ERRor?", false},
        {"syste:error?", "SYSTem:ERRor?", false},
        {"syst:error?:next", "SYSTem:ERRor?", false},
        {"syst", "SYSTem:ERRor?", false},
        {"*idn?", "*IDN?", true},
        {"*IDN", "*IDN?", false},
        {"", "*IDN?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(standin::matchesScpiHeader(c.command, c.pattern), c.matches);
    }
}

// Errors leave the queue oldest first, one for each query, whichever spelling asks. The empty
// queue goes on answering +0 instead of repeating the last error.
TEST(FunctionGeneratorTest, TheErrorQueryAnswersTheQueuedErrorsThenNoError)
{
    standin::FunctionGenerator generator;
    generator.queueError(R"(-113,"Undefined header")");
    generator.queueError(R"(-222,"Data out of range")");
    EXPECT_EQ(generator.answer("syst:error?"), R"(-113,"Undefined header")");
    EXPECT_EQ(generator.answer("SYSTem:ERRor?"), R"(-222,"Data out of range")");
    EXPECT_EQ(generator.answer("syst:error?"), R"(+0,"No error")");
    EXPECT_EQ(generator.answer("syst:error?"), R"(+0,"No error")");
}

TEST(FunctionGeneratorTest, ScriptsChangeTheAnswers)
{
    struct Case {
        const char* name;
        std::function<void(standin::FunctionGenerator&)> script;
        const char* command;
        std::string reply;
    };
    const Case cases[] = {
        {"the maker's identity", [](standin::FunctionGenerator&) {}, "*IDN?",
            "Agilent Technologies,33120A,0,8.0-5.0-1.0"},
        {"another identity", [](standin::FunctionGenerator& g) { g.setIdentity("ACME,FG-1,0,1.0"); }, "*IDN?",
            "ACME,FG-1,0,1.0"},
        {"silent", [](standin::FunctionGenerator& g) { g.setSilent(true); }, "*IDN?", ""},
        {"stuck queue", [](standin::FunctionGenerator& g) { g.setErrorQueueStuck(true); }, "syst:error?",
            R"(-113,"Undefined header")"},
        {"a setting", [](standin::FunctionGenerator&) {}, "FREQuency 0.1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::FunctionGenerator generator;
        c.script(generator);
        EXPECT_EQ(generator.answer(c.command), c.reply);
        // Asking again shows that the answer is not used up: the stuck queue repeats its error,
        // where a queued one would have given way to +0.
        EXPECT_EQ(generator.answer(c.command), c.reply);
    }
}

TEST(FunctionGeneratorTest, AnswersOnBothSidesInCrLfAndLogsEveryLine)
{
    standin::FunctionGenerator generator;
    ASSERT_TRUE(generator.terminal().isReady());
    ASSERT_TRUE(generator.tcp().isReady());
    const ProgramSide terminal = ProgramSide::terminal(generator.terminal().slavePath());
    const ProgramSide tcp = ProgramSide::tcp(generator.tcp().port());
    ASSERT_TRUE(terminal.isOpen());
    ASSERT_TRUE(tcp.isOpen());
    // Two commands in one write must be taken apart again. *RST has no reply, so the first line to
    // come back is the identity.
    terminal.send("*RST\n*IDN?\n");
    EXPECT_EQ(terminal.readLine(), "Agilent Technologies,33120A,0,8.0-5.0-1.0\r\n");
    // A line written in pieces is one line.
    tcp.send("syst:");
    tcp.send("error?\n");
    EXPECT_EQ(tcp.readLine(), "+0,\"No error\"\r\n");
    // Both sides log into one list, newlines included, while receivedText() holds the TCP side
    // alone. The order is certain because the terminal's reply was read before anything was sent
    // over TCP.
    EXPECT_EQ(generator.lines(), (Lines{"*RST\n", "*IDN?\n", "syst:error?\n"}));
    EXPECT_EQ(generator.tcp().receivedText(), "syst:error?\n");
}

// The next answer shows that nothing came before it.
TEST(FunctionGeneratorTest, ASilentGeneratorLogsWithoutAnswering)
{
    standin::FunctionGenerator generator;
    generator.setSilent(true);
    const ProgramSide tcp = ProgramSide::tcp(generator.tcp().port());
    tcp.send("*IDN?\n");
    // Lifting the silence before the query has been logged could let it be answered after all.
    ASSERT_TRUE(eventually([&] { return generator.lines().size() == 1; }));
    generator.setSilent(false);
    tcp.send("syst:error?\n");
    EXPECT_EQ(tcp.readLine(), "+0,\"No error\"\r\n");
}

TEST(FunctionGeneratorTest, TheTcpSideSeesTheCloseAndServesTheNextConnection)
{
    standin::FunctionGenerator generator;
    {
        ProgramSide first = ProgramSide::tcp(generator.tcp().port());
        first.send("*IDN?\n");
        EXPECT_EQ(first.readLine(), "Agilent Technologies,33120A,0,8.0-5.0-1.0\r\n");
        first.closeSide();
    }
    // The generator notices the close in its own time, so the count is polled before the state is
    // checked.
    ASSERT_TRUE(eventually([&] { return generator.tcp().closes() == 1; }));
    EXPECT_FALSE(generator.tcp().isOpen());
    const ProgramSide second = ProgramSide::tcp(generator.tcp().port());
    second.send("syst:error?\n");
    EXPECT_EQ(second.readLine(), "+0,\"No error\"\r\n");
    // The reply just read proves that the second connection was accepted, so the count is settled
    // without polling.
    EXPECT_EQ(generator.tcp().opens(), 2);
}

TEST(FunctionGeneratorTest, APortNumberLeadsToEitherSide)
{
    const standin::FunctionGenerator generator;
    platform::SerialPorts ports;
    generator.terminal().mapToPort(ports, 3);
    generator.tcp().mapToPort(ports, 4);
    EXPECT_EQ(ports.pathOf(3), generator.terminal().slavePath());
    // The TCP side is registered as a "tcp:" address instead of a device path, so the path alone
    // tells the two kinds of line apart.
    EXPECT_EQ(ports.pathOf(4), "tcp:127.0.0.1:" + std::to_string(generator.tcp().port()));
}

}  // namespace
