// zvhost: a small command-line host for demonstrations and end-to-end checks.

#include "tools/zvhost/AlarmsVerb.h"
#include "tools/zvhost/AlarmTextVerb.h"
#include "tools/zvhost/AlertBoxVerb.h"
#include "tools/zvhost/BeepVerb.h"
#include "tools/zvhost/BridgeDownloadVerb.h"
#include "tools/zvhost/ClockVerb.h"
#include "tools/zvhost/DownloadVerb.h"
#include "tools/zvhost/ExportVerb.h"
#include "tools/zvhost/InfoVerb.h"
#include "tools/zvhost/ListVerb.h"
#include "tools/zvhost/ScheduleVerb.h"
#include "tools/zvhost/RecordVerb.h"
#include "tools/zvhost/ReplayVerb.h"
#include "tools/zvhost/StreamVerb.h"
#include "tools/zvhost/TestBenchVerb.h"
#include "tools/zvhost/ThresholdsVerb.h"
#include "tools/zvhost/VerbTable.h"
#include "tools/zvhost/ViewVerb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <cstring>
#include <iostream>
#include <memory>

// Builds a Qt application object, registers one entry per verb in a table, and hands the table the
// command-line words with the standard output and error streams. What the table's run returns
// becomes the exit code of the process. The kind of application has to be settled from the raw
// argv first, because Qt's own argument list exists only once the application object does. The
// comparison is exact, so "View" or "view" in a later position still gets the object without
// widgets.
int main(int argc, char* argv[])
{
    // Only the window needs a display; the other verbs keep running without one.
    const bool needsWidgets = argc > 1 && std::strcmp(argv[1], "view") == 0;
    // Held through the base class, whose destructor is virtual, so either kind is destroyed
    // correctly. Declared before the table and the arguments, it is destroyed after them and
    // outlives the verb's run.
    const std::unique_ptr<QCoreApplication> app =
        needsWidgets ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    zvhost::VerbTable verbs;
    verbs.add("info", zvhost::InfoVerb::kSynopsis, zvhost::InfoVerb::run);
    verbs.add("list", zvhost::ListVerb::kSynopsis, zvhost::ListVerb::run);
    verbs.add("beep", zvhost::BeepVerb::kSynopsis, zvhost::BeepVerb::run);
    verbs.add("clock", zvhost::ClockVerb::kSynopsis, zvhost::ClockVerb::run);
    verbs.add("schedule", zvhost::ScheduleVerb::kSynopsis, zvhost::ScheduleVerb::run);
    verbs.add("stream", zvhost::StreamVerb::kSynopsis, zvhost::StreamVerb::run);
    verbs.add("record", zvhost::RecordVerb::kSynopsis, zvhost::RecordVerb::run);
    verbs.add("download", zvhost::DownloadVerb::kSynopsis, zvhost::DownloadVerb::run);
    verbs.add("export", zvhost::ExportVerb::kSynopsis, zvhost::ExportVerb::run);
    verbs.add("replay", zvhost::ReplayVerb::kSynopsis, zvhost::ReplayVerb::run);
    verbs.add("alarmtxt", zvhost::AlarmTextVerb::kSynopsis, zvhost::AlarmTextVerb::run);
    verbs.add("bridge-download", zvhost::BridgeDownloadVerb::kSynopsis, zvhost::BridgeDownloadVerb::run);
    verbs.add("alertbox", zvhost::AlertBoxVerb::kSynopsis, zvhost::AlertBoxVerb::run);
    verbs.add("testbench", zvhost::TestBenchVerb::kSynopsis, zvhost::TestBenchVerb::run);
    verbs.add("view", zvhost::ViewVerb::kSynopsis, zvhost::ViewVerb::run);
    verbs.add("thresholds", zvhost::ThresholdsVerb::kSynopsis, zvhost::ThresholdsVerb::run);
    verbs.add("alarms", zvhost::AlarmsVerb::kSynopsis, zvhost::AlarmsVerb::run);

    zvhost::VerbTable::Arguments arguments;
    // Needs the application object above; entry 0 is the program name, so the loop starts at 1 and
    // the verb becomes the first argument.
    const QStringList commandLine = QCoreApplication::arguments();
    for (qsizetype i = 1; i < commandLine.size(); ++i)
        arguments.push_back(commandLine[i].toLocal8Bit().toStdString());
    return verbs.run(arguments, std::cout, std::cerr);
}
