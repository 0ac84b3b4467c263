#pragma once

#include "manager/shell/DeviceListPort.h"

#include <QStringList>

#include <functional>

namespace shared {
struct DevicesInfoLink;
}

namespace shell {

class BridgeApi;

// Until the device list window exists: the program's record follows the bridge's, and the
// serials of the listed instruments stand as rows 1..n.
class InterimDeviceList final : public DeviceListPort {
public:
    // record gives the program's device-list record when asked.
    InterimDeviceList(BridgeApi& bridge, std::function<shared::DevicesInfoLink&()> record);

    void updateDeviceList(std::int32_t listed, std::int32_t open) override;
    std::int32_t getIndexFromLink(const QString& serial) const override;
    void setStatus(const QString&, std::int32_t, const QString&) override {}
    void setSite(const QString&, const QString&) override {}
    void setAlias(const QString&, const QString&) override {}
    void toDoBeep(std::int32_t) override {}
    void setStatusDelay(const QString&, std::int32_t, std::int32_t) override {}
    void selectSingleRow(std::int32_t, bool) override {}
    void selectSingleRowFromSerial(const QString&, std::int32_t) override {}
    void loadHidden() override {}
    void showAndFocus() override {}
    void hide() override {}
    void unload() override {}

    const QStringList& rows() const { return rows_; }

private:
    BridgeApi& bridge_;
    std::function<shared::DevicesInfoLink&()> record_;
    QStringList rows_;
};

}  // namespace shell
