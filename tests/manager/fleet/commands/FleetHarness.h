#pragma once

#include "manager/fleet/commands/ModulePlotter.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QStringList>

#include <vector>

namespace fleettest {

// What a device window slot holds at the start of a fleet test.
enum class SlotKind { Free, Binding, File, Idle, Acquiring, Saving };

struct SlotSpec {
    // The "ID_Freq" and "ID_SiteNumber" lists; four rates and four sites unless given.
    SlotSpec(SlotKind kind = SlotKind::Free, QStringList rates = {}, int sites = 4)
        : kind(kind), rates(std::move(rates)), sites(sites)
    {
    }

    SlotKind kind;
    QStringList rates;
    int sites;
};

// The fleet commands over the started shell's twelve fake device windows, each made from one
// short description; slots past the descriptions are free. Every window has the toolbar tools
// the commands change, its lists at their first entry and no tool pressed.
class FleetHarness {
public:
    explicit FleetHarness(
        const std::vector<SlotSpec>& descriptions, shell::ShellTiming timing = shelltest::ShellHarness::shortTiming());
    ~FleetHarness();
    FleetHarness(const FleetHarness&) = delete;
    FleetHarness& operator=(const FleetHarness&) = delete;

    shelltest::FakeDeviceWindow& window(int slot) { return *shell.deviceWindows.at(static_cast<std::size_t>(slot)); }
    // Everything the fleet can change on a window, as one text.
    QString stateOf(int slot);
    QStringList states();
    // The slots whose state differs from states.
    std::vector<int> changedSince(const QStringList& before);
    std::int32_t handlersActed();
    bool allKeysOn();

    shelltest::ShellHarness shell;
    fleet::ModulePlotter fleet{[this]() -> shell::ShellContext& { return shell.context(); }};

private:
    void addTools(shelltest::FakeDeviceWindow& window, const SlotSpec& spec);
    void bind(int slot, const SlotSpec& spec);
};

}  // namespace fleettest
