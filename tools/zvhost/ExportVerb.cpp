/*
 * Exports a recording's file as text, choosing the way by extension. An alarm file goes straight
 * to the engine without being opened, and the first infoError is its result. A recording is opened
 * through FileRoad, exported while its status signals are printed, and closed again. Both ways
 * pump events until a slot has stored a value or the time limit passes.
 */
#include "tools/zvhost/ExportVerb.h"

#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"
#include "tools/zvhost/FileRoad.h"

#include <QObject>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace zvhost {

namespace {

// Bound for the export's result; a file of any real size is written far sooner.
constexpr std::chrono::milliseconds kResultTimeout{60000};
// A recording's export rests after every tenth piece, so a long one takes its time.
constexpr std::chrono::milliseconds kRecordingTimeout{3600000};
constexpr qint32 kExportDone = 7;

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // suffix. For "a.zvk" and ".zvk" the comparison starts at 5 - 4 = 1.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int ExportVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() == 1 && endsWith(arguments.front(), ".zvk"))
        return exportAlarmFile(arguments.front(), out, err);
    if (!arguments.empty() && endsWith(arguments.front(), ".trc"))
        return exportRecording(arguments, out, err);
    err << "usage: zvhost " << kSynopsis << "\n";
    return VerbTable::kUsageError;
}

int ExportVerb::exportAlarmFile(const std::string& path, std::ostream& out, std::ostream& err)
{
    iozelvark::IOZelvark control;
    std::optional<qint32> result;
    QObject::connect(&control, &iozelvark::IOZelvark::infoError, [&result](qint32 error, qint32) {
        // Later signals leave the first result as it is.
        if (!result)
            result = error;
    });
    control.exportZVKFile(QString::fromLocal8Bit(path.c_str()));
    if (!platform::pumpUntil([&result] { return result.has_value(); }, kResultTimeout)) {
        err << "no result from the export\n";
        return 1;
    }
    out << "result " << *result << "\n";
    if (*result != 0)
        return 1;
    out << "file " << path << ".txt\n";
    return 0;
}

int ExportVerb::exportRecording(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<FileRoad::Window> window = FileRoad::parse(arguments);
    if (!window) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    iozelvark::IOZelvark control;
    if (!FileRoad::open(control, window->path, out))
        return 1;
    std::optional<qint32> end;
    // Connected after the open, so signals sent during it are neither printed nor taken for the
    // end.
    QObject::connect(&control, &iozelvark::IOZelvark::exportFileStatus, [&out, &end](qint32 status, qint32 data) {
        out << "export-status " << status << " " << data << "\n";
        // 3 and 5 keep the wait going and any other status ends it: after 3, 5, 3, 7 the end is 7.
        if (status != 3 && status != 5)
            end = status;
    });
    QObject::connect(&control, &iozelvark::IOZelvark::infoError, [&out, &end](qint32 error, qint32 type) {
        out << "info-error " << error << " " << type << "\n";
        end = error;
    });
    control.exportTRC2DAT(QString(), window->start.value_or(0.0), window->length.value_or(-1.0));
    if (!platform::pumpUntil([&end] { return end.has_value(); }, kRecordingTimeout))
        err << "no end of the export\n";
    // After a timeout the end is still empty, which compares unequal to 7.
    if (end == kExportDone)
        out << "file " << window->path << ".dat\n";
    // Kept in a variable of its own, so the control is closed even when the export failed.
    const bool closed = FileRoad::close(control, out, err);
    return end == kExportDone && closed ? 0 : 1;
}

}  // namespace zvhost
