#pragma once

#include "manager/shell/OptionsPort.h"

namespace shelltest {

// The options dialog: counts its showings.
class RecordingOptions final : public shell::OptionsPort {
public:
    void restore() override { ++restores; }

    int restores = 0;
};

}  // namespace shelltest
