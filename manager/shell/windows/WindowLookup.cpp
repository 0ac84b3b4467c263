/*
 * Searches the windows and the device-list record by serial, lowest index first, with -1 for
 * nothing found. Window keys are compared exactly, record entries after decoding and trimming.
 */
#include "manager/shell/windows/WindowLookup.h"

#include "manager/shell/ports/DeviceWindowPort.h"
#include "shared/DevicesInfoLink.h"
#include "shared/Windows1252.h"

#include <algorithm>

namespace shell {

namespace {

QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    // Strips spaces at the end only: "AB 12  " becomes "AB 12", and a text of blanks becomes
    // empty.
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

}  // namespace

int WindowLookup::findWindowBySerial(const Windows& windows, const QString& serial)
{
    if (serial.isEmpty())
        return -1;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->members().binding == BindingState::Bound && windows[i]->getSerialNumber() == serial)
            return static_cast<int>(i);
    }
    return -1;
}

int WindowLookup::findDeviceLinkIndex(const shared::DevicesInfoLink& record, const QString& serial)
{
    const QString wanted = withoutTrailingBlanks(serial);
    if (wanted.isEmpty())
        return -1;
    for (std::size_t i = 0; i < shared::DevicesInfoLink::kEntries; ++i) {
        // An entry with flags 0 is not listed, so a serial left in its field is passed over.
        if (record.flags[i] != 0 && serialAt(record, static_cast<int>(i)) == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

QString WindowLookup::serialAt(const shared::DevicesInfoLink& record, int position)
{
    const auto& field = record.serial.at(static_cast<std::size_t>(position));
    // A field filled to the last byte has no NUL; find then gives its end and all 16 bytes are
    // decoded.
    const auto end = std::find(field.begin(), field.end(), '\0');
    return withoutTrailingBlanks(
        shared::Windows1252::decode(QByteArrayView(field.data(), static_cast<qsizetype>(end - field.begin()))));
}

QString WindowLookup::listedSerial(const shared::DevicesInfoLink& record, int position)
{
    const auto& field = record.serial.at(static_cast<std::size_t>(position));
    return QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size()));
}

}  // namespace shell
