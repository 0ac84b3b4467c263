#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// A file of our own over a POSIX descriptor, with 64-bit offsets and positional reads and
// writes, so that readers and writers on other threads never share a file position.
// Sharing modes are not enforced.
class File {
public:
    // How open treats a missing or an existing file.
    enum class Mode {
        CreateNew,        // fails when the file exists
        OpenExisting,     // fails when it is missing
        CreateAlways,     // created, or emptied when it exists
        OpenAlways,       // created when missing, kept when it exists
    };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens for reading and writing; false, and nothing open, on failure.
    bool open(const std::string& path, Mode mode);
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // -1 when it cannot be learnt.
    std::int64_t size() const;
    // The bytes moved, or -1; both keep going until everything is moved or the system stops.
    std::int64_t readAt(std::int64_t offset, std::span<std::uint8_t> out) const;
    std::int64_t writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
    bool truncate(std::int64_t size);

    // Renames without ever replacing an existing target; false when the target exists or
    // the rename fails.
    static bool renameNoReplace(const std::string& from, const std::string& to);

    // Tests: the next write of any file in the process fails without writing.
    static void failNextWrite();

private:
    int fd_ = -1;
};

}  // namespace platform
