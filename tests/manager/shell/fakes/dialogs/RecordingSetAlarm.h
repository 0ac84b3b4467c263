#pragma once

#include "manager/shell/ports/SetAlarmPort.h"
#include "tests/manager/shell/fakes/windows/RecordingNeighbour.h"

namespace shelltest {

// The threshold window as a call log; it remembers being loaded.
class RecordingSetAlarm final : public shell::SetAlarmPort, public RecordingNeighbour {
public:
    bool visible = false;

    void load() override { loaded_ = true; }
    bool isLoaded() const override { return loaded_; }
    bool isVisible() const override { return visible; }
    void setIndex(std::int16_t indexPlot) override { record(QStringLiteral("setAlarm.setIndex(%1)").arg(indexPlot)); }
    void show() override
    {
        visible = true;
        record(QStringLiteral("setAlarm.show()"));
    }
    void setFocus() override { record(QStringLiteral("setAlarm.setFocus()")); }
    void setCommandSaveAllVisible(bool shown) override
    {
        record(QStringLiteral("setAlarm.setCommandSaveAllVisible(%1)").arg(shown ? 1 : 0));
    }
    void setTitle(const QString& title) override { record(QStringLiteral("setAlarm.setTitle(%1)").arg(title)); }
    void readSoglie(std::int16_t indexPlot, std::int32_t module) override
    {
        record(QStringLiteral("setAlarm.readSoglie(%1, %2)").arg(indexPlot).arg(module));
    }
    void readSoglieFromCombo() override { record(QStringLiteral("setAlarm.readSoglieFromCombo()")); }
    void updateForm() override { record(QStringLiteral("setAlarm.updateForm()")); }
    void hide() override { record(QStringLiteral("setAlarm.hide()")); }
    void redraw() override { record(QStringLiteral("setAlarm.redraw()")); }
    void setEnabled(bool enabled) override { record(QStringLiteral("setAlarm.setEnabled(%1)").arg(enabled ? 1 : 0)); }
    void unload() override { loaded_ = false; }
    double getKLowGain() const override { return 39.0625; }

private:
    bool loaded_ = false;
};

}  // namespace shelltest
