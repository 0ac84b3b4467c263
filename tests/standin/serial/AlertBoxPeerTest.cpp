/*
 * Talks to a simulated alert box through a pseudo-terminal, as a program would through a serial
 * port. The test writes one-character commands on the slave side, and the box logs them and
 * answers from the other end, with its normal replies or scripted ones. The two ends do not run in
 * step, so tests wait with a deadline for bytes or log entries before they go on. The box is
 * created before the side that opens its path, and so outlives it.
 */
#include "platform/serial/SerialPorts.h"
#include "standin/serial/AlertBox.h"
#include "tests/standin/serial/PeerPatience.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using peertest::eventually;
using peertest::kPatience;

// The program's side of the line, opened as a serial port at 115200 8N1.
class SlaveSide {
public:
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process. A
    // failed open leaves fd_ negative, which isOpen() reports.
    explicit SlaveSide(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY))
    {
        termios line{};
        if (fd_ < 0 || tcgetattr(fd_, &line) != 0)
            return;
        // Raw mode turns off echo, line buffering and character translation. Without it a command
        // such as "1", which has no line end, would be held back. It also sets eight data bits and
        // no parity.
        cfmakeraw(&line);
        cfsetspeed(&line, B115200);
        tcsetattr(fd_, TCSANOW, &line);
    }
    ~SlaveSide() { closeSide(); }
    // The object owns the descriptor, and a copy would close it a second time.
    SlaveSide(const SlaveSide&) = delete;
    SlaveSide& operator=(const SlaveSide&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void send(const std::string& text) const { ASSERT_EQ(write(fd_, text.data(), text.size()), ssize_t(text.size())); }
    void closeSide()
    {
        if (fd_ >= 0)
            close(fd_);
        // Marks the side as closed, so that the destructor does nothing after an explicit close.
        fd_ = -1;
    }
    // Whatever arrives until count bytes came or the patience ran out.
    std::string read(std::size_t count) const
    {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (text.size() < count && std::chrono::steady_clock::now() < end) {
            // Waits at most 10 ms at a time so that the deadline is looked at again. Bytes are
            // taken singly, so anything beyond count stays for the next call.
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 10) != 1)
                continue;
            char byte = 0;
            if (::read(fd_, &byte, 1) == 1)
                text.push_back(byte);
        }
        return text;
    }

private:
    int fd_;
};

TEST(AlertBoxPeerTest, AnswersEachCommandAsTheBoard)
{
    standin::AlertBox box;
    ASSERT_TRUE(box.peer().isReady());
    const SlaveSide side(box.peer().slavePath());
    ASSERT_TRUE(side.isOpen());
    struct Case {
        std::string command;
        std::string reply;
    };
    const Case cases[] = {{"1", "1"}, {"0", "0"}, {"d", "AlertBox USB Interface"}, {"v", "ver. 1.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        side.send(c.command);
        // Reads just as many bytes as the reply should have, so the next case starts with its own
        // answer.
        EXPECT_EQ(side.read(c.reply.size()), c.reply);
    }
    // The log holds the commands in order, not the box's replies.
    EXPECT_EQ(box.peer().receivedText(), "10dv");
}

TEST(AlertBoxPeerTest, ScriptsReplaceTheBoardsAnswers)
{
    struct Case {
        std::string name;
        std::function<void(standin::AlertBox&)> script;
        std::string command;
        std::string reply;
    };
    // A script replaces the answer whatever the command: "1" gets "2" in the first case. The late
    // answer must still arrive within the patience of read().
    const Case cases[] = {
        {"red button", [](standin::AlertBox& box) { box.setReply('2'); }, "1", "2"},
        {"garbage", [](standin::AlertBox& box) { box.setReply('x'); }, "0", "x"},
        {"short name", [](standin::AlertBox& box) { box.setShortIdentity(); }, "d", "AlertBox"},
        {"late", [](standin::AlertBox& box) { box.setDelay(30ms); }, "v", "ver. 1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new box for each case keeps one script from reaching the next, and the script is in
        // place before the first command is sent.
        standin::AlertBox box;
        c.script(box);
        const SlaveSide side(box.peer().slavePath());
        side.send(c.command);
        EXPECT_EQ(side.read(c.reply.size()), c.reply);
    }
}

// The next answer shows that nothing came before it.
TEST(AlertBoxPeerTest, ASilentBoxLogsWithoutAnswering)
{
    standin::AlertBox box;
    box.setSilent();
    const SlaveSide side(box.peer().slavePath());
    side.send("1");
    // Waits until the box has taken the "1". If normal answers were restored earlier, that command
    // might still be answered.
    ASSERT_TRUE(eventually([&] { return box.peer().receivedText() == "1"; }));
    box.answerAsTheBoard();
    side.send("0");
    // An answer to the first command would be read here as "1" and fail the check.
    EXPECT_EQ(side.read(1), "0");
}

TEST(AlertBoxPeerTest, LogsEveryByteWithItsTimeAndTheLineSettings)
{
    standin::AlertBox box;
    box.setSilent();
    const SlaveSide side(box.peer().slavePath());
    // Taken before the send, so the first byte cannot carry an earlier time.
    const auto before = std::chrono::steady_clock::now();
    side.send("d");
    // The second byte is sent only after the first is logged, which gives two separate entries in
    // a known order.
    ASSERT_TRUE(eventually([&] { return box.peer().received().size() == 1; }));
    side.send("v");
    ASSERT_TRUE(eventually([&] { return box.peer().received().size() == 2; }));
    const auto received = box.peer().received();
    EXPECT_GE(received[0].at, before);
    EXPECT_LE(received[0].at, received[1].at);
    // These are the settings SlaveSide made: 115200 baud, eight data bits, no parity, one stop
    // bit.
    const standin::PseudoTerminalPeer::LineSettings line{115200, 8, false, 1};
    EXPECT_EQ(received[1].line, line);
}

TEST(AlertBoxPeerTest, SeesTheCloseAndServesTheNextOpening)
{
    standin::AlertBox box;
    {
        SlaveSide first(box.peer().slavePath());
        first.send("1");
        EXPECT_EQ(first.read(1), "1");
        first.closeSide();
    }
    // The close is noticed some time after it happens, so the test waits for it before opening the
    // path again. Otherwise the two openings could overlap from the box's view.
    ASSERT_TRUE(eventually([&] { return box.peer().closes() == 1; }));
    EXPECT_FALSE(box.peer().isOpen());
    const SlaveSide second(box.peer().slavePath());
    second.send("0");
    EXPECT_EQ(second.read(1), "0");
    // The log runs on across openings: "1" from the first and "0" from the second.
    EXPECT_EQ(box.peer().receivedText(), "10");
}

TEST(AlertBoxPeerTest, APortNumberLeadsToTheSlaveSide)
{
    const standin::AlertBox box;
    platform::SerialPorts ports;
    // Enters the slave path under port 12, so that code which knows only port numbers finds the
    // box. The path is only looked up here, not opened.
    box.peer().mapToPort(ports, 12);
    EXPECT_EQ(ports.pathOf(12), box.peer().slavePath());
}

}  // namespace
