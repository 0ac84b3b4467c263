#pragma once

#include "manager/shell/OptionsPort.h"

#include <vector>

namespace shelltest {

// The options dialog: counts its showings, loads and hidings, and keeps every folder-box update.
class RecordingOptions final : public shell::OptionsPort {
public:
    void restore() override { ++restores; }
    void updateCheckSameFolder(int check) override { sameFolderChecks.push_back(check); }
    void load() override { ++loads; }
    void hide() override { ++hides; }
    void unload() override { ++unloads; }

    int restores = 0;
    int loads = 0;
    int hides = 0;
    int unloads = 0;
    std::vector<int> sameFolderChecks;
};

}  // namespace shelltest
