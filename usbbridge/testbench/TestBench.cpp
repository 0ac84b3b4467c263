/*
 * Runs tests on slot 0 and lets a recorded trace file stand in for that slot's device. setTest
 * stores the parameters, notes the step's start and rebuilds filters and buffers; setStartTest
 * then starts a timer with the stored period, and its ticks post the period messages. linkFromFile
 * fills the slot's status, serial and result tables from a file header and holds the file open.
 * saveSpectrum writes the step table into the recording at the slot's path, which works only once
 * the linked file has been closed.
 */
#include "usbbridge/testbench/TestBench.h"

#include "shared/BridgeMessages.h"
#include "shared/ByteOrder.h"
#include "shared/TraceIdentity.h"
#include "usbbridge/host/Notifier.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/InstrumentWords.h"
#include "usbbridge/link/SlotRecords.h"
#include "usbbridge/testbench/TestTimerPort.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>
#include <thread>

namespace bridge {

namespace {

constexpr int kTestSlot = 0;
constexpr std::uint32_t kTestFlag = 1;
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kFileFailed = 1;
constexpr std::int32_t kBadFile = 35;

// The StatusBlock of a test recording linked as slot 0: valid marker, channels and rate from
// the header, then the fixed words of a recording that is not acquiring.
constexpr std::uint16_t kStatusMarker = 0xAA55;
constexpr std::array<std::uint16_t, 11> kWordsFrom5 = {1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1};
constexpr std::size_t kFirstFixedWord = 5;

std::uint16_t u16At(const std::vector<std::uint8_t>& image, std::size_t offset)
{
    // Low byte first: 0x34, 0x12 gives 0x1234. The caller ensures that the image reaches offset +
    // 1.
    return static_cast<std::uint16_t>(image[offset] | image[offset + 1] << 8);
}

std::chrono::milliseconds periodOf(std::int32_t seconds)
{
    if (seconds <= 0)
        return TestBench::kShortestPeriod;
    // Widened before multiplying, since 32 bits would overflow above 2147483 seconds.
    return std::chrono::milliseconds(std::int64_t{seconds} * 1000);
}

}  // namespace

TestBench::TestBench(Dependencies dependencies, TestTimerPort& timers)
    : slots_(dependencies.slotRecords),
      lists_(dependencies.lists),
      fileLock_(dependencies.fileLock),
      notifier_(dependencies.notifier),
      timing_(dependencies.timing),
      timers_(timers),
      plotFlags_(SlotRecords::kSlots)
{
}

TestBench::~TestBench()
{
    // The timer's callback holds this object's address, so the timer must not outlive it.
    stopTimer();
}

// The buffers handed in by the caller and the plot flags survive a reset; only samples and filters
// are dropped from the channels, under the file lock.
void TestBench::reset()
{
    stopTimer();
    parameters_ = {};
    switches_ = {};
    steps_.clear();
    testFile_.close();
    const std::lock_guard guard(fileLock_);
    for (Channel& channel : channels_) {
        channel.samples = {};
        channel.filter = {};
    }
}

void TestBench::stop()
{
    stopTimer();
    switches_.testRunning = false;
}

// Only the addresses are kept, and loadResultTables writes through them at each later link. The
// memory must stay valid until replaced, with room for kResultsPerTable floats per table; a null
// table is skipped. The return value is the same for a channel that was refused.
std::int32_t TestBench::setHandleBufferVppDevStd(std::int16_t channel, void* peakToPeak, void* deviation, void* third)
{
    if (validChannel(channel))
        channels_[static_cast<std::size_t>(channel)].resultTables = {peakToPeak, deviation, third};
    return channel * 4;
}

std::int32_t TestBench::setHandleBufferDatiTest(std::int16_t channel, void* record)
{
    if (validChannel(channel))
        channels_[static_cast<std::size_t>(channel)].testRecord = record;
    return channel;
}

void TestBench::setTest(std::int16_t index, float frequency, float cutOff, std::int32_t n, float gain,
                        std::int32_t period, bool stabilisation)
{
    parameters_.period = period;
    parameters_.index = index;
    parameters_.samples = n;
    parameters_.gain = gain;
    parameters_.cutOff = cutOff;
    // An index outside the step table is ignored there but still stays in the parameters and in
    // the posted messages.
    steps_.start(index, slots_[kTestSlot].sampleCounter, frequency);
    parameters_.stabilisation = stabilisation;
    // The view is off while filters and buffers are being replaced. It is on afterwards even if
    // setEnabledView had turned it off before.
    switches_.viewEnabled = false;

    const int channels = slot0Channels();
    designFilters(channels);
    rebuildSampleBuffers(channels, n);
    switches_.viewEnabled = true;
}

int TestBench::slot0Channels() const
{
    // Slot 0's count comes from an instrument or a test recording and may exceed the tables.
    return std::min<int>(slots_[kTestSlot].status.words[kChannelsWord], kChannels);
}

void TestBench::designFilters(int channels)
{
    // A rate of 0, or a cut-off at or above half the rate, leaves the channels with pass-through
    // filters.
    const double rate = slots_[kTestSlot].status.words[kRateWord];
    for (int c = 0; c < channels; ++c)
        channels_[static_cast<std::size_t>(c)].filter =
            FilterDesigner::lowPass(FilterDesigner::kTestOrder, rate, parameters_.cutOff);
}

void TestBench::rebuildSampleBuffers(int channels, std::int32_t n)
{
    const std::lock_guard guard(fileLock_);
    // The pause is taken with the lock held, so other users of the lock wait it out as well.
    std::this_thread::sleep_for(timing_.testBufferPause);
    // Empties the unused channels too, so that a smaller channel count leaves no old samples
    // behind.
    for (Channel& channel : channels_)
        channel.samples = {};
    if (n <= 0)
        return;
    for (int c = 0; c < channels; ++c) {
        for (std::vector<std::int32_t>& buffer : channels_[static_cast<std::size_t>(c)].samples) {
            try {
                buffer.assign(static_cast<std::size_t>(n), 0);
            } catch (const std::bad_alloc&) {
                // A buffer that cannot be allocated stays empty while the others are still tried,
                // so a reader must go by the buffer's size, not by n.
                buffer = {};
            }
        }
    }
}

// Switching on returns the timer id; switching off returns 1 if a running timer was stopped,
// otherwise 0. The period is read here, so a later setTest changes it only at the next start.
std::int32_t TestBench::setStartTest(bool on)
{
    switches_.testRunning = false;
    if (!on) {
        switches_.phaseTest = false;
        const bool stopped = timerId_ != 0 && timers_.stop(timerId_);
        timerId_ = 0;
        return stopped ? 1 : 0;
    }
    // A second start replaces the running timer, so that no two of them tick together.
    stopTimer();
    timerId_ = timers_.start(periodOf(parameters_.period), [this] { tick(); });
    switches_.testRunning = true;
    return static_cast<std::int32_t>(timerId_);
}

void TestBench::stopTimer()
{
    if (timerId_ != 0)
        timers_.stop(timerId_);
    timerId_ = 0;
}

void TestBench::tick() const
{
    // Read at each tick, so a setTest between ticks shows in the next pair of messages.
    const auto index = static_cast<std::uint32_t>(parameters_.index);
    notifier_.post(shared::WEPM_TEST_PERIOD, index, kTestFlag);
    notifier_.post(shared::WEPM_TEST_PERIOD_DONE, index, kTestFlag);
}

// Only records the two values and the mode; the timer is left to setStartTest, whose off call also
// ends the phase mode.
float TestBench::startPhaseTest(float a, float b)
{
    switches_.phaseTest = true;
    switches_.phaseA = a;
    switches_.phaseB = b;
    return a;
}

std::int32_t TestBench::setTypeFilterEnabled(std::int32_t on)
{
    // Any nonzero value counts as on, yet the caller gets its own number back: 5 stores true and
    // returns 5.
    switches_.filterEnabled = on != 0;
    return on;
}

std::int32_t TestBench::setEnabledView(std::int32_t on)
{
    switches_.viewEnabled = on != 0;
    return on;
}

std::int32_t TestBench::setOnlyMeanView(std::int32_t on)
{
    switches_.onlyMeanView = on != 0;
    return on;
}

void TestBench::setPixelXvolt(float value)
{
    // Zero is ignored and the earlier value stays.
    if (value != 0)
        switches_.pixelXvolt = value;
}

std::int32_t TestBench::plotting(std::int32_t slot)
{
    if (SlotRecords::valid(slot))
        plotFlags_[static_cast<std::size_t>(slot)] = false;
    return slot;
}

std::int32_t TestBench::linkFromFile(const char* path)
{
    // A null or empty path only releases the file. The slot keeps its path and header, which is
    // what saveSpectrum needs next.
    if (!path || !*path) {
        testFile_.close();
        return kOk;
    }
    // Opened and read before anything changes, so that a file that cannot be opened, or is no
    // trace file, leaves all as it was.
    platform::File file;
    std::vector<std::uint8_t> image(kImageBytes);
    if (!file.openForReading(path) || !readTestRecording(file, image))
        return kFileFailed;
    SlotRecord& slot = slots_[kTestSlot];
    slot.path = path;
    testFile_ = std::move(file);

    // The three loaders below read from the slot's header image, so it has to be filled first.
    std::copy(image.begin(), image.end(), slot.headerImage.begin());
    loadStatusOfTestFile();
    loadSerialOfTestFile();
    loadResultTables();

    shared::DevicesInfoLink& list = lists_.current();
    list.flags[kTestSlot] = 0;
    list.count = 0;
    list.openCount = 0;
    notifier_.post(shared::WEPM_CLOSE, 0, 0);
    // Separates the close message from the open message; the calling thread blocks for this time.
    std::this_thread::sleep_for(timing_.testReopenPause);
    notifier_.post(shared::WEPM_OPEN, 0, 0);
    return kOk;
}

// A whole trace header with a trace identity, and channels and a rate the slot can work with.
bool TestBench::readTestRecording(const platform::File& file, std::vector<std::uint8_t>& image)
{
    // The read must deliver the whole image, as the checks below and the loaders index into it
    // without further tests.
    if (file.size() < static_cast<std::int64_t>(shared::kTraceHeaderBytes)
        || file.readAt(0, image) != static_cast<std::int64_t>(image.size()))
        return false;
    const std::span<const std::uint8_t> identity(image.data() + shared::kTraceIdentityOffset, shared::kIdentityMarkerSize);
    return shared::isTraceIdentity(identity.first<shared::kIdentityMarkerSize>())
        && shared::usableChannelsAndRate(u16At(image, kChannelCountOffset), u16At(image, kSamplingRateOffset));
}

void TestBench::loadStatusOfTestFile()
{
    SlotRecord& slot = slots_[kTestSlot];
    auto& words = slot.status.words;
    words.fill(0);
    words[0] = kStatusMarker;
    words[kChannelsWord] = u16At(slot.headerImage, kChannelCountOffset);
    words[kRateWord] = u16At(slot.headerImage, kSamplingRateOffset);
    // Fills words 5 to 15; the words not set here stay 0 from the fill above.
    std::copy(kWordsFrom5.begin(), kWordsFrom5.end(), words.begin() + kFirstFixedWord);
}

void TestBench::loadSerialOfTestFile()
{
    auto& serial = lists_.current().serial[kTestSlot];
    std::memcpy(serial.data(), slots_[kTestSlot].headerImage.data() + kSerialOffset, serial.size());
    // Works in place on the list's copy, so the header image keeps the bytes as they are in the
    // file.
    shared::swapTextPairs(std::span(serial));
}

void TestBench::loadResultTables()
{
    const std::vector<std::uint8_t>& image = slots_[kTestSlot].headerImage;
    for (std::size_t c = 0; c < kRecordedChannels; ++c) {
        for (std::size_t t = 0; t < kResultTables; ++t) {
            auto* const table = static_cast<std::uint8_t*>(channels_[c].resultTables[t]);
            if (!table)
                continue;
            for (std::size_t i = 0; i < kResultsPerTable; ++i) {
                // The file groups by result, one float per table in each record, while the
                // caller's tables are separate arrays. Result 2 of channel 1 is record
                // kResultsPerTable + 2, and its float t goes to element 2 of table t.
                const std::size_t record = kResultRecordsOffset + kResultRecordSize * (kResultsPerTable * c + i);
                std::memcpy(table + sizeof(float) * i, image.data() + record + sizeof(float) * t, sizeof(float));
            }
        }
    }
}

std::int32_t TestBench::saveSpectrum()
{
    // Done before the checks, so the durations are updated even when nothing can be saved.
    steps_.computeDurations(slots_[kTestSlot].sampleCounter);
    // The test file is held exclusively while linked, as the original's unshared open made it.
    const std::string& path = slots_[kTestSlot].path;
    if (testFile_.isOpen() || path.empty())
        return kFileFailed;
    // Opening for both reading and writing neither creates a missing file nor truncates an
    // existing one.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!file.is_open())
        return kFileFailed;
    std::vector<char> image(kImageBytes);
    if (!file.read(image.data(), static_cast<std::streamsize>(image.size())))
        return kBadFile;
    // Only the step table's bytes change; the rest of the image goes back as it was read.
    std::memcpy(image.data() + kStepTableOffset, steps_.bytes().data(), StepTable::kSize);
    // The read left the position at the end of the image, and a stream needs a seek between
    // reading and writing.
    file.seekp(0);
    file.write(image.data(), static_cast<std::streamsize>(image.size()));
    // Flushed before the state is tested, so that a failed write shows in the result.
    file.flush();
    return file ? kOk : kBadFile;
}

}  // namespace bridge
