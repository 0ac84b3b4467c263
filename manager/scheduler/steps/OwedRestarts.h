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

    OwedRestarts(const ScheduleFolder& folder, shell::LogSink& log);

    // Stored before the stop is sent.
    void owe(const QString& serial);
    // Settled: started again, or the operator told why not.
    void settle(const QString& serial);
    // What the file holds now, oldest first.
    QStringList owed() const;

private:
    QString path() const;
    void store(const QStringList& serials) const;

    const ScheduleFolder& folder_;
    shell::LogSink& log_;
};

}  // namespace scheduler
