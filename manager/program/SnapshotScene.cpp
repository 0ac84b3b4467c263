#include "manager/program/SnapshotScene.h"

#include "manager/fleet/list/FormLink.h"
#include "manager/program/ProgramWiring.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/ports/DeviceWindowPort.h"

#include <algorithm>

namespace manager {

namespace {

// Enough of a trace to be seen on a page of a minute, beside the amplitude labels.
constexpr std::int64_t kShownSeconds = 5;

}  // namespace

SnapshotScene::SnapshotScene(ProgramWiring& wiring) : wiring_(wiring) {}

SnapshotScene::~SnapshotScene()
{
    stopWatching();
}

void SnapshotScene::openWhenStarted(std::function<bool()> startingUp, std::chrono::milliseconds limit)
{
    startWait_.start([startingUp = std::move(startingUp)] { return !startingUp(); }, limit, [this](bool started) {
        if (started)
            openAll();
    });
}

// As the operator's click on "Open ALL", then on Window > Tile horizontally, so that no window
// covers another.
void SnapshotScene::openAll()
{
    const auto& windows = wiring_.context().plotterWindows();
    drawn_.assign(windows.size(), 0);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i]->watchPages([this, i, alive = std::weak_ptr<const bool>(alive_)](
                                   std::int32_t channel, const float*, std::int32_t count) {
            if (channel == 0 && alive.lock())
                drawn_[i] += count;
        });
    }
    if (fleet::FormLink* list = wiring_.deviceList().loadedForm())
        list->CommandSelectAll_Click();
    if (shell::MDIFormMain* main = wiring_.context().loadedMainWindow())
        main->tool(QStringLiteral("ID_TileHorizontal")).action().trigger();
    opened_ = true;
}

bool SnapshotScene::ready()
{
    if (!opened_)
        return false;
    const auto& windows = wiring_.context().plotterWindows();
    for (std::size_t i = 0; i < std::min(windows.size(), drawn_.size()); ++i) {
        shell::DeviceWindowPort& window = *windows[i];
        const shell::DeviceWindowMembers& members = window.members();
        // An idle instrument's window may have its live view on: it receives nothing.
        shell::ShellEnginePort& control = window.control();
        if (members.binding != shell::BindingState::Bound || members.isFile || !control.acquiring()
            || !control.transmittingToDisplay())
            continue;
        if (drawn_[i] < kShownSeconds * control.frequency())
            return false;
    }
    stopWatching();
    return true;
}

void SnapshotScene::stopWatching()
{
    if (drawn_.empty())
        return;
    for (const auto& window : wiring_.context().plotterWindows())
        window->watchPages({});
    drawn_.clear();
}

}  // namespace manager
