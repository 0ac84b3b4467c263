#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace shared {
struct DevicesInfoLink;
}

namespace shell {

class DeviceWindowPort;

// Finding a device window by its key and an instrument in the device-list record.
class WindowLookup {
public:
    using Windows = std::vector<std::unique_ptr<DeviceWindowPort>>;

    // The index 0..11 of the bound window whose key equals serial exactly, the lowest when two
    // do; -1 when none does or serial is empty.
    static int findWindowBySerial(const Windows& windows, const QString& serial);
    // The position 0..63 of the listed entry whose serial reads as serial: the 16-byte field is
    // not terminated, so it is read up to its first NUL, and trailing blanks count on neither
    // side. -1 when none does or serial is blank.
    static int findDeviceLinkIndex(const shared::DevicesInfoLink& record, const QString& serial);
    // The serial of position as findDeviceLinkIndex reads it.
    static QString serialAt(const shared::DevicesInfoLink& record, int position);
    // All 16 characters of position's serial, NULs included, one character per byte: the key of
    // the instrument's row in the device list and of the windows and entries made from it, so
    // that the bridge's byte-for-byte comparisons match.
    static QString listedSerial(const shared::DevicesInfoLink& record, int position);
};

}  // namespace shell
