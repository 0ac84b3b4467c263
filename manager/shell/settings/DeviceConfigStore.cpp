/*
 * Binds device and file windows to configuration slots held in memory and backed by files. A
 * lookup turns a serial or file name into a key, reuses the slot with that key or takes the first
 * closed one, and loads it from its file or from defaults. fillDeviceConfig then stamps the slot
 * with the control's values and marks it open; until then a further lookup may hand out the same
 * slot. Releasing clears the marks but keeps the contents and writes nothing, so saving is a
 * separate call.
 */
#include "manager/shell/settings/DeviceConfigStore.h"

#include "manager/shell/files/AtomicFile.h"
#include "manager/shell/settings/DeviceConfigCodec.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/files/PosixFile.h"
#include "manager/shell/messages/SystemError.h"
#include "platform/paths/PathPart.h"
#include "platform/time/Clock.h"
#include "shared/FileTimeCalendar.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>

namespace shell {

namespace {

constexpr int kSiteDefaultMessage = 187;

QString configFileName(const QString& key)
{
    return QStringLiteral("Config ") + key + QStringLiteral(".config");
}

// The plain name when it is already safe as a file name; otherwise the cleaned name with a
// short hash of the key, so that keys that clean alike ("AB:1", "AB1") keep files of their own.
QString storedFileName(const QString& key)
{
    const QString plain = configFileName(key);
    if (platform::cleanPathPart(plain) == plain)
        return plain;
    // Eight hex digits, 32 bits of the hash. It is taken from the key before cleaning, which is
    // where keys that clean alike still differ.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    return platform::cleanPathPart(configFileName(key + u' ' + QString::fromLatin1(hash)));
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

void setBlock2Defaults(DeviceConfigBlock2& block, const QString& site)
{
    // Leaves the window's height and width 0, which fillDeviceConfig takes as "no size yet" and
    // replaces with the main window's inner size.
    block = {};
    setFixedText(block.site, site);
    setFixedText(block.alias, QString());
    setFixedText(block.code, QString());
    setFixedText(block.group, QString());
    block.windowVersion = 1;
}

void setViewDefaults(DeviceConfigBlock3& block)
{
    block.viewVersion = 1;
    block.viewFlags = DeviceConfig::kGridShown | DeviceConfig::kSubGridShown;
    block.siteNumber = 1;
    block.siteNumberTotal = 1;
    block.secondsPerPage = 60.0f;
    block.velocityPerDivision = DeviceConfig::kDefaultVelocityPerDivision;
    block.accelerationPerDivision = DeviceConfig::kDefaultAccelerationPerDivision;
    block.reserved4236 = 0.001f;
    for (float& value : block.reserved4240)
        value = 0.000001f;
    block.subGridDivisions = 2;
    // All 32 bits set, so no channel is masked out.
    block.channelMask = -1;
    block.samplingFrequency = 128;
    block.splitPosition = 0.7f;
}

void setAlarmViewDefaults(DeviceConfigBlock3& block)
{
    block.alarmVersion = 1;
    block.alarmTimeScale = 1.0f;
    block.alarmBoxLength = 60.0;
    block.traceViewLength = 7200.0;
    block.alarmPageLength = 172800.0;
    block.alarmPageCount = 1.0;
    block.reserved4590 = 60.0;
    block.traceScrollPosition = 3600.0;
    block.reserved4606 = 3600.0;
}

void setOptionsDefaults(DeviceConfigBlock3& block)
{
    block.optionsVersion = 1;
    block.mailInterval = 1;
    block.mailEvents = 1;
    block.mailValue3 = 1;
    block.alarmStep = 60;
    block.hourGridInterval = 600;
    block.hourGridShown = -1;
    block.channelLinesShown = -1;
}

// Entries 0 to 15 name their channel; entry 16 stays zero.
void setThresholdDefaults(DeviceConfigBlock3& block)
{
    block.thresholdVersion = 1;
    // Stops at 15, one short of the 17 entries. Each entry starts disabled, in sum mode, with a
    // count of 1 and level 0.
    for (std::int16_t channel = 0; channel < kThresholdEntries - 1; ++channel)
        block.thresholds[channel] = ThresholdEntry{1, 0, channel, 0, 1, 0, 0.0f};
}

}  // namespace

DeviceConfigStore::DeviceConfigStore(const IniSettings& settings, const MessageTable& messages, LogSink& log,
    const platform::Clock& clock, const MainFramePort& mainFrame)
    : settings_(settings), messages_(messages), log_(log), clock_(clock), mainFrame_(mainFrame)
{
}

void DeviceConfigStore::allocDeviceConfigs(qint16 count)
{
    // A negative count gives no slots, and every lookup then returns -1. Calling this again
    // discards all records held, those of open windows included.
    slots_.assign(static_cast<std::size_t>(std::max<qint16>(count, 0)), DeviceConfig{});
    defaultsOnly_.assign(slots_.size(), false);
    for (DeviceConfig& config : slots_)
        setDeviceConfigDefaults(config);
}

void DeviceConfigStore::setDeviceConfigDefaults(DeviceConfig& config) const
{
    // Clears the key and serial too, so a caller that binds the record has to set its key
    // afterwards, as findDeviceConfig does.
    config = DeviceConfig{};
    config.version = 1;
    setBlock2Defaults(config.block2, messages_.message(kSiteDefaultMessage));
    setViewDefaults(config.block3);
    setAlarmViewDefaults(config.block3);
    setOptionsDefaults(config.block3);
    setThresholdDefaults(config.block3);
    // Must equal version above, or isValid would reject the record once it is saved and read back.
    config.block3.versionCopy = 1;
    DisplaySettings display;
    setDisplayDefaults(display, messages_);
    // Fills both display parts and the channel names, so it has to follow setBlock2Defaults, which
    // zeroes the whole of block 2.
    config.setDisplaySettings(display);
}

qint16 DeviceConfigStore::findDeviceConfig(const QString& serial)
{
    const QString key = deviceKey(serial);
    int index = slotWithKey(key);
    // An open window keeps its live record.
    if (index >= 0 && slots_[static_cast<std::size_t>(index)].block1.open == -1) {
        // The live record counts as a real one, even if it began as defaults, so its names are
        // kept.
        defaultsOnly_[static_cast<std::size_t>(index)] = false;
        return static_cast<qint16>(index);
    }
    // Reached for a closed slot with this key as well: its record is replaced by the file or by
    // defaults, and changes that were not saved are lost.
    const std::optional<DeviceConfig> stored = storedConfig(key);
    if (index < 0)
        index = firstClosedSlot();
    if (index < 0)
        return -1;
    DeviceConfig& config = slots_[static_cast<std::size_t>(index)];
    defaultsOnly_[static_cast<std::size_t>(index)] = !stored;
    if (stored) {
        config = *stored;
    } else {
        setDeviceConfigDefaults(config);
        // Set after the defaults, which empty it. saveDeviceConfig builds the file name from this
        // key, and slotWithKey finds the slot by it.
        config.key = key;
        // Otherwise a window opened after e-mail was switched on would record its alarms unmailed.
        if (settings_.mailEnabled != 0)
            copyMailOptions(config.block3, settings_);
    }
    // A window opens in the colours stored by the options, whatever its record last showed; the
    // channel names stay the record's.
    config.block2.display = settings_.display.part1;
    config.block3.display = settings_.display.part2;
    return static_cast<qint16>(index);
}

bool DeviceConfigStore::hasDefaultsOnly(qint16 slot) const
{
    // A slot out of range, such as the -1 of a failed lookup, gives false.
    return slot >= 0 && slot < slotCount() && defaultsOnly_[static_cast<std::size_t>(slot)];
}

qint16 DeviceConfigStore::findFileConfig(const QString& path)
{
    return findDeviceConfig(fileKey(path));
}

void DeviceConfigStore::copyMailOptions(DeviceConfigBlock3& block, const IniSettings& settings)
{
    // Touches only these four fields; the grid and alarm-step options in the same block stay as
    // they are.
    block.mailInterval = settings.mailInterval;
    block.mailEvents = settings.eventsPerMail;
    block.mailValue3 = settings.mailEventCount;
    block.mailEnabled = settings.mailEnabled;
}

void DeviceConfigStore::stampAlarmPane(DeviceConfig& config, bool hasAlarms)
{
    const std::int32_t flags = config.block2.recordFlags;
    // Changes that one bit: flags 1 (a file window) become 9 with alarms, and 9 goes back to 1
    // without.
    config.block2.recordFlags = hasAlarms ? flags | DeviceConfig::kAlarmPane : flags & ~DeviceConfig::kAlarmPane;
    config.block3.splitPosition = hasAlarms ? 0.7f : 1.0f;
}

// Runs after a lookup, on the slot it returned. The key is left alone, so the record still saves
// to the file it was looked up by.
void DeviceConfigStore::fillDeviceConfig(qint16 slot, const DeviceControlValues& values, bool isFile)
{
    if (slot < 0 || slot >= slotCount())
        return;
    DeviceConfig& config = slots_[static_cast<std::size_t>(slot)];
    config.block1.inUse = -1;
    config.block1.open = -1;
    config.block1.deviceType = values.device;
    config.block1.lastUse = lastUseNow();
    config.serial = values.serialNumber;

    DeviceConfigBlock2& window = config.block2;
    setFixedText(window.site, values.site);
    setFixedText(window.alias, values.alias);
    setFixedText(window.code, values.code);
    setFixedText(window.group, values.group);
    // Starts the flags afresh, dropping a stored kExportOnSave too. It has to precede
    // stampAlarmPane, whose bit it would otherwise erase.
    window.recordFlags = isFile ? DeviceConfig::kFileWindow : 0;
    stampAlarmPane(config, values.maxAlarms >= 1);
    window.windowState = 0;
    // Height and width are tested separately, so a stored size survives and only a missing
    // dimension is taken from the main window.
    if (window.height == 0)
        window.height = mainFrame_.innerHeight();
    if (window.width == 0)
        window.width = mainFrame_.innerWidth();

    // A file window keeps the site numbers and sampling frequency its record already had.
    if (!isFile) {
        config.block3.siteNumber = values.siteNumber;
        config.block3.siteNumberTotal = values.siteNumberTotal;
        config.block3.samplingFrequency = values.frequency;
    }
}

void DeviceConfigStore::readDeviceConfig(DeviceConfig& config, const QString& path)
{
    log_.addDebugLine(QStringLiteral("Loading ") + quoted(QFileInfo(path).fileName()));
    PosixFile file = PosixFile::openForReading(path);
    const std::optional<QByteArray> bytes = file.readAll(kMaxDeviceConfigBytes);
    if (!bytes) {
        log_.addLogLine(systemErrorLine(file.error()));
        // Version 0 makes the record invalid, so storedConfig treats an unreadable file like a
        // missing one.
        config = DeviceConfig{};
        return;
    }
    // The result can be ignored: a record cut short has a version copy of 0 and fails isValid.
    decodeDeviceConfig(*bytes, config);
}

bool DeviceConfigStore::saveDeviceConfig(const DeviceConfig& config)
{
    const QString path = configFilePath(config.key);
    log_.addDebugLine(QStringLiteral("Saving ") + quoted(QFileInfo(path).fileName()));
    const AtomicFile::Result result = AtomicFile::save(path, encodeDeviceConfig(config));
    if (!result.ok())
        log_.addLogLine(result.logLine());
    return result.ok();
}

void DeviceConfigStore::releaseDeviceConfig(const QString& serial)
{
    for (DeviceConfig& config : slots_) {
        // Compares the serial as fillDeviceConfig stored it, not the key, so "A/1" does not
        // release a slot whose serial reads "A-1". The key stays, and a later lookup for it
        // returns to this slot.
        if (config.block1.inUse != 0 && config.serial == serial) {
            config.block1.inUse = 0;
            config.block1.open = 0;
        }
    }
}

QString DeviceConfigStore::deviceKey(const QString& serial)
{
    // "A/1" and "A-1" give the same key, and so share one slot and one file.
    return serial.trimmed().replace(u'/', u'-');
}

QString DeviceConfigStore::fileKey(const QString& path)
{
    // With no separator both searches give -1, and the text is taken from position 0, whole. The
    // folder is dropped, so recordings of the same name in different folders share a record.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(separator + 1).trimmed();
}

QString DeviceConfigStore::configFilePath(const QString& key) const
{
    return platform::joinUnderRoot(settings_.configPath.folder, {storedFileName(key)});
}

std::optional<DeviceConfig> DeviceConfigStore::storedConfig(const QString& key)
{
    const QString path = configFilePath(key);
    // A device or recording seen for the first time has no file; that is no error and logs
    // nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    // Read into a scratch record, so a damaged file never overwrites a slot.
    DeviceConfig scratch;
    readDeviceConfig(scratch, path);
    return scratch.isValid() ? std::optional<DeviceConfig>(std::move(scratch)) : std::nullopt;
}

int DeviceConfigStore::slotWithKey(const QString& key) const
{
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // An exact match, case included.
        if (slots_[i].key == key)
            return static_cast<int>(i);
    }
    return -1;
}

int DeviceConfigStore::firstClosedSlot() const
{
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // The lowest index wins and lastUse plays no part: with slots 0 and 1 closed, slot 0 is
        // taken even if it was released last.
        if (slots_[i].block1.open == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::int64_t DeviceConfigStore::lastUseNow() const
{
    // The local date and time as they read, with no zone conversion.
    const QDateTime local = clock_.localNow();
    const QDate date = local.date();
    // The date goes in as year, month and day and the time as milliseconds since midnight: 01:30
    // is 5,400,000.
    return shared::fileTimeOf(date.year(), date.month(), date.day(), local.time().msecsSinceStartOfDay());
}

}  // namespace shell
