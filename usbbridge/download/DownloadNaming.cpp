/*
 * Turns the header image's serial, the partition and a timestamp into the full path for a
 * downloaded trace. makePath makes the import folder, then the serial's folder under it, and adds
 * the name from fileName. An empty result at any stage ends the work, so callers must test for it.
 * The trace file itself is not created here.
 */
#include "usbbridge/download/DownloadNaming.h"

#include "platform/paths/PathPart.h"

#include <QDir>

#include <algorithm>

namespace bridge {

std::string DownloadNaming::serialText(std::span<const std::uint8_t> headerImage)
{
    std::string text(kSerialSize, ' ');
    // XOR with 1 swaps neighbours: byte 0 goes to text[1] and byte 1 to text[0]. The image must
    // hold at least 0x41F0 + 16 = 0x4200 bytes, as the index is unchecked.
    for (std::size_t i = 0; i < kSerialSize; ++i)
        text[i ^ 1] = static_cast<char>(headerImage[kSerialAt + i]);
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    // A slash left in the serial would read as a folder separator.
    std::replace(text.begin(), text.end(), '/', '-');
    return text;
}

std::string DownloadNaming::fileName(int partition, const QDateTime& now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // Partition 2 on 5 March 2024 at 09:07:03 gives "Zelvark (2) 05-03-2024 09-07-03.trc".
    const QString name = QStringLiteral("Zelvark (%1) %2-%3-%4 %5-%6-%7.trc")
                             .arg(partition)
                             .arg(two(date.day()), two(date.month()))
                             .arg(date.year(), 4, 10, QLatin1Char('0'))
                             .arg(two(time.hour()), two(time.minute()), two(time.second()));
    return name.toStdString();
}

std::string DownloadNaming::makePath(const std::string& traceFolder, std::span<const std::uint8_t> headerImage, int partition,
                                     const QDateTime& now)
{
    if (traceFolder.empty())
        return {};
    const QString importFolder = QString::fromStdString(traceFolder) + '/' + kImportFolder;
    if (!QDir().mkpath(importFolder))
        return {};
    const QString serialFolder =
        platform::joinUnderRoot(importFolder, {QString::fromLatin1(QByteArray::fromStdString(serialText(headerImage)))});
    if (serialFolder.isEmpty() || !QDir().mkpath(serialFolder))
        return {};
    const QString path = serialFolder + '/' + QString::fromStdString(fileName(partition, now));
    return platform::isUnderRoot(importFolder, path) ? path.toStdString() : std::string();
}

}  // namespace bridge
