#pragma once

#include <functional>
#include <vector>

namespace bridge {

// What the parts of the bridge register with its lifecycle: the tables initDLL resets, the
// timers and workers destroyDLL stops before anything else, and the tables destroyDLL releases.
class LifecycleHooks {
public:
    using Hook = std::function<void()>;

    void onReset(Hook hook);
    void onStop(Hook hook);
    void onRelease(Hook hook);

    void reset() const;
    void stop() const;
    void release() const;

private:
    static void runAll(const std::vector<Hook>& hooks);

    std::vector<Hook> resets_;
    std::vector<Hook> stops_;
    std::vector<Hook> releases_;
};

}  // namespace bridge
