/*
 * Drives downloads from a simulated instrument and collects what they leave behind: events, wire
 * traffic and trace files. A test opens the control, shapes a partition, starts a download and
 * waits for its closing status event, then compares the results. The event recorder and the wire
 * log accumulate, so opening clears both and a test that downloads again clears them as it needs.
 */
#include "tests/engine/download/DownloadFixture.h"

#include "standin/exports/SimControl.h"

#include <QFile>

#include <algorithm>

namespace zvtest {

namespace {

constexpr qint32 kNotAcquiring = 2;
constexpr std::chrono::milliseconds kShortReads{4000};
const std::string kRangePacketHead = "0D 0A 04";

}  // namespace

std::string describe(const std::vector<EventRecorder::Fired>& events)
{
    std::string text;
    for (const EventRecorder::Fired& event : events) {
        QStringList args;
        for (const QVariant& arg : event.args)
            args << arg.toString();
        text += std::to_string(event.dispid) + "(" + args.join(", ").toStdString() + ") ";
    }
    return text;
}

EventRecorder::Fired importStatus(qint32 status, qint32 data)
{
    return {kImportFileStatus, {status, data}};
}

EventRecorder::Fired infoErrorEvent(qint32 error)
{
    return {kInfoError, {error, 0}};
}

EventRecorder::Fired statusChangeEvent(qint32 code)
{
    return {kStatusChange, {code, 0}};
}

EventRecorder::Fired messageEvent(qint32 msg)
{
    return {kMessage, {msg, 0}};
}

void DownloadFixture::SetUp()
{
    RecordingFixture::SetUp();
    ASSERT_TRUE(memory_.loaded());
    openWithReadTimeout(kShortReads);
}

void DownloadFixture::openWithReadTimeout(std::chrono::milliseconds timeout)
{
    configure(kInstrument);
    iozelvark::ControlOptions options = shortOptions();
    options.timing.d2xxReadTimeout = timeout;
    // The recorder was built on the old control, so it goes first, before that control is
    // replaced.
    recorder_.reset();
    control_ = std::make_unique<iozelvark::IOZelvark>(nullptr, options);
    recorder_ = std::make_unique<EventRecorder>(*control_);
    ASSERT_TRUE(sim().setTimeScale(kStreamScale));
    ASSERT_EQ(control().Open("QMA/0001", 1), 0);
    // Opening ends with an infoError event. Waiting for it keeps the events and traffic of the
    // opening out of what the test sees after the two clears below.
    ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
    control().setPathFile(root() + "/");
    sim().clearWireLog(0);
    clearFired();
}

void DownloadFixture::setPartition(int partition, const SimMemory::Partition& geometry) const
{
    ASSERT_TRUE(memory_.setPartition(0, partition, geometry));
}

void DownloadFixture::download(int partition)
{
    start(partition);
    ASSERT_TRUE(waitForEnd());
}

void DownloadFixture::start(int partition)
{
    control().startDownload(static_cast<qint16>(partition));
}

bool DownloadFixture::waitForEnd(int downloads)
{
    const auto ended = [this, downloads] {
        const auto events = downloadEvents();
        // Each download, a refused one too, ends with one such event. The count runs from the last
        // clearFired, so without clearing, the end of an earlier download would satisfy the wait
        // at once.
        return std::count(events.begin(), events.end(), statusChangeEvent(kNotAcquiring)) >= downloads;
    };
    return pumpFor(ended);
}

bool DownloadFixture::holdBlock(int afterBlocks)
{
    return memory_.setRangeFault(0, ZV_RANGE_HOLD, afterBlocks);
}

bool DownloadFixture::waitUntilHeld() const
{
    return pumpFor([this] { return memory_.rangeState(0).held; });
}

std::vector<EventRecorder::Fired> DownloadFixture::downloadEvents() const
{
    std::vector<EventRecorder::Fired> events;
    for (const EventRecorder::Fired& event : recorder_->fired()) {
        // Other events, such as log lines, are left out so that tests can compare whole sequences.
        if (event.dispid == kMessage || event.dispid == kStatusChange || event.dispid == kImportFileStatus
            || event.dispid == kInfoError)
            events.push_back(event);
    }
    return events;
}

bool DownloadFixture::fired(qint32 dispid, const QVariantList& args) const
{
    const auto events = downloadEvents();
    // Matches the event and all its arguments exactly, wherever it stands in the sequence.
    return std::find(events.begin(), events.end(), EventRecorder::Fired{dispid, args}) != events.end();
}

std::vector<std::uint8_t> DownloadFixture::onlyFileBytes() const
{
    const std::vector<QString> files = traceFiles();
    // A wrong count fails the test but does not stop it; with no file the caller gets empty bytes,
    // with several the first file's.
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::vector<std::uint8_t>{} : bytesOf(files.front());
}

std::vector<std::uint8_t> DownloadFixture::bytesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An unreadable file gives the same empty result as an empty one, so callers compare the size
    // or the content.
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> DownloadFixture::rangeWire() const
{
    const std::vector<std::string> wire = wireFramesAndPackets(0);
    const auto packet = std::find_if(wire.begin(), wire.end(), [](const std::string& event) {
        return event.starts_with(kRangePacketHead);
    });
    // The request begins with the 41,1, 7,1 and 8,0 before its packet.
    const auto first = packet - std::min<std::ptrdiff_t>(3, packet - wire.begin());
    return {first, wire.end()};
}

}  // namespace zvtest
