/*
 * Keeps a trace file's header and samples consistent on disk: samples are appended or placed at an
 * offset, and completing the file derives the header's closing fields from the bytes really held.
 * Byte counts start at the data offset, which is 0 until set, so the caller sets it before
 * counting, cutting or completing. Writes report failure as false and leave the file open, so that
 * the caller decides how the recording ends.
 */
#include "iozelvark/recording/TraceFile.h"

#include "iozelvark/protocol/HeaderImage.h"
#include "iozelvark/protocol/SectorEntry.h"

#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace iozelvark {

namespace {

constexpr std::int64_t kSampleBytes = 2;
constexpr std::size_t kCopyPiece = 1 << 20;
constexpr int kLongOperation = 16;
constexpr int kRecordingOnFile = 8;

std::vector<std::uint8_t> littleEndian(std::span<const std::uint16_t> samples)
{
    // The file is little-endian whatever the host's byte order.
    std::vector<std::uint8_t> bytes(samples.size() * kSampleBytes);
    for (std::size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], bytes.data() + i * kSampleBytes);
    return bytes;
}

// Sectors that hold samples: sample bytes over 512, rounded up.
std::uint32_t sectorsOf(std::int64_t sampleBytes)
{
    const auto sector = static_cast<std::int64_t>(protocol::kSectorSize);
    // 1025 bytes take (1025 + 511) / 512 = 3 sectors.
    return static_cast<std::uint32_t>((sampleBytes + sector - 1) / sector);
}

}  // namespace

bool TraceFile::open(const std::string& path, platform::File::Mode mode)
{
    // The path is kept even when the open fails, so that a message can still name the file.
    path_ = path;
    return file_.open(path, mode);
}

void TraceFile::close()
{
    file_.close();
}

bool TraceFile::removed() const
{
    struct stat status {};
    // A renamed file keeps its link and does not count as removed; neither does a closed one or
    // one whose status cannot be read.
    return file_.isOpen() && ::fstat(file_.descriptor(), &status) == 0 && status.st_nlink == 0;
}

bool TraceFile::moveContentTo(const std::string& path)
{
    platform::File copy;
    if (!copy.open(path, platform::File::Mode::CreateNew))
        return false;
    std::vector<std::uint8_t> piece(kCopyPiece);
    const std::int64_t size = file_.size();
    for (std::int64_t at = 0; at < size;) {
        const std::int64_t read = file_.readAt(at, piece);
        // A short read is fine, as the next one starts where it ended; a read that gives nothing
        // before the size is reached, or a short write, fails the copy.
        if (read <= 0 || copy.writeAt(at, std::span(piece).first(static_cast<std::size_t>(read))) != read) {
            copy.close();
            ::unlink(path.c_str());
            return false;
        }
        at += read;
    }
    // The copy takes over only when complete, because the old descriptor may be the last way to
    // the content. The data offset stays valid, as the bytes keep their positions.
    file_ = std::move(copy);
    path_ = path;
    return true;
}

bool TraceFile::writeHeader(const protocol::HeaderImage& header)
{
    return file_.writeAt(0, header.bytes()) == static_cast<std::int64_t>(protocol::HeaderImage::kSize);
}

bool TraceFile::readHeader(protocol::HeaderImage& header) const
{
    return file_.readAt(0, header.bytes()) == static_cast<std::int64_t>(protocol::HeaderImage::kSize);
}

std::int64_t TraceFile::heldBytes() const
{
    // A file shorter than its data offset holds no samples rather than a negative count.
    return std::max<std::int64_t>(file_.size() - dataOffset_, 0);
}

bool TraceFile::cutToWholeFrames(int channels)
{
    const std::int64_t frameBytes = kSampleBytes * std::max(channels, 1);
    const std::int64_t held = heldBytes();
    // With 3 channels a frame is 6 bytes, so 20 held bytes are cut to 18. A channel count below 1
    // is taken as 1, which keeps the division valid.
    return held % frameBytes == 0 || file_.truncate(dataOffset_ + held - held % frameBytes);
}

bool TraceFile::writeSamples(std::int64_t offset, std::span<const std::uint16_t> samples)
{
    // The offset counts from the start of the file, not from the data offset.
    const std::vector<std::uint8_t> bytes = littleEndian(samples);
    return file_.writeAt(offset, bytes) == static_cast<std::int64_t>(bytes.size());
}

bool TraceFile::appendSamples(std::span<const std::uint16_t> samples)
{
    const std::int64_t end = file_.size();
    return end >= 0 && writeSamples(end, samples);
}

bool TraceFile::appendZeros(std::int64_t samples, const Announce& announce)
{
    if (samples <= 0)
        return true;
    // 100000 samples make 3 full pieces and a rest of 1702; exactly one piece's worth goes out as
    // the rest, with no message.
    const std::int64_t pieces = samples <= kZeroPiece ? 0 : samples / kZeroPiece;
    const std::int64_t rest = samples - pieces * kZeroPiece;
    bool written = true;
    if (pieces > 0) {
        if (pieces > kManyPieces)
            announce(kLongOperation);
        for (std::int64_t i = 0; i < pieces && written; ++i)
            written = writeZeroPiece(kZeroPiece);
        // Sent after any fill with full pieces, also when one of them failed.
        announce(kRecordingOnFile);
    }
    return written && writeZeroPiece(rest);
}

bool TraceFile::writeZeroPiece(std::int64_t samples)
{
    const std::vector<std::uint16_t> zeros(static_cast<std::size_t>(samples), kZeroSample);
    return samples == 0 || appendSamples(zeros);
}

TraceFile::Finish TraceFile::complete(protocol::HeaderImage& header, int channels, int rate, const EndTimeOf& endTimeOf)
{
    Finish done;
    const std::int64_t words = heldBytes() / kSampleBytes;
    // With 4 channels, 1003 words leave a rest of 3 and 1000 whole, or 250 samples per channel; at
    // a rate of 125 that is 2 s.
    const std::int64_t rest = channels > 0 ? words % channels : 0;
    const std::int64_t whole = words - rest;
    done.samplesPerChannel = channels > 0 ? static_cast<std::uint32_t>(whole / channels) : 0;
    done.durationSeconds = rate > 0 ? static_cast<double>(done.samplesPerChannel) / rate : 0.0;
    const double lost = rate > 0 ? static_cast<double>(header.lostSamples()) / rate : 0.0;
    // Lost samples move the end time but not the duration: 250 of them at a rate of 125 put the
    // end 4 s after the start, while the duration stays 2 s.
    header.setEndTime(endTimeOf(done.durationSeconds + lost));
    header.setFinishedFlag(1);
    header.setSamplesPerChannel(done.samplesPerChannel);
    header.setSectorsWritten(sectorsOf(whole * kSampleBytes));
    // The header counts whole frames only, so it already matches the file as it stands after the
    // cut below.
    done.headerWritten = writeHeader(header);
    if (rest != 0) {
        // The tail is read before the cut removes it, so that a next part can begin with these
        // samples.
        const std::int64_t tailAt = dataOffset_ + whole * kSampleBytes;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rest * kSampleBytes));
        if (file_.readAt(tailAt, bytes) == static_cast<std::int64_t>(bytes.size())) {
            for (std::size_t i = 0; i < bytes.size(); i += kSampleBytes)
                done.tail.push_back(qFromLittleEndian<std::uint16_t>(bytes.data() + i));
        }
        file_.truncate(tailAt);
    }
    return done;
}

TraceFile::Finish TraceFile::finish(protocol::HeaderImage& header, int channels, int rate, const EndTimeOf& endTimeOf)
{
    Finish done = complete(header, channels, rate, endTimeOf);
    // Closes even when the header could not be written, so the caller learns of that only from
    // headerWritten.
    close();
    return done;
}

}  // namespace iozelvark
