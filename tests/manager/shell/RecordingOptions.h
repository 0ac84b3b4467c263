#pragma once

#include "manager/shell/OptionsPort.h"

#include <vector>

namespace shelltest {

// The options dialog: counts its showings and keeps every folder-box update.
class RecordingOptions final : public shell::OptionsPort {
public:
    void restore() override { ++restores; }
    void updateCheckSameFolder(int check) override { sameFolderChecks.push_back(check); }

    int restores = 0;
    std::vector<int> sameFolderChecks;
};

}  // namespace shelltest
