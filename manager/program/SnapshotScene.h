#pragma once

#include "platform/sync/ConditionWatch.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace manager {

class ProgramWiring;

// What the unattended picture shows: the program as the operator sees it after the device list's
// "Open ALL" and a tile, every listed instrument's window open and each one that receives live
// traces with a few seconds of them drawn.
class SnapshotScene {
public:
    explicit SnapshotScene(ProgramWiring& wiring);
    ~SnapshotScene();
    SnapshotScene(const SnapshotScene&) = delete;
    SnapshotScene& operator=(const SnapshotScene&) = delete;

    // Opens the windows once startingUp() turns false, waiting at most limit.
    void openWhenStarted(std::function<bool()> startingUp, std::chrono::milliseconds limit);
    // The windows are open and every one that receives live traces has drawn a few seconds of them.
    bool ready();

private:
    void openAll();
    void stopWatching();

    ProgramWiring& wiring_;
    platform::ConditionWatch startWait_;
    bool opened_ = false;
    // Samples of its first channel each window has drawn since the windows opened, by window.
    std::vector<std::int64_t> drawn_;
    // The windows' page watches reach the scene only while it lives.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace manager
