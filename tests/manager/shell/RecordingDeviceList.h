/*
 * Stands in for the device list and writes chosen calls down as text lines that tests compare as a
 * whole. Updates, site and alias changes, beeps and the loading, showing, hiding and unloading
 * calls are recorded; status, delay and row selection calls are accepted without a trace.
 */
#pragma once

#include "manager/shell/DeviceListPort.h"
#include "tests/manager/shell/RecordingNeighbour.h"

#include <functional>

namespace shelltest {

class RecordingDeviceList final : public shell::DeviceListPort, public RecordingNeighbour {
public:
    // Optional hook that lets a test act in the middle of an update.
    std::function<void()> duringUpdate;

    void updateDeviceList(std::int32_t listed, std::int32_t open) override
    {
        record(QStringLiteral("updateDeviceList(%1, %2)").arg(listed).arg(open));
        // The line is recorded before the hook runs, so calls made by the hook appear after it. An
        // empty std::function would throw when called, hence the test.
        if (duringUpdate)
            duringUpdate();
    }
    // Answers -1 for any link.
    std::int32_t getIndexFromLink(const QString&) const override { return -1; }
    void setStatus(const QString&, std::int32_t, const QString&) override {}
    void setSite(const QString& serial, const QString& site) override
    {
        record(QStringLiteral("setSite(%1, %2)").arg(serial, site));
    }
    void setAlias(const QString& serial, const QString& alias) override
    {
        record(QStringLiteral("setAlias(%1, %2)").arg(serial, alias));
    }
    void toDoBeep(std::int32_t row) override { record(QStringLiteral("toDoBeep(%1)").arg(row)); }
    void setStatusDelay(const QString&, std::int32_t, std::int32_t) override {}
    void selectSingleRow(std::int32_t, bool) override {}
    void selectSingleRowFromSerial(const QString&, std::int32_t) override {}
    void loadHidden() override { record(QStringLiteral("loadHidden()")); }
    void showAndFocus() override { record(QStringLiteral("showAndFocus()")); }
    void hide() override { record(QStringLiteral("hide()")); }
    void unload() override { record(QStringLiteral("unload()")); }
};

}  // namespace shelltest
