#pragma once

#include <QString>

#include <cstdint>

namespace shell {

class BridgeApi;
class MsgBox;

// File > "Export alarm file...": the bridge writes the text of a ".zvk" beside it. A failure is
// never silent: the operator reads why in the message box, which also logs it, with where the
// recording's alarms can be read instead. The export reads the minute counts of the alarm
// history, which live recordings do not write; their alarms are in the recording's ".alm".
class AlarmFileExport {
public:
    AlarmFileExport(BridgeApi& bridge, MsgBox& box) : bridge_(bridge), box_(box) {}

    // The bridge's result.
    std::int32_t exportFile(const QString& path);

    // The recording's alarm text file, which lies beside its alarm file: "Alarms <date>.zvk"
    // goes with "Events <date>.alm", an alarm file named after the alias with the ".alm" of
    // that name.
    static QString alarmTextPathOf(const QString& alarmFilePath);
    // Why the export failed, and where the alarms are to be read; empty for a success.
    static QString failureText(const QString& path, std::int32_t result);

private:
    BridgeApi& bridge_;
    MsgBox& box_;
};

}  // namespace shell
