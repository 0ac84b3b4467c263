#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace shell {

// A file descriptor that closes itself. It keeps the errno of its first failure, because the
// log reports the system's own error number and text.
class PosixFile {
public:
    static PosixFile openForReading(const QString& path);
    // Creates the file or empties an existing one.
    static PosixFile createForWriting(const QString& path);
    // Creates a new file named path + a unique suffix, readable and writable by the owner;
    // createdPath receives its name.
    static PosixFile createUnique(const QString& path, QString& createdPath);

    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&&) = delete;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile();

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    int error() const { return error_; }
    // The open was refused because something other than a regular file has the name; error()
    // then reads as a missing file.
    bool notRegular() const { return notRegular_; }

    // The whole file from its first byte. Nothing on a read failure, or when the file holds more
    // than maxBytes (EFBIG), so that nothing is allocated beyond what the caller accepts.
    std::optional<QByteArray> readAll(qint64 maxBytes);
    bool writeAll(QByteArrayView bytes);
    // Waits until the written bytes are on the disk.
    bool sync();
    // Closing can report a failed write; false then.
    bool close();

private:
    PosixFile(int fd, int error) : fd_(fd), error_(error) {}
    void fail();

    int fd_ = -1;
    int error_ = 0;
    bool notRegular_ = false;
};

}  // namespace shell
