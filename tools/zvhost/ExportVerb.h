#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "export FILE": the text export of a recording's file, chosen by its extension. An alarm file
// (".zvk") is exported by the engine into FILE.txt; prints the infoError result and the path.
// A recording (".trc") is opened on the file road and exported into FILE.dat.
class ExportVerb {
public:
    static constexpr const char* kSynopsis =
        "export FILE.zvk | FILE.trc [--start S] [--length L]   text export of an alarm file or a recording";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);

private:
    static int exportAlarmFile(const std::string& path, std::ostream& out, std::ostream& err);
    // Prints "open R", each "export-status S D" and "info-error E T", "file FILE.dat" and
    // "closed"; succeeds when the export is done.
    static int exportRecording(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
