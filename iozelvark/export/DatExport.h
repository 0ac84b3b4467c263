#pragma once

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/naming/FileTime.h"
#include "platform/files/File.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace iozelvark {

class EventPoster;
class ExportSource;
class TransferState;

// The export form: a window of an opened recording written as "<source>.dat", its header and
// one row per frame in pieces of at most 65,532 bytes, with the progress, stop and end reported
// through exportFileStatus. It is written as "<source>.dat.part" and renamed once whole; a
// stopped or failed export leaves no file.
class DatExport {
public:
    // How the rows and value lines read the source.
    struct Reading {
        ChannelModel::Coefficients coefficients{};
        std::uint16_t unitsMask = 0;
        FileTime startTime = 0;
        double lostTime = 0.0;
    };
    // Seconds from the start of the samples; a negative length means to the end.
    struct Window {
        double start = 0.0;
        double length = -1.0;
    };
    // Waits up to the given time, or less once the export must stop.
    using Rest = std::function<void(std::chrono::milliseconds)>;
    using Stopping = std::function<bool()>;

    DatExport(EventPoster& poster, TransferState& transfer, std::chrono::milliseconds rest, Rest restFor,
              Stopping stopping);

    // Posts every event of the export; a refusal or failure also infoError when it says so.
    void run(ExportSource& source, const Reading& reading, const Window& window);

private:
    struct Plan {
        std::int64_t startOffset = 0;
        std::int64_t frames = 0;
        double availableSeconds = 0.0;
    };
    enum class End { Done, Stopped, Failed };

    bool plan(const ExportSource& source, const Window& window, Plan& out) const;
    std::string header(const ExportSource& source, const Reading& reading, const Window& window,
                       const Plan& plan) const;
    End settle(const std::string& partPath, const std::string& datPath, End end) const;
    End writeRows(ExportSource& source, const Reading& reading, const Plan& plan);
    bool writePiece(ExportSource& source, const Reading& reading, std::int64_t offset, std::int64_t frames);
    bool append(std::string_view bytes);
    void restAfterPiece(std::int64_t piecesToGo) const;
    bool stopRequested() const;
    void post(std::int32_t status, std::int64_t data) const;

    EventPoster& poster_;
    TransferState& transfer_;
    const std::chrono::milliseconds rest_;
    const Rest restFor_;
    const Stopping stopping_;

    platform::File file_;
    std::int64_t end_ = 0;
};

}  // namespace iozelvark
