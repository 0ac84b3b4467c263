#include "manager/program/ManagerProgram.h"

#include "manager/shell/mainwindow/MDIFormMain.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

namespace manager {

namespace {

const QString kSnapshotOption = QStringLiteral("--snapshot");

}  // namespace

ManagerProgram::ManagerProgram(QStringList arguments, shell::SchedulePort* schedule, const shell::ShellTiming& timing)
    : wiring_(schedule, timing), arguments_(std::move(arguments))
{
    snapshot_ = takeSnapshotOption(arguments_, optionError_);
    wiring_.context().setOnShutdown([] { QCoreApplication::quit(); });
}

std::optional<ManagerProgram::Snapshot> ManagerProgram::takeSnapshotOption(QStringList& arguments, QString& error)
{
    const auto at = arguments.indexOf(kSnapshotOption);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= arguments.size()) {
        error = QStringLiteral("--snapshot needs SECONDS:FILE");
        arguments.removeAt(at);
        return std::nullopt;
    }
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    const auto colon = value.indexOf(u':');
    bool valid = false;
    const int seconds = colon > 0 ? value.left(colon).toInt(&valid) : 0;
    if (!valid || seconds < 0 || colon + 1 >= value.size()) {
        error = QStringLiteral("--snapshot needs SECONDS:FILE, not ") + value;
        return std::nullopt;
    }
    return Snapshot{seconds, value.mid(colon + 1)};
}

shell::Startup::Outcome ManagerProgram::start()
{
    shell::ShellContext& context = wiring_.context();
    const shell::Startup::Outcome outcome = shell::Startup(context).run(arguments_);
    if (outcome == shell::Startup::Outcome::Running && snapshot_)
        armSnapshot(*snapshot_);
    return outcome;
}

// The grab waits until no opening is in progress, as the operator's Exit would be refused then.
void ManagerProgram::armSnapshot(const Snapshot& snapshot)
{
    shell::MDIFormMain& window = wiring_.context().mainWindow();
    const QString file = snapshot.file;
    QTimer::singleShot(std::chrono::seconds(snapshot.seconds), &window, [&window, file] {
        window.grab().save(file);
        window.close();
    });
}

}  // namespace manager
