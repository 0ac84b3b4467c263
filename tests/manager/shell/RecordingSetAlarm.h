/*
 * Stands in for the threshold window: hiding, redrawing and enabling are recorded as lines, while
 * loading and unloading change only the state that isLoaded() reports.
 */
#pragma once

#include "manager/shell/SetAlarmPort.h"
#include "tests/manager/shell/RecordingNeighbour.h"

namespace shelltest {

// The threshold window as a call log; it remembers being loaded.
class RecordingSetAlarm final : public shell::SetAlarmPort, public RecordingNeighbour {
public:
    void load() override { loaded_ = true; }
    bool isLoaded() const override { return loaded_; }
    void hide() override { record(QStringLiteral("setAlarm.hide()")); }
    void redraw() override { record(QStringLiteral("setAlarm.redraw()")); }
    // The flag is written as 1 or 0, so tests expect "setAlarm.setEnabled(1)".
    void setEnabled(bool enabled) override { record(QStringLiteral("setAlarm.setEnabled(%1)").arg(enabled ? 1 : 0)); }
    void unload() override { loaded_ = false; }

private:
    bool loaded_ = false;
};

}  // namespace shelltest
