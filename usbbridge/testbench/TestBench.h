#pragma once

#include "platform/files/File.h"
#include "usbbridge/link/BridgeTiming.h"
#include "usbbridge/testbench/FilterDesigner.h"
#include "usbbridge/testbench/StepTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace bridge {

class DeviceLists;
class Notifier;
class SlotRecords;
class TestTimerPort;

// The bridge's part of the frequency-response test bench: the program's result tables, the
// parameters and filters of each test step with its sample buffers, the test timer, and the
// test recording loaded as slot 0 and written back with the step table. GUI thread only.
class TestBench {
public:
    static constexpr int kChannels = 16;
    static constexpr int kResultTables = 3;
    static constexpr int kResultsPerTable = 25;
    // Channels whose result tables a test recording carries.
    static constexpr int kRecordedChannels = 7;
    static constexpr std::size_t kImageBytes = 49146;
    static constexpr std::size_t kStepTableOffset = 45050;
    static constexpr std::size_t kResultRecordsOffset = 45364;
    static constexpr std::size_t kResultRecordSize = 14;
    static constexpr std::size_t kChannelCountOffset = 0x402C;
    static constexpr std::size_t kSamplingRateOffset = 0x402E;
    static constexpr std::size_t kSerialOffset = 0x41F0;
    static constexpr std::int32_t kDefaultPeriod = 30;
    // The shortest timer of the original platform, armed for a period of 0 or less.
    static constexpr std::chrono::milliseconds kShortestPeriod{10};

    struct Dependencies {
        SlotRecords& slotRecords;
        DeviceLists& lists;
        std::recursive_mutex& fileLock;
        const Notifier& notifier;
        const BridgeTiming& timing;
    };

    struct Parameters {
        std::int16_t index = 0;
        std::int32_t period = kDefaultPeriod;
        std::int32_t samples = 0;
        float gain = 0;
        bool stabilisation = false;
        float cutOff = 0;
    };

    struct Switches {
        bool filterEnabled = false;
        bool viewEnabled = false;
        bool onlyMeanView = false;
        bool phaseTest = false;
        float phaseA = 0;
        float phaseB = 0;
        float pixelXvolt = 0;
        bool testRunning = false;
    };

    struct Channel {
        std::array<void*, kResultTables> resultTables{};
        void* testRecord = nullptr;
        // Absent (empty) when never allocated or when the allocation failed.
        std::array<std::vector<std::int32_t>, kResultTables> samples;
        FilterDesigner::Coefficients filter;
    };

    TestBench(Dependencies dependencies, TestTimerPort& timers);
    ~TestBench();
    TestBench(const TestBench&) = delete;
    TestBench& operator=(const TestBench&) = delete;

    // initDLL's defaults; a running test timer is stopped and the test file closed.
    void reset();
    // destroyDLL: no tick after this.
    void stop();

    std::int32_t setHandleBufferVppDevStd(std::int16_t channel, void* peakToPeak, void* deviation, void* third);
    std::int32_t setHandleBufferDatiTest(std::int16_t channel, void* record);
    void setTest(std::int16_t index, float frequency, float cutOff, std::int32_t n, float gain,
                 std::int32_t period, bool stabilisation);
    std::int32_t setStartTest(bool on);
    float startPhaseTest(float a, float b);
    std::int32_t setTypeFilterEnabled(std::int32_t on);
    std::int32_t setEnabledView(std::int32_t on);
    std::int32_t setOnlyMeanView(std::int32_t on);
    void setPixelXvolt(float value);
    std::int32_t plotting(std::int32_t slot);
    // 0 linked or unlinked; 1 a file that cannot be opened or is no trace file (too short for
    // the header, no trace identity, channels or rate out of range).
    std::int32_t linkFromFile(const char* path);
    // 0 written; 1 no test file (not 36), still linked or not opened; 35 too short.
    std::int32_t saveSpectrum();

    const Parameters& parameters() const { return parameters_; }
    const Switches& switches() const { return switches_; }
    const Channel& channel(int index) const { return channels_[static_cast<std::size_t>(index)]; }
    const StepTable& steps() const { return steps_; }
    std::uint32_t timerId() const { return timerId_; }
    bool testFileOpen() const { return testFile_.isOpen(); }

private:
    static bool validChannel(std::int16_t channel) { return channel >= 0 && channel < kChannels; }

    int slot0Channels() const;
    void designFilters(int channels);
    void rebuildSampleBuffers(int channels, std::int32_t n);
    void stopTimer();
    void tick() const;
    static bool readTestRecording(const platform::File& file, std::vector<std::uint8_t>& image);
    void loadStatusOfTestFile();
    void loadSerialOfTestFile();
    void loadResultTables();

    SlotRecords& slots_;
    DeviceLists& lists_;
    std::recursive_mutex& fileLock_;
    const Notifier& notifier_;
    const BridgeTiming& timing_;
    TestTimerPort& timers_;
    Parameters parameters_;
    Switches switches_;
    std::array<Channel, kChannels> channels_;
    std::vector<bool> plotFlags_;
    StepTable steps_;
    platform::File testFile_;
    std::uint32_t timerId_ = 0;
};

}  // namespace bridge
