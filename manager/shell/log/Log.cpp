/*
 * Numbers and stamps each accepted text, keeps it in a list and mirrors it to the log window if
 * one has been made. Ring texts take the same path through addLogLine. One flags word holds
 * hidden, pause and on-top; the window's boxes write to it and applyLogFlags pushes it back to the
 * window. initLog settles the folder that saveLogFile writes into.
 */
#include "manager/shell/log/Log.h"

#include "manager/shell/log/LogWindow.h"
#include "manager/shell/files/PosixFile.h"
#include "manager/shell/messages/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace shell {

namespace {

QString asFolder(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

}  // namespace

Log::Log(const platform::Clock& clock, const ShellTiming& timing, const QString& baseFolder)
    : clock_(clock), timing_(timing), baseFolder_(asFolder(baseFolder))
{
}

Log::~Log() = default;

void Log::initLog()
{
    counter_ = 0;
    ring_.bytes.fill(0);
    // An empty folder name fails this test too, so the fallback also serves when no folder was
    // set. Only the fallback is created; lines already listed stay.
    if (!QFileInfo(logFolder_).isDir()) {
        logFolder_ = baseFolder_ + QStringLiteral("Log/");
        QDir().mkpath(logFolder_);
    }
}

void Log::applyLogFlags(quint32 flags)
{
    flags_ = flags;
    LogWindow& window = logWindow();
    window.setCheckBoxes((flags_ & kPause) != 0, (flags_ & kOnTop) != 0);
    setLogOnTop();
    window.setVisible((flags_ & kHidden) == 0);
}

void Log::addLogLine(const QString& text)
{
    if (echo_)
        std::fprintf(stderr, "ZelvarkManager: %s\n", qPrintable(text));
    // Tested before counting, so lines dropped during a pause leave no hole in the numbering.
    if (isPaused())
        return;
    if (++counter_ > kMaxLines)
        clearLog();
    const QString line = formatLine(text);
    lines_.append(line);
    if (window_)
        window_->appendLine(line);
}

void Log::addRingLine(quint32 start, quint32 length)
{
    if (isPaused())
        return;
    QString text;
    if (length < shared::LogRing::kSize) {
        text.reserve(length);
        // The mask wraps the index and relies on the ring's size being a power of two. With a size
        // of 8, start 6 and length 4 would read bytes 6, 7, 0 and 1.
        for (quint32 i = 0; i < length; ++i)
            text.append(QChar::fromLatin1(ring_.bytes[(start + i) & (shared::LogRing::kSize - 1)]));
    }
    addLogLine(text);
}

void Log::addDebugLine([[maybe_unused]] const QString& text)
{
}

void Log::clearLog()
{
    lines_.clear();
    counter_ = 0;
    if (window_)
        window_->clearLines();
}

void Log::setLogOnTop()
{
    if (window_)
        window_->setStaysOnTop((flags_ & kOnTop) != 0);
}

QString Log::saveLogFile(const QString& text)
{
    const QString name = QStringLiteral("Log %1.log").arg(QLocale::c().toString(clock_.localNow(), QStringLiteral("yyyy-MM-dd hh.mm.ss")));
    PosixFile file = PosixFile::createForWriting(QDir(logFolder_).filePath(name));
    // Every character outside Latin-1 is written as "?".
    const bool written = file.writeAll(text.toLatin1()) && file.close();
    if (!written) {
        addLogLine(QStringLiteral("Status Error (saveLogError): 0"));
        addLogLine(systemErrorLine(file.error()));
        return {};
    }
    return name;
}

void Log::setPause(bool on)
{
    setFlag(kPause, on);
}

void Log::setAlwaysOnTop(bool on)
{
    setFlag(kOnTop, on);
    setLogOnTop();
}

void Log::logWindowClosed()
{
    setFlag(kHidden, true);
}

quint32 Log::unloadLog()
{
    // If the window was never made, the hidden bit stays as it was set.
    if (window_)
        setFlag(kHidden, !window_->isVisible());
    return flags_;
}

// Tools > Log: over the other windows, on top as its box says, and taking the keys.
void Log::showInFront()
{
    LogWindow& window = logWindow();
    setLogOnTop();
    window.show();
    window.raise();
    window.activateWindow();
}

LogWindow& Log::logWindow()
{
    // A new window fills itself from lines_ but knows nothing of the flags, so callers apply those
    // afterwards.
    if (!window_)
        window_ = std::make_unique<LogWindow>(*this, timing_.logSaveLock);
    return *window_;
}

void Log::setFlag(quint32 bit, bool on)
{
    flags_ = on ? flags_ | bit : flags_ & ~bit;
}

QString Log::formatLine(const QString& text) const
{
    const QString stamp = QLocale::c().toString(clock_.localNow(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // The number is padded to three digits: 7 becomes 007, while 1234 stays whole. Stamp and text
    // go in with one call, so a "%2" inside the text is not taken for a placeholder.
    return QStringLiteral("[%1  %2]  %3").arg(counter_, 3, 10, QLatin1Char('0')).arg(stamp, text);
}

}  // namespace shell
