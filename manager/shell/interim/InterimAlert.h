#pragma once

#include "manager/shell/ports/AlertPort.h"

namespace shell {

// Stands in for the alert window until it exists.
class InterimAlert final : public AlertPort {
public:
    void setAlert(bool) override {}
    void load() override {}
    void unload() override {}
};

}  // namespace shell
