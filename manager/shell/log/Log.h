#pragma once

#include "manager/shell/log/LogSink.h"
#include "manager/shell/common/ShellTiming.h"
#include "platform/time/Clock.h"
#include "shared/LogRing.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace shell {

class LogWindow;

// The program log: numbered, time-stamped lines kept in memory until the operator saves them,
// the flags of the log window, and the ring the bridge writes its texts into. The window is
// made on first use and only hidden and shown after that; the log works without it.
class Log final : public LogSink {
public:
    // Bits of the flags word.
    static constexpr quint32 kHidden = 1;
    static constexpr quint32 kPause = 2;
    static constexpr quint32 kOnTop = 4;

    // The list never holds more lines between clearings.
    static constexpr int kMaxLines = 32767;

    // baseFolder stands in for the log folder when that does not exist.
    Log(const platform::Clock& clock, const ShellTiming& timing, const QString& baseFolder);
    ~Log() override;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Numbering restarts, the ring is zeroed, and a missing log folder becomes <base>/Log/.
    void initLog();
    void applyLogFlags(quint32 flags);
    void addLogLine(const QString& text) override;
    // The ring's bytes at (start + i) modulo its size; a length of a whole ring or more reads
    // nothing.
    void addRingLine(quint32 start, quint32 length);
    void addDebugLine(const QString& text) override;
    void clearLog();
    void setLogOnTop();
    // Writes a new save file in the log folder and returns its name, or "" after logging why not.
    QString saveLogFile(const QString& text);

    // The log window's check boxes and close box.
    void setPause(bool on);
    void setAlwaysOnTop(bool on);
    void logWindowClosed();

    // The word the settings keep at shutdown: bit 1 then follows the window.
    quint32 unloadLog();

    // From now on every line goes to standard error as well, paused or not: for an end nobody
    // watches, whose log window closes with the program, since a desktop's journal keeps that.
    void echoToStandardError() { echo_ = true; }
    bool echoesToStandardError() const { return echo_; }

    quint32 flags() const { return flags_; }
    qint32 counter() const { return counter_; }
    const QStringList& lines() const { return lines_; }
    shared::LogRing& ring() { return ring_; }
    const QString& logFolder() const { return logFolder_; }
    void setLogFolder(const QString& folder) { logFolder_ = folder; }

    LogWindow& logWindow();
    void showInFront();

private:
    bool isPaused() const { return (flags_ & kPause) != 0; }
    void setFlag(quint32 bit, bool on);
    QString formatLine(const QString& text) const;

    const platform::Clock& clock_;
    const ShellTiming timing_;
    const QString baseFolder_;
    QString logFolder_;
    quint32 flags_ = 0;
    qint32 counter_ = 0;
    QStringList lines_;
    shared::LogRing ring_{};
    std::unique_ptr<LogWindow> window_;
    bool echo_ = false;
};

}  // namespace shell
