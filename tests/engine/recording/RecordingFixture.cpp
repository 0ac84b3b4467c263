/*
 * Turns the engine's asynchronous recording into blocking steps that a test can call in turn.
 * openAndAcquire comes first, since it makes the control and connects the handlers that fill
 * messages_ and savingEnds_. Those two grow only while events are delivered, so the helpers that
 * start and stop saving note a count, make their request and pump until the count has risen. The
 * remaining helpers find the trace files under the temporary root, measure them and read them
 * back.
 */
#include "tests/engine/recording/RecordingFixture.h"

#include "standin/exports/SimControl.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

#include <dlfcn.h>

namespace zvtest {

namespace {

constexpr qint32 kRecordingOnFile = 8;
constexpr qint32 kRecordingStopped = 11;
constexpr qint32 kSavingFailed = 14;

// The states of saving a stop on file leaves: acquiring only, or recording on the instrument only.
bool endsSaving(qint32 link, qint32 status)
{
    constexpr qint32 kAcquiringNotSaving = 5;
    constexpr qint32 kSavingOnDeviceOnly = 7;
    return (link == kAcquiringNotSaving && status == 1) || (link == kSavingOnDeviceOnly && status == 0);
}

}  // namespace

void RecordingFixture::SetUp()
{
    StreamFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(root()));
}

void RecordingFixture::openAndAcquire(const std::string& config, std::optional<iozelvark::ControlOptions> options,
                                      const QString& serial, const std::function<void()>& beforeOpen)
{
    configure(config);
    // The recorder was built on the old control, so it goes before that control is replaced in the
    // next line.
    recorder_.reset();
    control_ = std::make_unique<iozelvark::IOZelvark>(nullptr, options.value_or(shortOptions()));
    recorder_ = std::make_unique<EventRecorder>(*control_);
    ASSERT_TRUE(sim().setTimeScale(kStreamScale));
    // Runs with the control and its recorder in place but nothing opened yet, so a test can
    // prepare what the opening itself will meet.
    if (beforeOpen)
        beforeOpen();
    ASSERT_EQ(control().Open(serial, 1), 0);
    ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
    // A test may open several times; the counts start at zero for each control. The connections
    // below have the control as their context object, so they end with it and never count twice.
    messages_.clear();
    savingEnds_ = 0;
    QObject::connect(&control(), &iozelvark::IOZelvark::message, &control(),
                     [this](qint32 msg, qint32 value) { messages_.push_back({msg, value}); });
    QObject::connect(&control(), &iozelvark::IOZelvark::statusChange, &control(), [this](qint32 link, qint32 status) {
        savingEnds_ += endsSaving(link, status) ? 1 : 0;
    });
    control().setPathFile(root() + "/");
    ASSERT_TRUE(startAcquiring());
    // Drops what opening and starting left behind, so that a test sees only what its own steps
    // cause.
    sim().clearWireLog(0);
    clearFired();
}

iozelvark::ControlOptions RecordingFixture::optionsWithLimit(std::int64_t continuationLimit)
{
    iozelvark::ControlOptions options = shortOptions();
    options.timing.continuationLimit = continuationLimit;
    return options;
}

bool RecordingFixture::startSaving(bool lateBound)
{
    constexpr platform::dispatch::DispId kSavingOnFile = 15;
    // Both counts are taken before the request: in a second recording of the same control
    // `started` is already 1, and only a second message may end the wait.
    const std::int64_t started = messageCount(kRecordingOnFile, 0);
    const std::int64_t failed = messageCount(kSavingFailed, 0);
    if (lateBound)
        control().members().set(kSavingOnFile, true);
    else
        control().setSavingOnFile(true);
    // Either message ends the wait, so a failed start returns at once instead of running into the
    // timeout; the second half then tells which of the two came.
    return pumpFor([&] { return messageCount(kRecordingOnFile, 0) > started || messageCount(kSavingFailed, 0) > failed; })
           && messageCount(kRecordingOnFile, 0) > started;
}

// A part of a series ends with the same message as the stop, so the stop is known done by the
// state of saving the link thread posts after it has closed the file.
bool RecordingFixture::stopSaving()
{
    // Noted before saving is turned off, because the state can already arrive while endSaving
    // pumps for its message.
    const std::int64_t ends = savingEnds_;
    return endSaving(filesFinished()) && pumpFor([&] { return savingEnds_ > ends; });
}

std::int64_t RecordingFixture::filesFinished() const
{
    return messageCount(kRecordingStopped, 0);
}

bool RecordingFixture::endSaving(std::int64_t finishedBefore)
{
    control().setSavingOnFile(false);
    return pumpFor([this, finishedBefore] { return filesFinished() > finishedBefore; });
}

bool RecordingFixture::waitForFrames(std::int64_t frames)
{
    const QString path = tracePath();
    // For 40 frames the target lies 40 * 6 = 240 bytes beyond the present size.
    const std::int64_t target = sizeOf(path) + frames * kFrameBytes;
    // The path is asked anew at each poll: if the recording goes on in another file, that file has
    // to reach the target worked out from the first one.
    return pumpFor([&] { return sizeOf(tracePath()) >= target; });
}

std::vector<QString> RecordingFixture::traceFiles() const
{
    std::vector<QString> files;
    QDirIterator it(root(), {QStringLiteral("*.trc")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(it.next());
    // The iterator promises no order; sorting makes lists comparable between calls.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<QString> RecordingFixture::seriesParts() const
{
    const QString firstSuffix = QStringLiteral(" (1).trc");
    const std::vector<QString> files = traceFiles();
    const auto first = std::find_if(files.begin(), files.end(), [&](const QString& path) { return path.endsWith(firstSuffix); });
    std::vector<QString> parts;
    if (first == files.end())
        return parts;
    const QString stem = first->chopped(firstSuffix.size());
    // Counting up keeps the parts in numeric order, where the sorted list would put "(10)" before
    // "(2)". The series ends at the first number without a file.
    for (int n = 1; QFileInfo::exists(stem + " (" + QString::number(n) + ").trc"); ++n)
        parts.push_back(stem + " (" + QString::number(n) + ").trc");
    return parts;
}

QString RecordingFixture::tracePath() const
{
    return control_->state().fileNames.tracePath();
}

TraceContent RecordingFixture::read(const QString& path)
{
    return readTraceContent(path);
}

std::int64_t RecordingFixture::sizeOf(const QString& path)
{
    // A path that does not exist, or an empty one, gives 0, so waiting on a file not yet made
    // simply goes on.
    return QFileInfo(path).size();
}

std::int64_t RecordingFixture::messageCount(qint32 msg, qint32 value) const
{
    return std::count(messages_.begin(), messages_.end(), QVariantList{msg, value});
}

void RecordingFixture::skipFramesAtResume(int frames) const
{
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so the call reaches the
    // simulator in use and never loads one of its own. The handle still counts as a reference,
    // which dlclose returns.
    void* module = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const auto skip = reinterpret_cast<decltype(&ZvSim_SkipFramesAtResume)>(dlsym(module, "ZvSim_SkipFramesAtResume"));
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip(0, frames), 0);
    dlclose(module);
}

}  // namespace zvtest
