#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace zvtest {

// What zvhost printed and how it ended; exitCode is -1 when it did not end in time.
struct HostRun {
    int exitCode = -1;
    QStringList lines;
    std::string errors;
};

// zvhost with these arguments on the simulated instruments of a configuration file, waiting for
// it at most timeoutMs (it is killed then).
HostRun runZvhost(const QString& zvhost, const QString& simConfig, const QStringList& arguments, int timeoutMs);

}  // namespace zvtest
