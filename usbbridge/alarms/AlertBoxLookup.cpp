/*
 * Gathers candidate port numbers from two sources, the port table's entries whose description
 * names the board and the catalogue's ports that pass isBoard, and reduces them to one ascending
 * list without repeats. findAlertBoxPorts does this and logs the outcome; getAlertBoxCOM calls it
 * and keeps just the lowest number. The catalogue and the port table are held by pointer so that
 * they can be exchanged, and whoever supplies them must keep them alive.
 */
#include "usbbridge/alarms/AlertBoxLookup.h"

#include "platform/serial/SerialPorts.h"
#include "usbbridge/alarms/SerialPortCatalog.h"
#include "usbbridge/host/LogWriter.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace bridge {

namespace {

// The USB product texts the board reports: the bare board's, and the box's own name.
constexpr std::array<std::string_view, 2> kBoardDescriptions = {"Arduino Micro", "AlertBox USB Interface"};
constexpr std::array<std::uint16_t, 2> kBoardVendors = {0x2341, 0x2A03};
constexpr std::array<std::uint16_t, 2> kBoardProducts = {0x8037, 0x0037};

bool describesBoard(const std::string& description)
{
    return std::ranges::any_of(
        kBoardDescriptions, [&description](std::string_view name) { return description.find(name) != std::string::npos; });
}

// The driver test comes first and nothing outweighs it: a port with the right text or ids is
// refused when another driver, or an unknown one (""), serves it.
bool isBoard(const SerialPortCatalog::Port& port)
{
    if (port.driver != AlertBoxLookup::kDriver)
        return false;
    if (describesBoard(port.description))
        return true;
    // Vendor and product are looked up separately, so either vendor id goes with either product
    // id.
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
    if (port)
        *port = result == kFound ? table.front() : 0;
    return result;
}

// A port of the table that describes itself as the board counts as one, whatever drives it: it
// stands for a board the machine does not show (a line mapped to a stand-in, say).
std::int32_t AlertBoxLookup::findAlertBoxPorts(PortTable& table, std::int32_t& count) const
{
    count = 0;
    std::vector<std::int32_t> numbers;
    for (const platform::SerialPorts::Mapped& entry : ports_->mapped()) {
        if (describesBoard(entry.description))
            numbers.push_back(entry.port);
    }
    // A missing driver ends the search only when the port table gave nothing; mapped ports alone
    // still lead to kFound.
    const bool driverInstalled = catalog_->driverInstalled(kDriver);
    if (!driverInstalled && numbers.empty()) {
        log_.writeFormatted("Driver \"Arduino Micro\" (%s.sys) not installed.", kDriver);
        return kNoDriver;
    }
    if (driverInstalled) {
        for (const SerialPortCatalog::Port& port : catalog_->ports()) {
            const int number = ports_->numberOf(port.devicePath);
            if (isBoard(port) && number > platform::SerialPorts::kNoPort)
                numbers.push_back(number);
        }
    }
    // unique drops only neighbouring repeats, hence the sort. A port both mapped and catalogued
    // counts once: {5, 3, 5} becomes {3, 5}.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers.empty()) {
        log_.write("No \"AlertBox USB Interface\" plug-in.");
        return kNoAlertBox;
    }
    if (numbers.size() == 1)
        log_.write("\"AlertBox USB Interface\" plugged.");
    else
        log_.writeFormatted("Found %d \"AlertBox USB Interface\" plugged.", static_cast<int>(numbers.size()));
    // With 12 boards the log says 12, but count is 10 and the two highest numbers are dropped.
    count = static_cast<std::int32_t>(std::min(numbers.size(), kTableSize));
    std::copy_n(numbers.begin(), count, table.begin());
    return kFound;
}

}  // namespace bridge
