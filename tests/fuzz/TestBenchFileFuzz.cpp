// A test recording linked as the bridge's slot 0 (linkFromFile): its header gives the slot's
// status, serial and the program's result tables; a test step designs its filters from the
// recording's rate; the slot's header data is read back, and the step table saved into the
// file once it is unlinked. The input is the file from its header region on.

#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/ScratchDir.h"
#include "usbbridge/bridge/Bridge.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using bridge::TestBench;
using ResultTable = std::array<float, TestBench::kResultsPerTable>;

struct Bench {
    Bench()
    {
        bridge::BridgeTiming timing;
        timing.testReopenPause = std::chrono::milliseconds(0);
        timing.testBufferPause = std::chrono::milliseconds(0);
        library.setTiming(timing);
        for (int c = 0; c < TestBench::kRecordedChannels; ++c) {
            auto& tables = results[static_cast<std::size_t>(c)];
            library.setHandleBufferVppDevStd(static_cast<std::int16_t>(c), tables[0].data(), tables[1].data(),
                                             tables[2].data());
        }
    }

    bridge::Bridge library;
    std::array<std::array<ResultTable, TestBench::kResultTables>, TestBench::kRecordedChannels> results{};
};

Bench& bench()
{
    zvfuzz::FuzzApplication::instance();
    static Bench made;
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bridge::Bridge& library = bench().library;
    const std::string path = zvfuzz::ScratchDir::instance().writeTrace("test.trc", {data, size}).toStdString();
    if (path.empty() || library.linkFromFile(path.c_str()) != 0)
        return 0;
    library.setTest(0, 1.0f, 10.0f, 64, 0.0f, 30, 0);
    // Room for the largest record it writes: 64 modules.
    std::array<std::uint8_t, 512> headerData{};
    library.readHeaderDataFromFile(0, headerData.data());
    library.linkFromFile("");
    library.saveSpectrum();
    zvfuzz::FuzzApplication::deliverPosted();
    return 0;
}
