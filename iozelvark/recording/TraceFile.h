#pragma once

#include "iozelvark/protocol/BcdTime.h"
#include "platform/files/File.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace iozelvark {

namespace protocol {
class HeaderImage;
}

// One open ".trc": the header image at its start, then interleaved 16-bit samples from the
// data offset on. Knows nothing of the stream or the instrument.
class TraceFile {
public:
    static constexpr std::uint16_t kZeroSample = 0x8000;
    // Zero samples go out in buffers of this many samples.
    static constexpr std::int64_t kZeroPiece = 32766;
    // More pieces than this announce a long operation first.
    static constexpr std::int64_t kManyPieces = 50;

    // What a finished file told about itself.
    struct Finish {
        bool headerWritten = false;
        std::uint32_t samplesPerChannel = 0;
        double durationSeconds = 0.0;
        // The samples of an unfinished last frame, cut from the file.
        std::vector<std::uint16_t> tail;
    };
    // The end time of a recording that lasted this many seconds from its start.
    using EndTimeOf = std::function<protocol::BcdTime(double seconds)>;
    // message(code) for the zero fill: 16 before a long fill, 8 after its pieces.
    using Announce = std::function<void(int code)>;

    bool open(const std::string& path, platform::File::Mode mode);
    bool isOpen() const { return file_.isOpen(); }
    const std::string& path() const { return path_; }
    // errno of the last failed open.
    int openError() const { return file_.openError(); }
    // errno of the last failed write or cut.
    int writeError() const { return file_.writeError(); }
    void close();
    // Whether no name is left to the open file: removed, alone or with its folder, it is
    // reachable only through its descriptor.
    bool removed() const;
    // Copies the open file, through its descriptor, into a new file at path, which then goes
    // on as the open one. False, with the open file kept, when path cannot take it.
    bool moveContentTo(const std::string& path);
    std::int64_t size() const { return file_.size(); }
    std::int64_t dataOffset() const { return dataOffset_; }
    void setDataOffset(std::int64_t offset) { dataOffset_ = offset; }

    bool writeHeader(const protocol::HeaderImage& header);
    bool readHeader(protocol::HeaderImage& header) const;
    // Cuts a partial last frame, so that appended frames stay aligned.
    bool cutToWholeFrames(int channels);
    // Sample bytes held after the data offset.
    std::int64_t heldBytes() const;

    bool writeSamples(std::int64_t offset, std::span<const std::uint16_t> samples);
    // Appends at the end of the file.
    bool appendSamples(std::span<const std::uint16_t> samples);
    // Appends samples of the zero value; false when a write failed.
    bool appendZeros(std::int64_t samples, const Announce& announce);

    // Fills the closing fields of header, writes it at the start and cuts the file after its
    // last whole frame; the file stays open.
    Finish complete(protocol::HeaderImage& header, int channels, int rate, const EndTimeOf& endTimeOf);
    // complete, then closed.
    Finish finish(protocol::HeaderImage& header, int channels, int rate, const EndTimeOf& endTimeOf);

private:
    bool writeZeroPiece(std::int64_t samples);

    platform::File file_;
    std::string path_;
    std::int64_t dataOffset_ = 0;
};

}  // namespace iozelvark
