#include "manager/shell/files/RecordingCutShort.h"

#include "manager/shell/files/RecordingFileHeader.h"

namespace shell {

namespace {

// The header's finished flag once the recording's end has counted its frames.
constexpr std::uint16_t kFinished = 1;

// Seconds with the decimals they need, at least one and at most three: 16.0, 20.25.
QString secondsText(std::uint64_t frames, std::uint16_t rate)
{
    QString text = QString::number(static_cast<double>(frames) / rate, 'f', 3);
    while (text.endsWith(u'0') && !text.endsWith(QStringLiteral(".0")))
        text.chop(1);
    return text;
}

QString lengthText(std::uint64_t frames, std::uint16_t rate)
{
    return QStringLiteral("%1 s (%2 frames)").arg(secondsText(frames, rate)).arg(frames);
}

}  // namespace

QString RecordingCutShort::note(const QString& path)
{
    const RecordingFileHeader file(path);
    if (!file.usable() || file.header().finishedFlag() != kFinished)
        return {};
    const std::uint64_t counted = file.header().samplesPerChannel();
    const std::uint64_t held = file.framesHeld();
    if (held >= counted)
        return {};
    const std::uint16_t rate = file.header().rate();
    return QStringLiteral("cut short: its header gives %1, the file holds %2")
        .arg(lengthText(counted, rate), lengthText(held, rate));
}

}  // namespace shell
