// The engine's readers of an alarm file (".zvk"): the text export (exportZVKFile), the opener
// that repairs a declared events size, the export of the repaired file, and the append of the
// instrument's newer minute records. The input is the whole file.

#include "iozelvark/alarms/AlarmFileOpener.h"
#include "iozelvark/alarms/AlarmMinuteRecords.h"
#include "iozelvark/alarms/ZvkExport.h"
#include "tests/fuzz/support/ScratchDir.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Records with the file's last key and after it, of more and fewer channels than it has.
std::vector<iozelvark::AlarmMinuteRecords::Record> newerRecords(const iozelvark::OpenedAlarmFile& opened)
{
    const auto last = static_cast<std::uint32_t>(opened.lastKey);
    return {{last, 1, 2, 3}, {last + 1, 4}, {last + 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = zvfuzz::ScratchDir::instance().write("alarms.zvk", {data, size}).toStdString();
    if (path.empty())
        return 0;
    iozelvark::ZvkExport exporter;
    exporter.exportZVKFile(path);
    std::optional<iozelvark::OpenedAlarmFile> opened = iozelvark::AlarmFileOpener::openAlarmFile(path, true);
    if (!opened)
        return 0;
    const std::vector<iozelvark::AlarmMinuteRecords::Record> records = newerRecords(*opened);
    opened.reset();
    exporter.exportZVKFile(path);
    iozelvark::AlarmMinuteRecords::appendAlarmRecords(path, records);
    exporter.exportZVKFile(path);
    return 0;
}
