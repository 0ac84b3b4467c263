// The program's schedules folder as it loads it at start: the folder listed, each ".schedule"
// file read as a packed entry, the entries started by time registered with the bridge's
// scheduler and shown in the scheduler's grid, the others deleted or kept; then every loaded
// entry removed as the operator removes it. The input describes the folder, one item after
// another until it ends:
//   byte      name length n (low 5 bits); bit 7 makes the item a folder instead of a file
//   n bytes   the name, before ".schedule" ("/" and NUL become "_")
//   2 bytes   the file's length, little-endian (a folder has none)
//   ...       the file's bytes, as many as the input still has
// The bridge's clock stands still, so every input takes the same road each time.

#include "manager/fleet/grid/Grid.h"
#include "manager/scheduler/ModuleSchedule.h"
#include "manager/scheduler/ScheduleFolder.h"
#include "manager/scheduler/ScheduleGrid.h"
#include "manager/shell/messages/MessageTable.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/ScratchDir.h"
#include "tests/fuzz/support/WidgetApplication.h"
#include "tests/manager/shell/fakes/services/RecordingBridge.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"
#include "usbbridge/bridge/Bridge.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

using namespace std::chrono_literals;

// 5 March 2014, 09:07:03 UTC.
constexpr std::chrono::seconds kNow{1394010423};
// More items than the program loads, so that its limit is reached.
constexpr int kMostItems = 72;
constexpr std::uint8_t kFolderBit = 0x80;
constexpr std::uint8_t kNameLengthMask = 0x1F;

const platform::ManualClock& frozenClock()
{
    static const platform::ManualClock clock{std::chrono::system_clock::time_point(kNow)};
    return clock;
}

bridge::Bridge& library()
{
    static bridge::Bridge made;
    static const bool ready = [] {
        made.setClock(frozenClock());
        return true;
    }();
    static_cast<void>(ready);
    return made;
}

// The recording bridge with the bridge library's scheduler behind its schedule exports.
class SchedulingBridge final : public shelltest::RecordingBridge {
public:
    std::int16_t setSchedule(void* entry) override
    {
        return library().setSchedule(*static_cast<shared::ScheduleEntry*>(entry));
    }
    std::int16_t deleteSchedule(const void* entry) override
    {
        return library().deleteSchedule(*static_cast<const shared::ScheduleEntry*>(entry));
    }
    std::int32_t getStatusSchedule(std::int32_t index) override { return library().getStatusSchedule(index); }
};

// Reads the input's items one after another.
class Items {
public:
    explicit Items(std::span<const std::uint8_t> input) : input_(input) {}

    bool atEnd() const { return input_.empty(); }

    // Makes the next item in folder.
    void makeNext(const QDir& folder)
    {
        const std::uint8_t head = take(1).front();
        const std::span<const std::uint8_t> nameBytes = take(head & kNameLengthMask);
        QString name = QString::fromLatin1(reinterpret_cast<const char*>(nameBytes.data()), static_cast<qsizetype>(nameBytes.size()));
        name.replace(u'/', u'_').replace(QChar(u'\0'), u'_');
        const QString path = folder.filePath(name + QStringLiteral(".schedule"));
        if (head & kFolderBit) {
            QDir().mkpath(path);
            return;
        }
        const std::span<const std::uint8_t> length = take(2);
        const std::size_t size = length.size() < 2 ? 0 : length[0] | (std::size_t{length[1]} << 8);
        const std::span<const std::uint8_t> bytes = take(size);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

private:
    std::span<const std::uint8_t> take(std::size_t count)
    {
        const std::span<const std::uint8_t> taken = input_.first(std::min(count, input_.size()));
        input_ = input_.subspan(taken.size());
        return taken;
    }

    std::span<const std::uint8_t> input_;
};

QDir freshFolder()
{
    const QString path = zvfuzz::ScratchDir::instance().path(QStringLiteral("Schedules/"));
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return QDir(path);
}

// The store, its grid and its folder as the scheduler window has them.
struct Store {
    explicit Store(const QString& folderPath)
        : messages(shell::VersionInfo{}, log),
          timers(frozenClock(), 1ms),
          grid({gridWidget, table, messages, frozenClock(), log, timers, 2000ms, [] {}}),
          folder([folderPath] { return folderPath; }, log),
          module({bridge, log, folder, grid, table, frozenClock(), [](const QString&) {}})
    {
        messages.fillDefaultMessages(shell::VersionInfo{});
        gridWidget.resize(900, 400);
        grid.load(12050);
    }

    shelltest::RecordingLog log;
    shell::MessageTable messages;
    platform::TimerHost timers;
    SchedulingBridge bridge;
    scheduler::ScheduleTable table;
    fleet::Grid gridWidget;
    scheduler::ScheduleGrid grid;
    scheduler::ScheduleFolder folder;
    scheduler::ModuleSchedule module;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zvfuzz::WidgetApplication::instance();
    library();
    const QDir folder = freshFolder();
    Items items({data, size});
    for (int made = 0; made < kMostItems && !items.atEnd(); ++made)
        items.makeNext(folder);
    Store store(folder.path() + u'/');
    store.module.initSchedules();
    // From the last slot down, so that no removal moves an entry still to be removed.
    for (int slot = scheduler::kScheduleSlots - 1; slot >= 0; --slot)
        store.module.removeSchedule(slot);
    zvfuzz::FuzzApplication::deliverPosted();
    return 0;
}
