// The device-configuration file's decoder. A record that decodes must come back unchanged
// through its encoder. The input is the whole file.

#include "manager/shell/settings/DeviceConfigCodec.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    shell::DeviceConfig config;
    if (!shell::decodeDeviceConfig(bytes, config))
        return 0;
    config.isValid();
    const QByteArray encoded = shell::encodeDeviceConfig(config);
    shell::DeviceConfig again;
    if (!shell::decodeDeviceConfig(encoded, again) || !(again == config) || shell::encodeDeviceConfig(again) != encoded)
        std::abort();
    return 0;
}
