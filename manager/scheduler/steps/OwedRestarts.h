#pragma once

#include <QString>
#include <QStringList>

namespace shell {
class LogSink;
}

namespace scheduler {

class ScheduleFolder;

// The acquisitions that planned runs stop to end their recordings and owe a new start, by the
// instrument's serial. Each is kept in a file of the schedules folder from before the stop until
// the acquisition runs again, so that a program ended in between finds it at its next start.
class OwedRestarts {
public:
    static const QString kFileName;
    // One serial for each instrument the bridge can list, each at most 16 characters of up to
    // three bytes and its line end, fit well inside.
    static constexpr qint64 kMostBytes = 4096;
    static constexpr qsizetype kMostSerials = 64;

    OwedRestarts(const ScheduleFolder& folder, shell::LogSink& log);

    // Stored before the stop is sent. A serial is taken with or without its padding, here and
    // in the file alike.
    void owe(const QString& serial);
    // Settled: started again, or the operator told why not.
    void settle(const QString& serial);
    // What the file holds now, oldest first: the lines that can be an instrument's serial, each
    // blank-padded to 16 characters as the key of the instrument's window and list row. A
    // file that is not a regular one, that is larger than any list of serials, or that cannot
    // be read owes nothing, and neither do its lines that cannot be serials; the log says so
    // once, until the file reads whole and clean again.
    QStringList owed() const;

private:
    QString path() const;
    void store(const QStringList& serials) const;
    void refuse(const QString& file, const QString& why) const;
    void tellPassed(const QString& file, qsizetype count, qsizetype first, const QString& why) const;
    void tell(const QString& line) const;

    const ScheduleFolder& folder_;
    shell::LogSink& log_;
    // The last line logged of the note: a note read again and again is not logged each time.
    mutable QString said_;
};

}  // namespace scheduler
