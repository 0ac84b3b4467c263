// The language file as the message table loads it: "ZelvarkManager3.lang" in the language
// folder, read whole within its size bound and parsed into the table, every entry of which is
// then read. The input is the whole file.

#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/MessageTable.h"
#include "tests/fuzz/support/ScratchDir.h"

#include <QFileInfo>

#include <cstddef>
#include <cstdint>

namespace {

class SilentLog final : public shell::LogSink {
public:
    void addLogLine(const QString&) override {}
    void addDebugLine(const QString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SilentLog log;
    static shell::MessageTable table(shell::VersionInfo{}, log);
    const QString path = zvfuzz::ScratchDir::instance().write("ZelvarkManager3.lang", {data, size});
    if (path.isEmpty())
        return 0;
    table.setLanguageFolder(QFileInfo(path).absolutePath());
    table.loadLanguage(3);
    for (int index = -1; index <= shell::kMessageCount; ++index)
        table.message(index);
    return 0;
}
