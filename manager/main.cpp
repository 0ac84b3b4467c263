/*
 * Starts the manager, runs the Qt message loop if start-up succeeds, and turns the result into the
 * process's exit status.
 */
#include "manager/alarms/mail/CurlGlobal.h"
#include "manager/program/ManagerProgram.h"
#include "platform/app/GuardedApplication.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Before any thread starts.
    const alarms::CurlGlobal curl;
    platform::GuardedApplication application(argc, argv);
    // Set before program is made: AppDataLocation contains this name, and the wiring's constructor
    // already looks up or creates its base folder there.
    QApplication::setApplicationName(QStringLiteral("ZelvarkManager"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    manager::ManagerProgram program(arguments);
    if (!program.optionError().isEmpty()) {
        std::fprintf(stderr, "ZelvarkManager: %s\n", qPrintable(program.optionError()));
        return manager::ManagerProgram::kBadOption;
    }
    if (program.start() == shell::Startup::Outcome::Running) {
        // A non-zero loop result takes precedence over exitStatus, which tells a clean run from
        // unsaved settings.
        if (const int loop = QApplication::exec(); loop != 0)
            return loop;
    }
    return program.exitStatus();
}
