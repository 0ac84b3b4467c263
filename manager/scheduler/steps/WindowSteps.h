#pragma once

#include <QString>

#include <cstdint>

namespace shell {
class BridgeApi;
class DeviceWindowPort;
class ShellEnginePort;
class LogSink;
class MessageTable;
}

namespace scheduler {

class EndWatch;
class ModuleSchedule;
class PlannedRuns;
class ScheduleWait;
struct ScheduleEntry;
struct StepNeighbours;

// The steps that act on the device window of an entry's serial.
class WindowSteps {
public:
    struct Parts {
        ModuleSchedule& module;
        shell::BridgeApi& bridge;
        shell::LogSink& log;
        const shell::MessageTable& messages;
        ScheduleWait& wait;
        PlannedRuns& runs;
        EndWatch& endWatch;
        const StepNeighbours& neighbours;
    };

    explicit WindowSteps(Parts parts);

    // The bound window showing that serial; null when none does.
    shell::DeviceWindowPort* findWindow(const QString& serial) const;

    // Opens the serial's window when none shows it, then shows and focuses it.
    // A copy: the table may shift while the window binds.
    void open(QString serial);
    void savingOnZelvark(int slot, shell::DeviceWindowPort* window);
    // The steps on the window; each answers the entry's slot once done, -1 when it is gone.
    int exportTrace(int slot, shell::DeviceWindowPort& window);
    // Downloads the site the run recorded once the acquisition the run stops has ended.
    int importTrace(int slot, shell::DeviceWindowPort& window);
    // Begins the entry's run: the instrument's own timed end must not come before the planned end.
    int durationTime(int slot, shell::DeviceWindowPort& window);
    int setClock(int slot, shell::DeviceWindowPort& window);
    // The device window's tool that starts a recording.
    static const QString kSaveTool;
    // The window records already, or has begun to: its Save is pressed before its engine reports
    // the recording.
    static bool recordsAlready(shell::DeviceWindowPort& window);
    // What the duration step hands the instrument, in seconds; 0 for no timed end.
    static std::int32_t instrumentSeconds(bool acquiring, qint64 msToEnd);

private:
    // The window reports the end of the step's work; the wait maps the report to the entry.
    void awaitReport(shell::DeviceWindowPort& window, int slot, std::int64_t step);
    // The chain goes on without the window's work; nothing goes on for slot -1.
    void releaseAtOnce(shell::DeviceWindowPort& window, int slot);
    void configureFileExport(const ScheduleEntry& entry, shell::DeviceWindowPort& window);
    // Nothing to download: the entry goes on at once, rather than wait for ever.
    void skipImport(int slot, const QString& why);
    void startImport(const QString& serial, std::int32_t timerId, std::int32_t site, bool ended);
    // The site the run recorded into: the one it noted, else the one before the engine's next
    // site, cycling through them.
    std::int32_t recordedSite(std::int32_t timerId, const shell::ShellEnginePort& engine) const;
    // Lets pending messages be handled: the entry may have moved meanwhile.
    int exportImported(int slot, shell::DeviceWindowPort& window);
    // The text file of the imported recording; empty when it would not lie under pathFile.
    static QString importedExportName(shell::DeviceWindowPort& window);

    Parts parts_;
};

}  // namespace scheduler
