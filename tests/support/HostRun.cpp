/*
 * Runs the program as a child process and turns its buffered output into a HostRun once it has
 * ended.
 */
#include "tests/support/HostRun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace zvtest {

HostRun runZvhost(const QString& zvhost, const QString& simConfig, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the child's copy of the environment changes.
    environment.insert(QStringLiteral("ZELVARK_SIM_CONFIG"), simConfig);
    process.setProcessEnvironment(environment);
    process.start(zvhost, arguments);
    HostRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waiting again reaps the killed child before its QProcess goes. A program that could not
        // be started ends up here too, with exitCode still -1.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.errors = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace zvtest
