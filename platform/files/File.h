#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

    // What an open file may be used for.
    enum class Access { ReadWrite, ReadOnly };

    // One successful open, as the test record keeps it.
    struct OpenRecord {
        std::string path;
        Access access;
    };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens for reading and writing; false, and nothing open, on failure.
    bool open(const std::string& path, Mode mode);
    // Opens an existing file for reading only, so that files the user may read but not write
    // (an archive, a CD, another user's folder) can still be read.
    bool openForReading(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    Access access() const { return access_; }
    // The system's error number of the last failed open, 0 after a successful one.
    int openError() const { return openError_; }
    // The system's error number of the last failed write or truncation, 0 before any.
    int writeError() const { return writeError_; }
    // The descriptor, for log lines that name the handle.
    int descriptor() const { return fd_; }
    void close();

    // -1 when it cannot be learnt.
    std::int64_t size() const;
    // The bytes moved, or -1; both keep going until everything is moved or the system stops.
    std::int64_t readAt(std::int64_t offset, std::span<std::uint8_t> out) const;
    std::int64_t writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
    bool truncate(std::int64_t size);
    // Moves the descriptor's own position, for a handle handed on positioned; the reads and
    // writes above neither use nor move it.
    bool seek(std::int64_t offset);

    // Renames without ever replacing an existing target; false when the target exists or
    // the rename fails.
    static bool renameNoReplace(const std::string& from, const std::string& to);

    // Tests: the next write of any file in the process fails without writing.
    static void failNextWrite();
    // Tests: writes and truncations of the file at path, as it stands now, fail with EPERM as
    // those of a file made immutable would, whatever name or descriptor reaches it; an empty
    // path ends that.
    static void failWritesOf(const std::string& path);
    // Tests: from now on every successful open in the process is recorded with its access;
    // recordedOpens hands out the record and starts a new one.
    static void recordOpens();
    static std::vector<OpenRecord> recordedOpens();

private:
    bool openWith(const std::string& path, int flags, Access access);

    int fd_ = -1;
    Access access_ = Access::ReadWrite;
    int openError_ = 0;
    int writeError_ = 0;
};

}  // namespace platform
