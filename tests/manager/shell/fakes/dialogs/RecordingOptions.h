#pragma once

#include "manager/shell/ports/OptionsPort.h"
#include "tests/manager/shell/fakes/windows/RecordingNeighbour.h"

#include <vector>

namespace shelltest {

// The options dialog: counts its showings, loads and hidings, keeps every folder-box update,
// and records its command buttons being enabled.
class RecordingOptions final : public shell::OptionsPort, public RecordingNeighbour {
public:
    void restore() override { ++restores; }
    void open() override { ++opens; }
    void updateCheckSameFolder(int check) override { sameFolderChecks.push_back(check); }
    void enabledCommand(bool enabled) override
    {
        record(QStringLiteral("enabledCommand(%1)").arg(enabled ? QStringLiteral("True") : QStringLiteral("False")));
    }
    void load() override { ++loads; }
    void hide() override { ++hides; }
    void unload() override { ++unloads; }

    int restores = 0;
    int opens = 0;
    int loads = 0;
    int hides = 0;
    int unloads = 0;
    std::vector<int> sameFolderChecks;
};

}  // namespace shelltest
