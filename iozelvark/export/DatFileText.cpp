/*
 * Derives export names from recording paths and finds or overwrites places in an export by
 * counting its line ends. Finding the first data row relies on the line layout that DatHeader
 * builds, so the two must change together. Nothing is remembered between calls.
 */
#include "iozelvark/export/DatFileText.h"

#include "iozelvark/export/DatHeader.h"
#include "platform/files/File.h"

#include <QFile>

#include <array>
#include <optional>
#include <span>
#include <vector>
#include <algorithm>

namespace iozelvark {

namespace {

constexpr std::size_t kHeaderSearchBytes = 1024;
// The channel count stands on the line after this many line ends.
constexpr int kChannelCountLine = 25;
constexpr std::int64_t kScanPiece = 4096;

// The offset that follows line end number `count` (a CR followed by LF), if the bytes hold it.
std::optional<std::size_t> afterLineEnd(std::span<const char> bytes, int count)
{
    int seen = 0;
    // Stops one byte early so that the LF can be looked at; a CR as the last byte is not counted.
    // In "a\r\nb", line end 1 gives offset 3.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == '\r' && bytes[i + 1] == '\n' && ++seen == count)
            return i + 2;
    }
    return std::nullopt;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

QString DatFileText::shortFileName(const QString& path)
{
    // The later of the two separators wins, so paths that mix them work; lastIndexOf gives -1 for
    // a missing one.
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return separator < 0 ? path : path.mid(separator + 1);
}

QString DatFileText::datPathOf(const QString& tracePath)
{
    return tracePath + QStringLiteral(".dat");
}

std::string DatFileText::datFileOf(const QString& tracePath)
{
    return QFile::encodeName(datPathOf(tracePath)).toStdString();
}

std::string DatFileText::shortNameText(const QString& path)
{
    return shortFileName(path).toLatin1().toStdString();
}

std::int32_t DatFileText::findDatDataStart(const QString& tracePath)
{
    platform::File file;
    if (!file.openForReading(datFileOf(tracePath)))
        return -1;
    std::vector<char> bytes(kHeaderSearchBytes);
    const std::int64_t read = file.readAt(0, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
    // A failed read becomes an empty text, which ends in -1 below.
    const std::span<const char> text(bytes.data(), static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
    const std::optional<std::size_t> countAt = afterLineEnd(text, kChannelCountLine);
    // The line end may be the last thing read, leaving no digit to look at.
    if (!countAt || *countAt >= text.size() || !isDigit(text[*countAt]))
        return -1;
    int channels = text[*countAt] - '0';
    if (*countAt + 1 < text.size() && isDigit(text[*countAt + 1]))
        channels = channels * 10 + (text[*countAt + 1] - '0');
    // The count fixes the length of the header: 3 channels give 28 + 3 + 4 = 35 lines, and the
    // rows start after line end 35.
    const std::optional<std::size_t> rows = afterLineEnd(text, DatHeader::lineCount(channels));
    return rows ? static_cast<std::int32_t>(*rows) : -1;
}

bool DatFileText::writeAtLine(platform::File& file, int line, std::string_view text)
{
    if (line <= 0)
        return false;
    std::array<std::uint8_t, kScanPiece> piece{};
    int seen = 0;
    for (std::int64_t offset = 0;;) {
        const std::int64_t read = file.readAt(offset, piece);
        if (read <= 0)
            return false;
        for (std::int64_t i = 0; i < read; ++i) {
            // Counts every LF, with or without a CR before it. Since a single byte is sought, a
            // line end split between two pieces is still found. The text must fit the old line, or
            // it runs over the line end and what follows.
            if (piece[static_cast<std::size_t>(i)] == '\n' && ++seen == line) {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
                return file.writeAt(offset + i + 1, std::span(bytes, text.size()))
                    == static_cast<std::int64_t>(text.size());
            }
        }
        offset += read;
    }
}

}  // namespace iozelvark
