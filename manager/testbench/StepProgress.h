#pragma once

#include "manager/shell/common/FormTimer.h"
#include "manager/testbench/StepMeans.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace shell {
class DeviceWindowPort;
}

namespace testbench {

class VppDevStdBuffers;

// What moves while a step runs: its clock and number of means on the mean label, and, at each
// mean, the Vpp and deviation of every channel of device window 0 at the step's point.
class StepProgress {
public:
    struct Step {
        int point = 0;
        // Makes the Vpp of a channel a response per volt peak to peak of the generator.
        float gain = 0;
        int pageSamples = 0;
    };

    struct Hooks {
        std::function<void(const QString&)> showMeans;
        // A mean stored its results.
        std::function<void()> resultsChanged;
    };

    StepProgress(platform::TimerHost& timers, std::chrono::milliseconds tick, VppDevStdBuffers& results, Hooks hooks);
    // Leaves the window alone: at the program's end it may be gone first. Its watch outlives
    // this without effect.
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    // Watches the window's pages from now on, counting from nothing.
    void start(shell::DeviceWindowPort& window, const Step& step);
    void stop();
    bool isRunning() const { return window_ != nullptr; }
    int means() const { return means_.means(); }
    // Each channel's Vpp at the step's point, as stored; kept after the stop.
    std::vector<float> vpps() const;

    static QString caption(int means, std::int32_t seconds);
    // Hours (of the day), minutes and seconds: "hh.mm.ss".
    static QString clockText(std::int32_t seconds);

private:
    void tick();
    void page(int channel, const float* samples, std::int32_t count);
    void storeResults();
    void show();

    VppDevStdBuffers& results_;
    Hooks hooks_;
    shell::FormTimer clock_;
    StepMeans means_;
    Step step_;
    shell::DeviceWindowPort* window_ = nullptr;
    std::int32_t seconds_ = 0;
    int stored_ = 0;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace testbench
