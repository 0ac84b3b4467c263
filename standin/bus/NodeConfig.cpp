#include "standin/bus/NodeConfig.h"

#include <array>

namespace standin {

namespace {

// The acceptance test of the bridge looks for exactly this interface description and serial.
constexpr const char* kUsbSerial = "12345679";
constexpr const char* kUsbDescription = "belmarik usb interface";
constexpr std::uint32_t kTypeFt232r = 5;
constexpr std::uint32_t kVendorProductId = 0x04036001;
constexpr std::uint32_t kFirstLocation = 0x1011;

// Serial prefixes that the engine maps back to the model for recordings.
const char* serialPrefix(int model)
{
    switch (model) {
    case 192: return "QMA";
    case 200: return "QMC";
    default: return "QM3";
    }
}

// The date sits at characters 27-37 where the engine reads it: "14 oct 2015".
std::string firmwareText(int model)
{
    return "ZELVARK " + std::to_string(model) + " FIRMWARE V4.20 14 oct 2015";
}

}  // namespace

bool NodeConfig::validModel(int model)
{
    return model == 192 || model == 194 || model == 200;
}

int NodeConfig::defaultModel(int index)
{
    constexpr std::array models{194, 192, 200};
    return models[static_cast<std::size_t>(index) % models.size()];
}

NodeConfig NodeConfig::defaults(int index, int model)
{
    NodeConfig node;
    node.usbSerial = kUsbSerial;
    node.usbDescription = kUsbDescription;
    node.location = kFirstLocation + static_cast<std::uint32_t>(index);
    node.type = kTypeFt232r;
    node.id = kVendorProductId;
    node.model = model;
    node.firmware = firmwareText(model);
    node.serial = std::string(serialPrefix(model)) + "/" + std::to_string(1001 + index);
    node.site = "SITE " + std::to_string(index + 1);
    node.alias = "ZELVARK " + std::to_string(index + 1);
    node.group = "001 1";
    node.code = "01-01-2000";
    node.signalSeed = static_cast<std::uint32_t>(index);
    return node;
}

void NodeConfig::makeForeign(int index)
{
    foreign = true;
    usbDescription = "FT232R USB UART";
    usbSerial = "A50285B" + std::to_string(index);
}

}  // namespace standin
