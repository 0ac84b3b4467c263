#pragma once

#include "manager/shell/ports/OptionsPort.h"

namespace shell {

// Stands in for the options dialog until it exists.
class InterimOptions final : public OptionsPort {
public:
    void restore() override {}
    void updateCheckSameFolder(int) override {}
    void enabledCommand(bool) override {}
    void load() override {}
    void hide() override {}
    void unload() override {}
};

}  // namespace shell
