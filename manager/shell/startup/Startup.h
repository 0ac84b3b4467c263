#pragma once

#include <QString>
#include <QStringList>

namespace shell {

class ShellContext;

// The program's start-up road, in its fixed order, up to the message loop.
class Startup {
public:
    enum class Outcome {
        Running,  // the main window is up: run the message loop
        Ended     // the program ends without a message loop
    };

    static const QString kLockFileName;

    explicit Startup(ShellContext& context) : context_(context) {}

    // arguments: the program's arguments after its name.
    Outcome run(const QStringList& arguments);

    // The index of the first argument matching the switch, or -1. Switches are lower case;
    // "file=" and ".trc" also need the file they name to exist.
    int findArgument(const QString& switchText) const;
    // The driver check; false when the operator ends the program.
    bool checkBridge();
    void sendVersion();
    void initFrequencyTables();

private:
    bool takeInstanceLock();
    void logProgramLines();
    void reportLibraryMissing(const QString& problem, const QString& library, const QString& variable);
    // Says which of the places the program keeps its files in cannot be written.
    void reportUnusableStorage();
    void applyLogSettings(bool logSwitch);
    void showSplash(bool presentation);
    void setUpWindowsAndTools();
    void loadDialogs();
    void showToolsAndInitialise();
    void listDevices();
    void placeMainWindow();
    void showMainWindow(bool presentation);
    void showFirstRunNote();
    void openCommandLineFile();
    Outcome startupFailed();

    // The whole context: start-up loads and sets up nearly everything the context holds.
    ShellContext& context_;
};

}  // namespace shell
