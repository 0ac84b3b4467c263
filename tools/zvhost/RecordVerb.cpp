/*
 * Runs one recording from the command line and reports what it left on disk. run() parses the
 * options, opens the control, takes a snapshot of the folder before and after the recording, and
 * prints the files that differ. The RecordingRun has to exist before the acquisition starts,
 * because it answers the control's pages and alarms. The exit code is 0 only if recording,
 * stopping and closing all succeeded.
 */
#include "tools/zvhost/RecordVerb.h"

#include "tools/zvhost/Acquisition.h"
#include "tools/zvhost/FileSnapshot.h"
#include "tools/zvhost/OpenedControl.h"
#include "tools/zvhost/RecordOptions.h"
#include "tools/zvhost/RecordingRun.h"

#include "iozelvark/IOZelvark.h"
#include "iozelvark/protocol/HeaderImage.h"
#include "shared/AlarmSettingsBlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>
#include <ostream>
#include <vector>

namespace zvhost {

namespace {

const QStringList kRecordingFiles{QStringLiteral("*.trc"), QStringLiteral("*.zvk"), QStringLiteral("*.alm")};

// The start of the file is read straight into the header object through the view that bytes()
// gives, and the getters then work on it. If the file cannot be opened, the figures printed are
// those of a newly constructed header.
void printTraceFile(const QString& path, std::ostream& out)
{
    iozelvark::protocol::HeaderImage header;
    QFile file(path);
    const auto bytes = header.bytes();
    if (file.open(QIODevice::ReadOnly))
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    out << "file " << path.toStdString() << "\n"
        << "channels " << header.channels() << "\n"
        << "rate " << header.rate() << "\n"
        << "samples " << header.samplesPerChannel() << "\n"
        << "lost " << header.lostSamples() << "\n"
        << "finished " << header.finishedFlag() << "\n";
}

// Counts newline characters, so text after the last newline adds nothing: two lines with a single
// newline between them give 1. A file that cannot be opened counts as 0.
qint64 lineCount(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

// What the recording wrote: trace files, then alarm files, alarm text files and the aggregate.
void printFiles(const std::vector<QString>& changed, const QString& allAlarms, std::ostream& out)
{
    std::map<QString, std::vector<QString>> bySuffix;
    bool aggregateChanged = false;
    for (const QString& path : changed) {
        // allAlarms arrives already cleaned, so only path is cleaned for the comparison. The
        // aggregate stays out of the groups, or its suffix could list it a second time among the
        // ordinary files.
        if (QDir::cleanPath(path) == allAlarms)
            aggregateChanged = true;
        else
            bySuffix[QFileInfo(path).suffix()].push_back(path);
    }
    for (const QString& path : bySuffix[QStringLiteral("trc")])
        printTraceFile(path, out);
    for (const QString& path : bySuffix[QStringLiteral("zvk")])
        out << "zvk " << path.toStdString() << "\nzvk-bytes " << QFile(path).size() << "\n";
    for (const QString& path : bySuffix[QStringLiteral("alm")])
        out << "alm " << path.toStdString() << "\nalm-lines " << lineCount(path) << "\n";
    if (aggregateChanged)
        out << "all-alarms " << allAlarms.toStdString() << "\nall-alarms-lines " << lineCount(allAlarms) << "\n";
}

bool acquireAndRecord(iozelvark::IOZelvark& control, RecordingRun& recording, const RecordOptions& options, std::ostream& err)
{
    if (!control.readThreshold(static_cast<qint16>(control.moduleLinked()))) {
        err << "zvhost: the thresholds were not read\n";
        return false;
    }
    if (!Acquisition::start(control, err))
        return false;
    const bool recorded = recording.record(options.mode, options.seconds);
    // stop() stands on the left so that the acquisition also ends after a failed recording; with
    // the operands swapped, a false recorded would skip it.
    return Acquisition::stop(control) && recorded;
}

}  // namespace

int RecordVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<RecordOptions> options = RecordOptions::parse(arguments);
    if (!options) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    OpenedControl opened(options->serial, out);
    if (!opened.opened())
        return 1;
    iozelvark::IOZelvark& control = opened.control();
    control.setPathFile(options->dir);
    if (options->alarmTexts) {
        shared::AlarmSettingsBlock settings{};
        settings.writeTexts = 1;
        control.setInfoAlarmToSend(settings);
    }
    // Pages and alarms are taken until the acquisition has stopped, and the engine's word on a
    // file it could not finish comes as the control closes.
    RecordingRun recording(control, out, err);
    const FileSnapshot before(options->dir, kRecordingFiles);
    const bool recorded = acquireAndRecord(control, recording, *options, err);
    const FileSnapshot after(options->dir, kRecordingFiles);
    printFiles(after.changedSince(before), QDir::cleanPath(control.fileNameALM()), out);
    // close() is evaluated first for the same reason: the control is closed even when the
    // recording failed.
    return opened.close(err) && recorded ? 0 : 1;
}

}  // namespace zvhost
