#pragma once
// The trace files the schedule tests judge: those under the program's data folder, and the new
// ones by the serial their headers carry.

#include "tests/engine/recording/TraceContent.h"

#include <QDirIterator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

namespace e2etest {

inline QSet<QString> traceFilesUnder(const QString& folder)
{
    QSet<QString> files;
    QDirIterator found(folder, {QStringLiteral("*.trc")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.insert(found.next());
    return files;
}

inline std::map<QString, QStringList> recordingsBySerial(const QSet<QString>& files)
{
    std::map<QString, QStringList> bySerial;
    for (const QString& file : files) {
        const zvtest::TraceContent trace = zvtest::readTraceContent(file);
        bySerial[QString::fromStdString(trace.header.serialNumber()).trimmed()].append(file);
    }
    return bySerial;
}

}  // namespace e2etest
