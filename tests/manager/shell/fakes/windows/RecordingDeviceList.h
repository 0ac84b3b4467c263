/*
 * Logs what the device list is told to do as text lines, through RecordingNeighbour, and changes
 * no rows of its own. Row lookups are answered from rows, which the test fills, and leave no line
 * in the log.
 */
#pragma once

#include "manager/shell/ports/DeviceListPort.h"
#include "tests/manager/shell/fakes/windows/RecordingNeighbour.h"

#include <functional>

namespace shelltest {

class RecordingDeviceList final : public shell::DeviceListPort, public RecordingNeighbour {
public:
    // Runs inside updateDeviceList after the line is recorded, so whatever it triggers appears
    // later in a shared journal. It may stay empty, as it is tested before the call.
    std::function<void()> duringUpdate;
    // The listed serials, rows 1..n.
    QStringList rows;

    void updateDeviceList(std::int32_t listed, std::int32_t open) override
    {
        record(QStringLiteral("updateDeviceList(%1, %2)").arg(listed).arg(open));
        if (duringUpdate)
            duringUpdate();
    }
    // Row n + 1 for the serial at n.
    std::int32_t getIndexFromLink(const QString& serial) const override
    {
        // Rows count from 1 and the list from 0: with rows A and B, B is found at 1 and gives row
        // 2. An unknown serial gives -1, and a serial listed twice gives its first row.
        const auto at = rows.indexOf(serial);
        return at < 0 ? -1 : static_cast<std::int32_t>(at) + 1;
    }
    void setStatus(const QString& serial, std::int32_t code, const QString&) override
    {
        // The text passed as third argument is left out of the line, so a test cannot check it
        // here.
        record(QStringLiteral("setStatus(%1, %2)").arg(serial).arg(code));
    }
    void setStatusDelay(const QString& serial, std::int32_t code, std::int32_t delayMs) override
    {
        record(QStringLiteral("setStatusDelay(%1, %2, %3)").arg(serial).arg(code).arg(delayMs));
    }
    void selectSingleRow(std::int32_t row, bool open) override
    {
        // The flag is written as 1 or 0, unlike the True and False of FakeWindowOpener; expected
        // lines must match that.
        record(QStringLiteral("selectSingleRow(%1, %2)").arg(row).arg(open ? 1 : 0));
    }
    void selectSingleRowFromSerial(const QString& serial, std::int32_t flags) override
    {
        record(QStringLiteral("selectSingleRowFromSerial(%1, %2)").arg(serial).arg(flags));
    }
    void setSite(const QString& serial, const QString& site) override
    {
        record(QStringLiteral("setSite(%1, %2)").arg(serial, site));
    }
    void setAlias(const QString& serial, const QString& alias) override
    {
        record(QStringLiteral("setAlias(%1, %2)").arg(serial, alias));
    }
    void toDoBeep(std::int32_t row) override { record(QStringLiteral("toDoBeep(%1)").arg(row)); }
    void loadHidden() override { record(QStringLiteral("loadHidden()")); }
    void showAndFocus() override { record(QStringLiteral("showAndFocus()")); }
    void hide() override { record(QStringLiteral("hide()")); }
    void unload() override { record(QStringLiteral("unload()")); }
};

}  // namespace shelltest
