/*
 * Keeps the serials of the flagged entries in the bridge's device record, in record order, and
 * finds a serial's row among them. Rows are rebuilt from nothing at each update, so a row number
 * holds only until the next one.
 */
#include "manager/shell/interim/InterimDeviceList.h"

#include "manager/shell/BridgeApi.h"
#include "shared/DevicesInfoLink.h"

namespace shell {

InterimDeviceList::InterimDeviceList(BridgeApi& bridge, std::function<shared::DevicesInfoLink&()> record)
    : bridge_(bridge), record_(std::move(record))
{
}

void InterimDeviceList::updateDeviceList(std::int32_t listed, std::int32_t)
{
    rows_.clear();
    if (listed <= 0)
        return;
    shared::DevicesInfoLink& infoLink = record_();
    bridge_.getDevicesInfoLink(infoLink);
    for (std::size_t i = 0; i < shared::DevicesInfoLink::kEntries && rows_.size() < listed; ++i) {
        if (infoLink.flags[i] == 0)
            continue;
        const auto& serial = infoLink.serial[i];
        // qstrnlen stops at the field's end, so a serial that fills it without a terminator is
        // read correctly.
        rows_.append(QString::fromLatin1(serial.data(), static_cast<qsizetype>(qstrnlen(serial.data(), serial.size())))
                         .trimmed());
    }
}

std::int32_t InterimDeviceList::getIndexFromLink(const QString& serial) const
{
    const auto row = rows_.indexOf(serial);
    // The first serial gives 1, not 0; an unlisted one gives -1.
    return row < 0 ? -1 : static_cast<std::int32_t>(row + 1);
}

}  // namespace shell
