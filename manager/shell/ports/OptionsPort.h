#pragma once

namespace shell {

// The options dialog.
class OptionsPort {
public:
    virtual ~OptionsPort() = default;

    // Fills the dialog from the current settings, shows it and gives it the focus.
    virtual void restore() = 0;
    // The operator's command: a dialog that stands open, behind another window too, comes to the
    // front as it stands, keeping what was typed and not applied; a hidden one is restored.
    virtual void open() = 0;

    // 1 ticks the "Same as trace folder" box, which disables the alarm-folder controls.
    virtual void updateCheckSameFolder(int check) = 0;

    // Enables or disables the dialog's OK, Cancel and Apply: disabled while an instrument
    // acquires.
    virtual void enabledCommand(bool enabled) = 0;

    // Loaded hidden at start-up, hidden while device windows open, unloaded at shutdown.
    virtual void load() = 0;
    virtual void hide() = 0;
    virtual void unload() = 0;
};

}  // namespace shell
