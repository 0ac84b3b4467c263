/*
 * Supplies the export tests with a control, with recordings on disk and with a view of the events
 * fired. writePattern() makes samples and labels and hands them to writeRecording(), which lets
 * the builder write the header, patches it and appends the samples. A test then starts an export
 * on the control and calls waitForExportEnd(), which pumps until pairs() shows an ending status or
 * error. The recorder listens to one particular control, so remakeControl() replaces both
 * together.
 */
#include "tests/engine/export/ExportFixture.h"

#include <QFile>

#include <array>

namespace zvtest {

namespace {

// Channel c has its negative label at 0x4400 + c * 32 + 6, which is 0x4426 for channel 1.
constexpr qint64 kChannelTable = 0x4400;
constexpr qint64 kDescriptorSize = 32;
constexpr qint64 kNegativeLabel = 6;
constexpr qint64 kStartTime = 0x4020;
// 5 March 2014 17:04:09, as second, minute, hour, day, month, year in packed BCD words.
constexpr std::array<char, 12> kStart{0x09, 0, 0x04, 0, 0x17, 0, 0x05, 0, 0x03, 0, 0x14, 0};
// Three of the sixteen entries are set and the rest are null, so the loop that writes them stops
// at three.
constexpr std::array<const char*, 16> kNegatives{"SOUTH ", "WEST  ", "DOWN  "};

// The label as the header stores it: byte pairs exchanged.
QByteArray stored(const char* label)
{
    // Six bytes exactly, without the terminating zero: "SOUTH " becomes "OSTU H".
    QByteArray bytes(label, 6);
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

}  // namespace

void ExportFixture::SetUp()
{
    ControlOnSimFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
    remakeControl(std::chrono::milliseconds(0));
}

void ExportFixture::remakeControl(std::chrono::milliseconds exportRest)
{
    // The recorder was built on the old control, so it goes first.
    recorder_.reset();
    control_.reset();
    iozelvark::ControlOptions options = shortOptions();
    options.timing.exportRest = exportRest;
    control_ = std::make_unique<iozelvark::IOZelvark>(nullptr, options);
    recorder_ = std::make_unique<EventRecorder>(*control_);
}

QString ExportFixture::writeRecording(const QString& name, const TraceFileBuilder& builder,
                                      const std::vector<std::uint16_t>& samples)
{
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(builder.write(path));
    QFile file(path);
    // ReadWrite keeps the header the builder has just written; WriteOnly would truncate it.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(kStartTime);
    file.write(kStart.data(), kStart.size());
    for (qint64 c = 0; c < 3; ++c) {
        file.seek(kChannelTable + c * kDescriptorSize + kNegativeLabel);
        file.write(stored(kNegatives[static_cast<std::size_t>(c)]));
    }
    // The samples follow directly after the builder's last byte, in the host's byte order.
    file.seek(file.size());
    file.write(reinterpret_cast<const char*>(samples.data()), static_cast<qint64>(samples.size() * 2));
    return path;
}

QString ExportFixture::writePattern(const QString& name, int channels, int rate, std::int64_t frames)
{
    static constexpr std::array<const char*, 6> kLabels{"NORTH ", "EAST  ", "UP    ", "TRIG  ", "GPS   ", "MARK  "};
    TraceFileBuilder builder;
    builder.channels(static_cast<std::uint16_t>(channels)).rate(static_cast<std::uint16_t>(rate));
    // Channels past the sixth keep the label the builder gives them.
    for (int c = 0; c < channels && c < static_cast<int>(kLabels.size()); ++c)
        builder.label(static_cast<std::size_t>(c), kLabels[static_cast<std::size_t>(c)]);
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(frames * channels));
    // The values climb from 31768 to 33767 and start over; i runs across channels, so neighbours
    // in a frame differ by one.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint16_t>(32768 + static_cast<int>(i % 2000) - 1000);
    return writeRecording(name, builder, samples);
}

QByteArray ExportFixture::readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<std::pair<qint32, qint32>> ExportFixture::pairs(qint32 dispid) const
{
    std::vector<std::pair<qint32, qint32>> out;
    for (const QVariantList& args : fired(dispid))
        out.emplace_back(args.at(0).toInt(), args.at(1).toInt());
    return out;
}

// Events of an earlier export would end the wait at once, so a test calls clearFired() between
// exports. The assertion leaves this function but not the calling test.
void ExportFixture::waitForExportEnd()
{
    const auto ended = [this] {
        for (const auto& [status, data] : pairs(kExportFileStatus)) {
            if (status == 1 || status == 7 || status == 8 || status == 9)
                return true;
        }
        // An error may end the wait before its status arrives; tests that compare both pump for
        // the status themselves.
        for (const auto& [error, type] : pairs(kInfoError)) {
            if (error == 1 || error == 47)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(pumpFor(ended));
}

}  // namespace zvtest
