#pragma once

#include "manager/program/ProgramWiring.h"
#include "manager/shell/startup/Startup.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace manager {

// The program as main runs it: its wiring, its own options, and start-up.
class ManagerProgram {
public:
    // "--snapshot SECONDS:FILE": that long after start-up the main window is saved as a picture
    // and the program shuts down as the operator's Exit would.
    struct Snapshot {
        int seconds = 0;
        QString file;
    };

    // arguments: the program's arguments after its name; timing: the intervals, which tests
    // shorten.
    explicit ManagerProgram(QStringList arguments, shell::SchedulePort* schedule = nullptr,
        const shell::ShellTiming& timing = {});

    // The snapshot option is taken out of the arguments; nullopt and an error text when malformed.
    static std::optional<Snapshot> takeSnapshotOption(QStringList& arguments, QString& error);

    // Runs start-up; the message loop follows when the result is Running.
    shell::Startup::Outcome start();
    const QString& optionError() const { return optionError_; }
    ProgramWiring& wiring() { return wiring_; }

private:
    void armSnapshot(const Snapshot& snapshot);

    ProgramWiring wiring_;
    QStringList arguments_;
    std::optional<Snapshot> snapshot_;
    QString optionError_;
};

}  // namespace manager
