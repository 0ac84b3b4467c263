/*
 * Links a recording through entry points looked up in a bridge session, prints what slot 0 holds,
 * and runs the test for the requested time while posted messages are printed as they come. A wrong
 * command line is turned away before any session is started, and the entry points are resolved as
 * one set that must be whole before the first call. The message observer is set before the file is
 * linked, so messages posted from then on are timed and printed. The test is started only after a
 * successful link and stopped before the file is let go.
 */
#include "tools/zvhost/TestBenchVerb.h"

#include "platform/sync/PumpUntil.h"
#include "tools/zvhost/ArgumentNumbers.h"
#include "tools/zvhost/BridgeSession.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace zvhost {

namespace {

// readHeaderDataFromFile: a 32-bit address, the 32-bit rate, then the channel count; room for
// the per-module tables that follow.
constexpr std::size_t kHeaderDataSize = 512;
// The rate fills bytes 4 to 7 and the 16-bit channel count bytes 8 and 9.
constexpr std::size_t kRateAt = 4;
constexpr std::size_t kChannelsAt = 8;
// getSerialNumber is given no length, so this must cover the longest text it writes.
constexpr std::size_t kBenchSerialSize = 16;
// The demo step's cut-off: inside the band of every instrument rate.
constexpr float kCutOff = 10;
constexpr std::int32_t kTestSlot = 0;

// decltype takes each pointer's type from the bridge's own declaration without needing its symbol
// at link time; the address comes from the session at run time.
struct TestExports {
    decltype(&::linkFromFile) linkFromFile;
    decltype(&::saveSpectrum) saveSpectrum;
    decltype(&::setTest) setTest;
    decltype(&::setStartTest) setStartTest;
    decltype(&::getSerialNumber) getSerialNumber;
    decltype(&::readHeaderDataFromFile) readHeaderDataFromFile;

    // Asked once by run before the first call, so the later calls need no null checks of their
    // own.
    bool complete() const
    {
        return linkFromFile && saveSpectrum && setTest && setStartTest && getSerialNumber && readHeaderDataFromFile;
    }
};

// The initialisers fill the fields in the order they are declared, so the two lists must stay in
// the same order; swapping two entries of the same type would still compile.
TestExports resolve(const BridgeSession& session)
{
    return {session.entry<decltype(&::linkFromFile)>("linkFromFile"),
            session.entry<decltype(&::saveSpectrum)>("saveSpectrum"),
            session.entry<decltype(&::setTest)>("setTest"),
            session.entry<decltype(&::setStartTest)>("setStartTest"),
            session.entry<decltype(&::getSerialNumber)>("getSerialNumber"),
            session.entry<decltype(&::readHeaderDataFromFile)>("readHeaderDataFromFile")};
}

// The bridge counts the test period in 32-bit seconds.
constexpr double kShortestPeriod = -2'147'483'648.0;
// Both limits are exact as doubles and fit an int32, so a period between them survives the cast in
// run.
constexpr double kBenchLongestPeriod = 2'147'483'647;

// strnlen ends at the first null or at size, so a field filled to its last byte needs no
// terminator. Trailing spaces go and leading ones stay; a blank field gives an empty string.
std::string trimmedBenchText(const char* text, std::size_t size)
{
    std::string value(text, strnlen(text, size));
    const auto last = value.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : value.substr(0, last + 1);
}

void printSlot0(const TestExports& bridge, std::ostream& out)
{
    // Both buffers start zeroed, so whatever the bridge leaves unwritten prints as empty text or
    // 0.
    std::array<char, kBenchSerialSize> serial{};
    bridge.getSerialNumber(kTestSlot, serial.data());
    std::array<std::uint8_t, kHeaderDataSize> header{};
    bridge.readHeaderDataFromFile(kTestSlot, header.data());
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    // memcpy reads the fields without asking any alignment of the byte buffer; the values are
    // taken in the host's byte order.
    std::memcpy(&rate, header.data() + kRateAt, sizeof rate);
    std::memcpy(&channels, header.data() + kChannelsAt, sizeof channels);
    out << "serial " << trimmedBenchText(serial.data(), serial.size()) << "\n";
    out << "channels " << channels << "\n";
    out << "rate " << rate << "\n";
}

}  // namespace

// The file must come first. A result of nothing with an empty error means the shape was wrong, and
// run then prints the usage alone.
std::optional<TestBenchVerb::Options> TestBenchVerb::parse(const VerbTable::Arguments& arguments, std::string& error)
{
    static constexpr ArgumentNumbers::Option<Options> kNumbers[] = {
        {"--period", &Options::period, kShortestPeriod, kBenchLongestPeriod},
        {"--seconds", &Options::seconds, 0, ArgumentNumbers::kLongestRun},
    };
    if (arguments.empty() || arguments.front().starts_with("--"))
        return std::nullopt;
    Options options;
    options.file = arguments.front();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--save") {
            options.save = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            return std::nullopt;
        // The increment steps onto the value and the loop's own steps past it: in "a.trc --period
        // 2 --save", i goes from 1 to 2 here and the loop resumes at 3.
        if (!ArgumentNumbers::take<Options>(kNumbers, name, arguments[++i], options, error))
            return std::nullopt;
    }
    return options;
}

int TestBenchVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<Options> options = parse(arguments, error);
    if (!options) {
        if (!error.empty())
            err << "zvhost testbench: " << error << "\n";
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    // Declared before the session, so it is destroyed after the session that was started with it.
    BridgeReceiver receiver(nullptr);
    const auto session = BridgeSession::start(receiver, err, BridgeSession::Instruments::Optional);
    if (!session)
        return 1;
    const TestExports bridge = resolve(*session);
    if (!bridge.complete()) {
        err << "zvhost: the bridge lacks a test-bench export\n";
        return 1;
    }

    // Taken before the link, so the printed times include what linking takes.
    const auto started = std::chrono::steady_clock::now();
    receiver.setMessageObserver([&](std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
        const std::chrono::duration<double> at = std::chrono::steady_clock::now() - started;
        char line[96];
        std::snprintf(line, sizeof line, "message 0x%03X %lld %lld at +%.3f", message, static_cast<long long>(wParam),
                      static_cast<long long>(lParam), at.count());
        // endl flushes, so each message shows as it arrives: message 0x401 with 1 and 2 after 1.5
        // s reads "message 0x401 1 2 at +1.500".
        out << line << std::endl;
    });
    const std::int32_t linked = bridge.linkFromFile(options->file.c_str());
    out << "result " << linked << "\n";
    if (linked != 0)
        return 1;
    printSlot0(bridge, out);

    bridge.setTest(0, 0.0f, kCutOff, 0, 0.0f, static_cast<std::int32_t>(options->period), 0, 0, 0);
    bridge.setStartTest(1);
    // Cut to whole milliseconds: 0.0125 s becomes 12 ms.
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(options->seconds));
    // The condition never holds, so the span alone ends the wait.
    platform::pumpUntil([] { return false; }, span);
    bridge.setStartTest(0);
    bridge.linkFromFile("");
    if (options->save)
        out << "saveSpectrum " << bridge.saveSpectrum() << "\n";
    return 0;
}

}  // namespace zvhost
