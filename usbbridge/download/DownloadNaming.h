#pragma once

#include <QDateTime>

#include <cstdint>
#include <span>
#include <string>

namespace bridge {

// Where a download lands: "<trace folder>/Imported file/<serial>/Zelvark (p) DD-MM-YYYY
// hh-mm-ss.trc". The serial from the header passes the path-part cleaner and the result must
// stay under "<trace folder>/Imported file"; folders are made when missing.
class DownloadNaming {
public:
    static constexpr const char* kImportFolder = "Imported file";
    static constexpr std::size_t kSerialAt = 0x41F0;
    static constexpr std::size_t kSerialSize = 16;

    // The serial text of the header image: byte pairs exchanged back, blanks trimmed, "/" as "-".
    static std::string serialText(std::span<const std::uint8_t> headerImage);
    static std::string fileName(int partition, const QDateTime& now);
    // The full path with its folders made; empty when a folder cannot be made or the path
    // would leave the import folder.
    static std::string makePath(const std::string& traceFolder, std::span<const std::uint8_t> headerImage, int partition,
                                const QDateTime& now);
};

}  // namespace bridge
