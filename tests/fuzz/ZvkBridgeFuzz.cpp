// The bridge's readers of an alarm file (".zvk"): the text export (exportZVK2TXT), the check
// that repairs a declared events size, the export of the repaired file, and the range reader
// into a slot's off-line buffer. The input is the whole file.

#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/ScratchDir.h"
#include "usbbridge/bridge/Bridge.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

bridge::Bridge& library()
{
    zvfuzz::FuzzApplication::instance();
    static bridge::Bridge bridge;
    return bridge;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bridge::Bridge& bridge = library();
    const std::string path = zvfuzz::ScratchDir::instance().write("alarms.zvk", {data, size}).toStdString();
    if (path.empty())
        return 0;
    bridge.exportZVK2TXT(path.c_str());
    bridge.alarmFileCheck().verifyFormatFile(path, true);
    bridge.exportZVK2TXT(path.c_str());

    // One word more than the reader may fill, to see it keep to its bound.
    std::vector<std::int16_t> offLine(bridge::AlarmReaders::kOffLineWords + 1);
    bridge.setHandleBufferAlarmsOffLineZV(0, offLine.data());
    bridge.setFileNameZVK(path.c_str());
    constexpr std::int32_t kLowest = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int16_t>::max();
    bridge.getAlarmFileZV(0, kLowest, kHighest);
    bridge.getAlarmFileZV(0, 1, 2);
    bridge.setHandleBufferAlarmsOffLineZV(0, nullptr);
    zvfuzz::FuzzApplication::deliverPosted();
    return 0;
}
