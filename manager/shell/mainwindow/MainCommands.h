#pragma once

#include <QString>

namespace shell {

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
