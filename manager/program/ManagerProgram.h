#pragma once

#include "manager/program/ProgramWiring.h"
#include "manager/program/SignalledEnd.h"
#include "manager/program/SnapshotScene.h"
#include "manager/shell/startup/Startup.h"
#include "platform/sync/ConditionWatch.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <optional>

namespace manager {

// The program as main runs it: its wiring, its own options, and start-up.
class ManagerProgram {
public:
    // The program's exit status: 0 only for a clean run.
    static constexpr int kCleanRun = 0;
    static constexpr int kStartFailed = 1;
    static constexpr int kBadOption = 2;
    static constexpr int kSettingsNotSaved = 3;
    static constexpr int kSnapshotCutShort = 4;

    // "--snapshot SECONDS:FILE": once start-up has ended the device list's "Open ALL" opens the
    // listed instruments' windows and they are tiled; that long after the program starts, the
    // main window is saved as a picture and the program shuts down as the operator's Exit would.
    // A start-up or an opening still running, or a window that receives live traces and has not
    // drawn a few seconds of them, is waited for first, at most as long again and never under two
    // minutes; a modal window, or a close still refused then, ends the program at once. No box
    // waits: each is written to standard error and takes its default answer, and the stored
    // window places stay as they were.
    struct Snapshot {
        int seconds = 0;
        QString file;
    };

    // arguments: the program's arguments after its name; timing: the intervals, which tests
    // shorten; substitutes: see ProgramWiring.
    explicit ManagerProgram(QStringList arguments, shell::SchedulePort* schedule = nullptr,
        const shell::ShellTiming& timing = {}, const ProgramSubstitutes& substitutes = {});

    // The snapshot option is taken out of the arguments; nullopt and an error text when malformed.
    static std::optional<Snapshot> takeSnapshotOption(QStringList& arguments, QString& error);

    // Runs start-up; the message loop follows when the result is Running.
    shell::Startup::Outcome start();
    // Once start-up has ended the program, or the message loop has returned.
    int exitStatus();
    const QString& optionError() const { return optionError_; }
    ProgramWiring& wiring() { return wiring_; }

private:
    void armSnapshot(const Snapshot& snapshot);
    void endSnapshot(const QString& file);
    std::chrono::milliseconds snapshotWaitLimit() const;
    // Start-up has not handed over to the message loop, or the program is busy opening.
    bool startingUp();

    ProgramWiring wiring_;
    QStringList arguments_;
    std::optional<Snapshot> snapshot_;
    QString optionError_;
    QTimer snapshotTimer_;
    SnapshotScene scene_{wiring_};
    platform::ConditionWatch sceneWait_;
    bool sceneWaited_ = false;
    std::optional<shell::Startup::Outcome> outcome_;
    SignalledEnd signalledEnd_{wiring_, [this] { return startingUp(); }};
};

}  // namespace manager
