#pragma once

#include <QString>

namespace shell {
class MDIFormMain;
}

namespace testbench {

// The main window's tools as the bench drives them: pressed and released as if the operator
// had clicked them, combos moved by index.
class MainToolbar {
public:
    explicit MainToolbar(shell::MDIFormMain& main) : main_(main) {}

    bool isPressed(const QString& key) const;
    void press(const QString& key) { setPressed(key, true); }
    void release(const QString& key) { setPressed(key, false); }
    void setPressed(const QString& key, bool pressed);
    void pressIfReleased(const QString& key);
    // Releases the tool when pressed; true when it was.
    bool releaseIfPressed(const QString& key);
    void selectEntry(const QString& key, int index);

private:
    shell::MDIFormMain& main_;
};

}  // namespace testbench
