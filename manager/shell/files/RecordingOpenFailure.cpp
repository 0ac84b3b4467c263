/*
 * Builds the text shown when a recording does not open. message() gives the result number and the
 * path, then adds what reason() finds by reading the file's header afresh. The result number
 * matters to the reason only when the header itself shows no fault.
 */
#include "manager/shell/files/RecordingOpenFailure.h"

#include "manager/shell/files/RecordingFileHeader.h"
#include "shared/TraceIdentity.h"

#include <QDir>

namespace shell {

namespace {

// The engine's result for a header whose channel labels name no kind it shows.
constexpr std::int32_t kNoUsableChannels = 17;

}  // namespace

QString RecordingOpenFailure::message(std::int32_t result, const QString& path)
{
    // The path is filled in last, so a "%1" inside a folder name is left as it is.
    QString text = QStringLiteral("File error (#%1).\r\n\r\n\"%2\"").arg(result).arg(QDir::toNativeSeparators(path));
    if (const QString why = reason(result, path); !why.isEmpty())
        text += QStringLiteral("\r\n") + why;
    return text;
}

// The order of the tests matters: each relies on the ones before it. Channels and rate mean
// something only in a complete header with the right identity, and once those have passed,
// usable() can fail only because the samples' start lies beyond the file's end.
QString RecordingOpenFailure::reason(std::int32_t result, const QString& path)
{
    const RecordingFileHeader file(path);
    if (!file.readable())
        return QStringLiteral("cannot be read: %1.").arg(file.error());
    if (!file.complete())
        return QStringLiteral("is too short for a recording: %1 bytes, where a recording's header alone takes %2.")
            .arg(file.size())
            .arg(iozelvark::protocol::HeaderImage::kSize);
    const iozelvark::protocol::HeaderImage& header = file.header();
    if (!header.carriesTraceIdentity())
        return QStringLiteral("is not a recording of this system.");
    if (!shared::usableChannelsAndRate(header.channels(), header.rate()))
        return QStringLiteral("is damaged: its header gives %1 channels at %2 samples a second.")
            .arg(header.channels())
            .arg(header.rate());
    if (!file.usable())
        return QStringLiteral("is cut short: it ends before its samples begin.");
    if (result == kNoUsableChannels)
        return QStringLiteral("has no channel of a kind this system shows.");
    return {};
}

}  // namespace shell
