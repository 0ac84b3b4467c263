/*
 * Turns a configuration record into the bytes of its file and back. Nothing in the bytes names a
 * field, so both functions must walk the fields in the same order, and a change to one needs the
 * same change in the other.
 */
#include "manager/shell/settings/DeviceConfigCodec.h"

#include "manager/shell/files/RecordReader.h"
#include "manager/shell/files/RecordWriter.h"

namespace shell {

QByteArray encodeDeviceConfig(const DeviceConfig& config)
{
    RecordWriter writer;
    writer.writeI16(config.version);
    writer.writeText(config.key);
    writer.writeText(config.reservedText);
    writer.writeBlock(config.block1);
    writer.writeText(config.serial);
    writer.writeBlock(config.block2);
    for (const QString& name : config.channelNames)
        writer.writeText(name);
    writer.writeBlock(config.block3);
    return writer.bytes();
}

bool decodeDeviceConfig(QByteArrayView bytes, DeviceConfig& config)
{
    // Drops what the caller's record held, so that input running out early cannot leave old values
    // behind.
    config = DeviceConfig{};
    RecordReader reader(bytes);
    config.version = reader.readI16();
    config.key = reader.readText();
    config.reservedText = reader.readText();
    reader.readBlock(config.block1);
    config.serial = reader.readText();
    reader.readBlock(config.block2);
    for (QString& name : config.channelNames)
        name = reader.readText();
    reader.readBlock(config.block3);
    return reader.ok();
}

}  // namespace shell
