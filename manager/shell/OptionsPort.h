#pragma once

namespace shell {

// The options dialog.
class OptionsPort {
public:
    virtual ~OptionsPort() = default;

    // Fills the dialog from the current settings, shows it and gives it the focus.
    virtual void restore() = 0;
};

}  // namespace shell
