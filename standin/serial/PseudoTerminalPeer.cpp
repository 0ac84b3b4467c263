#include "standin/serial/PseudoTerminalPeer.h"

#include "platform/serial/SerialPorts.h"
#include "standin/serial/SleepUnlessStopped.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace standin {

namespace {

// How long the peer sleeps in a poll before looking at its stop request and at the hang-up
// state again: a closed slave side keeps the master hung up, so poll returns at once.
constexpr std::chrono::milliseconds kPollSlice{5};

int baudOf(speed_t speed)
{
    struct Rate {
        speed_t code;
        int baud;
    };
    static constexpr std::array<Rate, 10> kRates{{{B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600},
        {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}}};
    for (const Rate& rate : kRates) {
        if (rate.code == speed)
            return rate.baud;
    }
    return 0;
}

int dataBitsOf(tcflag_t flags)
{
    switch (flags & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

}  // namespace

PseudoTerminalPeer::PseudoTerminalPeer(Responder responder)
    : master_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)), responder_(std::move(responder))
{
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        return;
    // The line is raw before anybody opens it: no echo, no line editing, no translation.
    termios raw{};
    if (tcgetattr(master_, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
    }
    if (const char* name = ptsname(master_))
        slavePath_ = name;
    // A slave side never opened does not show as hung up: one opening and closing here makes
    // the program's first opening the first the peer sees.
    if (const int slave = open(slavePath_.c_str(), O_RDWR | O_NOCTTY); slave >= 0)
        close(slave);
    thread_ = std::jthread([this](const std::stop_token& stop) { serve(stop); });
}

PseudoTerminalPeer::~PseudoTerminalPeer()
{
    unplug();
}

void PseudoTerminalPeer::unplug()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    if (master_ >= 0)
        close(std::exchange(master_, -1));
}

void PseudoTerminalPeer::mapToPort(platform::SerialPorts& ports, int port) const
{
    ports.setOverride(port, slavePath_);
}

std::vector<PseudoTerminalPeer::Received> PseudoTerminalPeer::received() const
{
    const std::lock_guard guard(lock_);
    return received_;
}

std::string PseudoTerminalPeer::receivedText() const
{
    const std::lock_guard guard(lock_);
    std::string text;
    for (const Received& entry : received_)
        text.push_back(static_cast<char>(entry.byte));
    return text;
}

void PseudoTerminalPeer::clearReceived()
{
    const std::lock_guard guard(lock_);
    received_.clear();
}

// No event within a slice means the slave side is open and quiet; a hang-up means it is closed.
void PseudoTerminalPeer::serve(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        pollfd ready{master_, POLLIN, 0};
        const int events = poll(&ready, 1, static_cast<int>(kPollSlice.count()));
        if (events < 0)
            continue;
        if (events == 0) {
            connections_.noteOpen();
            continue;
        }
        if ((ready.revents & POLLIN) != 0) {
            readAvailable(stop);
            continue;
        }
        connections_.noteClosed();
        std::this_thread::sleep_for(kPollSlice);
    }
}

// What the slave side wrote before it closed is still read before the hang-up shows.
void PseudoTerminalPeer::readAvailable(const std::stop_token& stop)
{
    std::array<unsigned char, 256> buffer{};
    const ssize_t count = read(master_, buffer.data(), buffer.size());
    if (count <= 0) {
        connections_.noteClosed();
        std::this_thread::sleep_for(kPollSlice);
        return;
    }
    connections_.noteOpen();
    const LineSettings line = lineSettings();
    const Clock::time_point at = Clock::now();
    {
        const std::lock_guard guard(lock_);
        for (ssize_t i = 0; i < count; ++i)
            received_.push_back({at, buffer[static_cast<std::size_t>(i)], line});
    }
    for (ssize_t i = 0; i < count; ++i)
        answer(buffer[static_cast<std::size_t>(i)], stop);
}

void PseudoTerminalPeer::answer(unsigned char byte, const std::stop_token& stop)
{
    if (!responder_)
        return;
    const Reply reply = responder_(byte);
    if (reply.bytes.empty())
        return;
    sleepUnlessStopped(reply.delay, stop);
    // A reply to a side that has closed meanwhile is lost, as on a real line.
    [[maybe_unused]] const ssize_t written = write(master_, reply.bytes.data(), reply.bytes.size());
}

// The master reads the slave side's settings: those the program set on its port.
PseudoTerminalPeer::LineSettings PseudoTerminalPeer::lineSettings() const
{
    termios settings{};
    if (tcgetattr(master_, &settings) != 0)
        return {};
    return {baudOf(cfgetospeed(&settings)), dataBitsOf(settings.c_cflag), (settings.c_cflag & PARENB) != 0,
        (settings.c_cflag & CSTOPB) != 0 ? 2 : 1};
}

}  // namespace standin
