// The function generator's replies as the test bench reads them over its line (a loopback TCP
// port, read by the link's worker): the opening (error queue drained, identity checked, base
// state written), a test point programmed, then its error queue read until a read fails. The
// input is what the generator says: its lines ("\n" ends each) answer the queries one by one,
// and a last line without "\n" is left for the reader to wait on.

#include "manager/testbench/GeneratorLink.h"
#include "manager/testbench/TestPointTable.h"
#include "manager/testbench/link/PortInstrumentIo.h"
#include "platform/serial/SerialPorts.h"
#include "standin/serial/LoopbackTcpPeer.h"
#include "tests/fuzz/support/FuzzApplication.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int kPort = 1;
// Further error reads would only repeat the same reader.
constexpr int kMostErrorReads = 3;

// The generator's side: each query ("?" in its line) gets the next line of the script.
class ScriptedGenerator {
public:
    ScriptedGenerator() : peer_([this](unsigned char byte) { return answer(byte); })
    {
        if (!peer_.isReady())
            std::abort();
        peer_.mapToPort(ports_, kPort);
    }

    void setScript(const std::uint8_t* data, std::size_t size)
    {
        const std::lock_guard lock(lock_);
        replies_.clear();
        pending_.clear();
        std::string line;
        for (std::size_t i = 0; i < size; ++i) {
            line.push_back(static_cast<char>(data[i]));
            if (data[i] == '\n')
                replies_.push_back(std::exchange(line, {}));
        }
        if (!line.empty())
            replies_.push_back(line);
    }

    const platform::SerialPorts& ports() const { return ports_; }

private:
    standin::LoopbackTcpPeer::Reply answer(unsigned char byte)
    {
        const std::lock_guard lock(lock_);
        if (byte != '\n') {
            pending_.push_back(static_cast<char>(byte));
            return {};
        }
        const bool query = pending_.find('?') != std::string::npos;
        pending_.clear();
        if (!query || replies_.empty())
            return {};
        std::string reply = std::move(replies_.front());
        replies_.pop_front();
        return {std::move(reply), 0ms};
    }

    platform::SerialPorts ports_;
    std::mutex lock_;
    std::deque<std::string> replies_;
    std::string pending_;
    // Last: its thread asks the script from the start.
    standin::LoopbackTcpPeer peer_;
};

ScriptedGenerator& generator()
{
    zvfuzz::FuzzApplication::instance();
    static ScriptedGenerator made;
    return made;
}

// A missing reply ends its read soon: nearly every input leaves one query unanswered.
testbench::GeneratorLink::Timing fastTiming()
{
    return {.openLimit = 2000ms, .readLimit = 25ms, .commandPause = 0ms};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedGenerator& scripted = generator();
    scripted.setScript(data, size);
    testbench::GeneratorLink link(
        [&scripted] { return std::make_unique<testbench::PortInstrumentIo>(scripted.ports()); }, fastTiming());
    if (!link.open(kPort, true).failed()) {
        const testbench::TestPoint point{.frequency = 10.0f, .caption = {}, .amplitude = 2.0f, .offset = 0.5f};
        link.program(point, true);
        QByteArray reply;
        for (int read = 0; read < kMostErrorReads; ++read) {
            if (link.readError(reply).failed())
                break;
        }
    }
    link.close();
    zvfuzz::FuzzApplication::deliverPosted();
    return 0;
}
