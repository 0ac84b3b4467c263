#include "manager/program/ManagerProgram.h"

#include "manager/shell/mainwindow/MDIFormMain.h"
#include "platform/sync/NestedWaits.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace manager {

namespace {

const QString kSnapshotOption = QStringLiteral("--snapshot");
constexpr std::chrono::minutes kLeastSnapshotWait{2};

}  // namespace

ManagerProgram::ManagerProgram(QStringList arguments, shell::SchedulePort* schedule, const shell::ShellTiming& timing,
    const ProgramSubstitutes& substitutes)
    : wiring_(schedule, timing, substitutes), arguments_(std::move(arguments))
{
    snapshot_ = takeSnapshotOption(arguments_, optionError_);
    if (snapshot_)
        wiring_.runUnattended();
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

// The snapshot's deadline runs from before start-up, so that nothing start-up waits for can
// outlast it.
shell::Startup::Outcome ManagerProgram::start()
{
    if (snapshot_)
        armSnapshot(*snapshot_);
    outcome_ = shell::Startup(wiring_.context()).run(arguments_);
    if (*outcome_ != shell::Startup::Outcome::Running)
        snapshotTimer_.stop();
    else if (snapshot_)
        scene_.openWhenStarted([this] { return startingUp(); }, snapshotWaitLimit());
    return *outcome_;
}

int ManagerProgram::exitStatus()
{
    if (outcome_ != shell::Startup::Outcome::Running)
        return kStartFailed;
    return wiring_.context().settingsStore().saveFailed() ? kSettingsNotSaved : kCleanRun;
}

void ManagerProgram::armSnapshot(const Snapshot& snapshot)
{
    snapshotTimer_.setSingleShot(true);
    snapshotTimer_.setInterval(std::chrono::seconds(snapshot.seconds));
    const QString file = snapshot.file;
    QObject::connect(&snapshotTimer_, &QTimer::timeout, [this, file] { endSnapshot(file); });
    snapshotTimer_.start();
}

bool ManagerProgram::startingUp()
{
    return !outcome_ || wiring_.context().globals().busy;
}

std::chrono::milliseconds ManagerProgram::snapshotWaitLimit() const
{
    return std::max<std::chrono::milliseconds>(snapshotTimer_.intervalAsDuration(), kLeastSnapshotWait);
}

// A loaded machine can take longer to start, or to draw the live traces, than the snapshot's
// time: the picture is of the started program with its windows drawn, so that is waited for
// once. A modal window or a refused close would keep the program: it then ends where it stands.
// A shutdown that waits for its windows ends the program itself. Inside another's wait, which the
// end never begins in, the snapshot is taken once that wait has returned.
void ManagerProgram::endSnapshot(const QString& file)
{
    if (platform::NestedWaits::inside()) {
        sceneWait_.start([] { return true; }, {}, [this, file](bool) { endSnapshot(file); });
        return;
    }
    const auto pictured = [this] { return !startingUp() && scene_.ready(); };
    if (!sceneWaited_ && !pictured() && !QApplication::activeModalWidget()) {
        sceneWaited_ = true;
        sceneWait_.start(pictured, snapshotWaitLimit(), [this, file](bool) { endSnapshot(file); });
        return;
    }
    shell::MDIFormMain* window = wiring_.context().loadedMainWindow();
    if (window && window->isVisible())
        window->grab().save(file);
    if (window && !QApplication::activeModalWidget() && (window->close() || window->shuttingDown()))
        return;
    std::fprintf(stderr, "ZelvarkManager: the snapshot's time is over while the program is still busy; it ends now\n");
    std::fflush(stderr);
    std::_Exit(kSnapshotCutShort);
}

}  // namespace manager
