#pragma once

#include <QString>

#include <cstdint>

namespace shell {

class DeviceWindowPort;
class MDIFormMain;
class ShellContext;

// What the main window's tools do when the operator clicks them.
class MainCommands {
public:
    MainCommands(ShellContext& context, MDIFormMain& window) : context_(context), window_(window) {}

    void toolClick(const QString& key);

private:
    static bool isMenuHeader(const QString& key);
    void openFile();
    QString showTraceFileDialog();
    void openRecentFile(const QString& key);
    // Opens a recording in a free window; a window so opened comes to the front.
    std::int32_t openRecording(const QString& path);
    static void bringToFront(DeviceWindowPort& window);
    void exportFile();
    void linkFromFile();
    void allWindows();
    void link();
    void alert();
    void arrange(const QString& key);
    void activateWindow(const QString& key);
    void showLog();
    void debug();
    void schedule();
    void hideDialogsForArrangement();

    // The whole context: the toolbar's commands reach nearly every service and neighbour.
    ShellContext& context_;
    MDIFormMain& window_;
};

}  // namespace shell
