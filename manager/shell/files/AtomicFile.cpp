/*
 * Saves a block of bytes by filling a uniquely named neighbour of the target and renaming it into
 * place. The steps run in a fixed order (write, sync, set the mode, close, rename), and the first
 * one to fail supplies the error number in the result.
 */
#include "manager/shell/files/AtomicFile.h"

#include "manager/shell/files/PosixFile.h"
#include "manager/shell/messages/SystemError.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

// A new file is readable by everyone, as files made the ordinary way are; a replaced file
// keeps its mode.
mode_t modeFor(const QByteArray& target)
{
    struct stat status {};
    return ::stat(target.constData(), &status) == 0 ? status.st_mode & 07777 : 0644;
}

int writeTemporary(PosixFile& file, const QByteArray& target, QByteArrayView bytes)
{
    if (!file.writeAll(bytes) || !file.sync())
        return file.error();
    // mkostemp creates the file for its owner alone, so without this step a save would take other
    // users' access away from the target.
    if (::fchmod(file.descriptor(), modeFor(target)) != 0)
        return errno;
    return file.close() ? 0 : file.error();
}

}  // namespace

QString AtomicFile::Result::logLine() const
{
    return systemErrorLine(errorNumber);
}

AtomicFile::Result AtomicFile::save(const QString& path, QByteArrayView bytes)
{
    if (path.isEmpty())
        return {ENOENT};
    QString temporaryPath;
    PosixFile file = PosixFile::createUnique(path, temporaryPath);
    if (!file.isOpen())
        return {file.error()};
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = QFile::encodeName(temporaryPath);
    int error = writeTemporary(file, target, bytes);
    if (error == 0 && std::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    // The failure's errno is already held in error, so whatever unlink does to errno cannot change
    // the reported cause.
    if (error != 0)
        ::unlink(temporary.constData());
    return {error};
}

}  // namespace shell
