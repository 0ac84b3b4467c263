#pragma once

#include "manager/shell/settings/DeviceConfig.h"

#include <QByteArray>
#include <QByteArrayView>

namespace shell {

// 6,710 bytes when every text is empty.
QByteArray encodeDeviceConfig(const DeviceConfig& config);

// Fills config from the first byte on. Bytes that run out leave the rest of the record zero,
// and the result is false; such a record is never valid, as its version copy stays 0.
bool decodeDeviceConfig(QByteArrayView bytes, DeviceConfig& config);

// The longest file a record can come from: every text at its largest.
inline constexpr qint64 kMaxDeviceConfigBytes = 2 + sizeof(DeviceConfigBlock1) + sizeof(DeviceConfigBlock2)
    + sizeof(DeviceConfigBlock3) + qint64{3 + kChannelKinds} * (2 + 0xFFFF);

}  // namespace shell
