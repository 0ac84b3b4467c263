/*
 * Finds the serial ports that belong to an alert box by matching the port catalogue against the
 * board's driver, description and USB ids. findAlertBoxPorts does the search, logs the outcome and
 * fills a sorted table; getAlertBoxCOM reduces that table to its first port. A missing driver and
 * a missing board give different results.
 */
#include "usbbridge/core/AlertBoxLookup.h"

#include "platform/serial/SerialPorts.h"
#include "usbbridge/core/LogWriter.h"
#include "usbbridge/core/SerialPortCatalog.h"

#include <algorithm>
#include <vector>

namespace bridge {

namespace {

constexpr const char* kBoardDescription = "Arduino Micro";
constexpr std::array<std::uint16_t, 2> kBoardVendors = {0x2341, 0x2A03};
constexpr std::array<std::uint16_t, 2> kBoardProducts = {0x8037, 0x0037};

// The driver must match in every case; after that either the description or the USB ids are
// enough. Vendor and product are looked up independently, so each of the four pairings is
// accepted.
bool isBoard(const SerialPortCatalog::Port& port)
{
    if (port.driver != AlertBoxLookup::kDriver)
        return false;
    if (port.description.find(kBoardDescription) != std::string::npos)
        return true;
    return port.hasUsbIds && std::ranges::find(kBoardVendors, port.vendorId) != kBoardVendors.end()
           && std::ranges::find(kBoardProducts, port.productId) != kBoardProducts.end();
}

}  // namespace

AlertBoxLookup::AlertBoxLookup(const SerialPortCatalog& catalog, const platform::SerialPorts& ports, LogWriter& log)
    : catalog_(&catalog), ports_(&ports), log_(log)
{
}

void AlertBoxLookup::setCatalog(const SerialPortCatalog& catalog)
{
    // Only the address is kept, so the catalogue must stay alive while lookups use it.
    catalog_ = &catalog;
}

void AlertBoxLookup::setPorts(const platform::SerialPorts& ports)
{
    ports_ = &ports;
}

std::int32_t AlertBoxLookup::getAlertBoxCOM(std::int32_t* port) const
{
    PortTable table{};
    std::int32_t count = 0;
    const std::int32_t result = findAlertBoxPorts(table, count);
    // A null port is allowed when only the result matters. The table is sorted, so with boards on
    // ports 7 and 3 the caller gets 3; without a board it gets 0.
    if (port)
        *port = result == kFound ? table.front() : 0;
    return result;
}

std::int32_t AlertBoxLookup::findAlertBoxPorts(PortTable& table, std::int32_t& count) const
{
    count = 0;
    if (!catalog_->driverInstalled(kDriver)) {
        log_.writeFormatted("Driver \"Arduino Micro\" (%s.sys) not installed.", kDriver);
        return kNoDriver;
    }
    std::vector<std::int32_t> numbers;
    for (const SerialPortCatalog::Port& port : catalog_->ports()) {
        // Entries whose device path yields no port number are dropped even when the board matches.
        const int number = ports_->numberOf(port.devicePath);
        if (isBoard(port) && number > platform::SerialPorts::kNoPort)
            numbers.push_back(number);
    }
    if (numbers.empty()) {
        log_.write("No \"AlertBox USB Interface\" plug-in.");
        return kNoAlertBox;
    }
    if (numbers.size() == 1)
        log_.write("\"AlertBox USB Interface\" plugged.");
    else
        log_.writeFormatted("Found %d \"AlertBox USB Interface\" plugged.", static_cast<int>(numbers.size()));
    std::ranges::sort(numbers);
    // The table has a fixed size, so the highest port numbers are cut off when more are found; the
    // count logged above is the full one.
    count = static_cast<std::int32_t>(std::min(numbers.size(), kTableSize));
    std::copy_n(numbers.begin(), count, table.begin());
    return kFound;
}

}  // namespace bridge
