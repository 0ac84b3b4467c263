// The bridge's download of a memory partition on a wire whose every byte is the input's: the
// header region with its "SC" head, then the range blocks of the segments the header asks for,
// into a trace file of a scratch folder. The input's first byte is the partition asked for and
// the second the partitions the status record counts; the rest is the instrument's answers,
// one per write of the host (see BridgeNode). The file never holds more than the header and
// the sectors the partition's header says were kept.

#include "platform/time/ManualClock.h"
#include "shared/ByteOrder.h"
#include "tests/fuzz/support/BridgeNode.h"
#include "tests/fuzz/support/ScratchDir.h"
#include "tests/fuzz/support/ScriptedWire.h"
#include "usbbridge/download/BridgeDownload.h"
#include "usbbridge/download/NodeDownloadLink.h"
#include "usbbridge/host/PathSettings.h"
#include "usbbridge/link/InstrumentWords.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

namespace {

using zvfuzz::BridgeNode;

// Fields of the partition's header in the slot's header image.
constexpr std::size_t kBaseAt = 0x4194;
constexpr std::size_t kWrittenAt = 0x4200;
constexpr std::size_t kLengthAt = 0x422C;
constexpr std::uint64_t kHeaderSectors = 32;
constexpr std::uint64_t kSectorBytes = 512;
constexpr std::uint32_t kDownloadFlag = 0x01;

const platform::ManualClock& fixedClock()
{
    // 2014-03-07 09:05:00 UTC: every input writes the same file name.
    static const platform::ManualClock fixed{std::chrono::system_clock::time_point(std::chrono::seconds(1394183100))};
    return fixed;
}

const std::string& traceFolder()
{
    static const std::string folder = zvfuzz::ScratchDir::instance().path("downloads").toStdString();
    return folder;
}

std::uint64_t keptBytes(const bridge::SlotRecord& record)
{
    const std::uint8_t* image = record.headerImage.data();
    const std::uint64_t kept = std::min(shared::readW32(image + kWrittenAt), shared::readW32(image + kLengthAt));
    return (kHeaderSectors + shared::readW32(image + kBaseAt) + kept) * kSectorBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    zvfuzz::ScriptedWire::reset();
    BridgeNode& node = BridgeNode::fresh();
    node.lists.current().flags[BridgeNode::kSlot] |= kDownloadFlag;
    node.records[BridgeNode::kSlot].status.words[bridge::kPartitionsWord] = data[1];
    bridge::PathSettings paths;
    paths.setPathFile(traceFolder().c_str(), nullptr, nullptr);
    std::recursive_mutex downloadLock;
    const bridge::NodeDownloadLink link(node.nodes, node.probe);
    bridge::BridgeDownload download({link, node.lists, node.records, node.notifier, node.log, paths, downloadLock, node.timing},
                                    fixedClock());
    BridgeNode::answerWrites(std::span(data + 2, size - 2));
    download.startDownloadZV(BridgeNode::kSerial, data[0]);
    download.joinWorkers(BridgeNode::kSlot);
    const std::string& path = download.record(BridgeNode::kSlot).path;
    std::error_code error;
    if (!path.empty() && std::filesystem::file_size(path, error) > keptBytes(node.records[BridgeNode::kSlot]) && !error)
        std::abort();
    std::filesystem::remove_all(traceFolder(), error);
    return 0;
}
