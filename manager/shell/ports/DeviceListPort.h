#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// The device list window and its refresh.
class DeviceListPort {
public:
    virtual ~DeviceListPort() = default;

    // The bridge's device-list notification: listed instruments and how many are held open.
    virtual void updateDeviceList(std::int32_t listed, std::int32_t open) = 0;
    // The row 1..n whose serial equals the text exactly, or -1.
    virtual std::int32_t getIndexFromLink(const QString& serial) const = 0;
    // The status code of a window waiting for its instrument.
    static constexpr std::int32_t kStatusWaiting = 4;

    virtual void setStatus(const QString& serial, std::int32_t code, const QString& text) = 0;
    // The site and alias cells of the instrument's row, trimmed; nothing for a serial not listed.
    virtual void setSite(const QString& serial, const QString& site) = 0;
    virtual void setAlias(const QString& serial, const QString& alias) = 0;
    // "Beep!" in the call cell of that row for a moment.
    virtual void toDoBeep(std::int32_t row) = 0;
    virtual void setStatusDelay(const QString& serial, std::int32_t code, std::int32_t delayMs) = 0;
    virtual void selectSingleRow(std::int32_t row, bool open) = 0;
    virtual void selectSingleRowFromSerial(const QString& serial, std::int32_t flags) = 0;
    virtual void loadHidden() = 0;
    virtual void showAndFocus() = 0;
    virtual void hide() = 0;
    virtual void unload() = 0;
};

}  // namespace shell
