#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace bridge {

// An open POSIX file descriptor, closed when the object goes. Reads and writes name their offset
// and loop over partial transfers, so a read stops only at the end of the file or on an error.
class PosixFile {
public:
    PosixFile() = default;
    PosixFile(const std::string& path, int flags, unsigned mode = 0644);
    ~PosixFile();
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    // The errno of a failed open.
    int openError() const { return openError_; }

    std::int64_t size() const;
    // The bytes read into buffer from offset: fewer than asked at the end of the file, 0 on error.
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const;
    bool writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const;
    bool append(std::span<const std::uint8_t> bytes) const;
    void seek(std::int64_t offset) const;
    void close();

private:
    int fd_ = -1;
    int openError_ = 0;
};

}  // namespace bridge
