/*
 * Checks how configuration records of instruments are laid out in a file, read back, handed out in
 * slots and named on disk. The fixture builds a store with twelve slots over a temporary folder.
 * The usual path is find, which picks a slot and loads the stored file or makes a default record,
 * then fill, which stamps the control's values and marks the slot as in use, and then save or
 * release. Byte tests patch or compare a golden file at fixed offsets, which hold only for the key
 * and texts in that file.
 */
#include "manager/shell/settings/DeviceConfigCodec.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/messages/MessageTable.h"
#include "platform/paths/PathPart.h"
#include "platform/time/ManualClock.h"
#include "tests/manager/shell/fakes/windows/FakeMainFrame.h"
#include "tests/manager/shell/support/LocalClock.h"
#include "tests/manager/shell/support/RecordBytes.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"
#include "tests/manager/shell/support/SettingsTestBase.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using shell::DeviceConfig;
using shelltest::fileBytes;
using shelltest::writeFile;

namespace {

// Packed fields are compared through a copy: a reference to one may be misaligned.
template <typename Value>
Value packed(Value value)
{
    return value;
}

const QString kGoldenConfig = QStringLiteral(ZV_SHELL_TEST_DATA "/Config QMB-0123.config");
// The spaces are trimmed and the slash becomes a hyphen, which gives the key QMB-0123 and with it
// the file name below.
const QString kSerial = QStringLiteral(" QMB/0123 ");
const QString kFileName = QStringLiteral("Config QMB-0123.config");

// Offsets in the golden file (key "QMB-0123", empty serial).
constexpr int kBlock1 = 14;
// Key and serial are each stored as a two-byte count and the characters, so block 1 begins at 2 +
// 2 + 8 + 2 = 14: version, count, key, count of the empty serial. Block 1 takes 20 bytes, which
// puts block 2 at 34.
constexpr int kBlock2 = 34;
// The channel names lie between blocks 2 and 3, from 1196 on, so this offset shifts with their
// lengths.
constexpr int kBlock3 = 1788;

// Overwrites bytes in place without changing the length; offset plus size must stay within the
// array. The width written is that of Value, so a caller with a plain number names the type: a
// bare 2 would be an int and spread over four bytes.
template <typename Value>
void put(QByteArray& bytes, int offset, Value value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Compares the two parts byte for byte and leaves the channel names out, because a stored record
// keeps its own names while its colours come from the options.
bool sameColours(const shell::DisplaySettings& a, const shell::DisplaySettings& b)
{
    return std::memcmp(&a.part1, &b.part1, sizeof a.part1) == 0 && std::memcmp(&a.part2, &b.part2, sizeof a.part2) == 0;
}

bool sameDisplay(const shell::DisplaySettings& a, const shell::DisplaySettings& b)
{
    return sameColours(a, b) && a.channelNames == b.channelNames;
}

// The objects the store works with are declared above it, as members are built in that order and
// torn down in reverse. The store reads settings_ live, so a test can change an option after
// construction and see it in the next record made.
class DeviceConfigStoreTest : public ::testing::Test {
protected:
    DeviceConfigStoreTest()
    {
        messages_.setDefaultLanguage();
        QDir().mkpath(configFolder());
        settings_.configPath = {configFolder(), QString()};
        shell::setDisplayDefaults(settings_.display, messages_);
        settings_.display.part1.backgroundColour = shell::rgb(1, 2, 3);
        settings_.display.part2.alertColour = shell::rgb(4, 5, 6);
        store_.allocDeviceConfigs(12);
    }

    QString configFolder() const { return root_.path() + QStringLiteral("/Config/"); }
    QString configFile(const QString& name = kFileName) const { return configFolder() + name; }

    // The golden record with seconds per page 30, so that a loaded file shows.
    QByteArray storedRecord() const
    {
        QByteArray bytes = fileBytes(kGoldenConfig);
        // The seconds per page lie at 1788 + 4224 = 6012. The golden file has 60 there, which is
        // also the default, so unchanged it could not show that a file was read.
        put(bytes, kBlock3 + 4224, 30.0f);
        return bytes;
    }

    // Finds a slot and then fills it, in that order because fill works on a slot number. After the
    // pair the slot's inUse and open are -1 until the serial is released.
    qint16 bind(const QString& serial, std::int32_t maxAlarms = 0)
    {
        const qint16 slot = store_.findDeviceConfig(serial);
        shell::DeviceControlValues values;
        values.serialNumber = serial;
        values.maxAlarms = maxAlarms;
        store_.fillDeviceConfig(slot, values, false);
        return slot;
    }

    shell::DisplaySettings builtInDisplay() const
    {
        shell::DisplaySettings display;
        shell::setDisplayDefaults(display, messages_);
        return display;
    }

    QTemporaryDir root_;
    shelltest::RecordingLog log_;
    shell::MessageTable messages_{{}, log_};
    shell::IniSettings settings_;
    platform::ManualClock clock_{shelltest::localTime(QDate(2014, 3, 7), QTime(0, 0))};
    shelltest::FakeMainFrame mainFrame_;
    shell::DeviceConfigStore store_{settings_, messages_, log_, clock_, mainFrame_};
};

TEST_F(DeviceConfigStoreTest, NewInstrumentSavesTheGoldenRecord)
{
    // The options' colours at their defaults.
    settings_.display = builtInDisplay();
    // With the built-in display the record holds only defaults and the key, so it can equal a
    // fixed file byte for byte; the colours set by the fixture would break that.
    const qint16 slot = store_.findDeviceConfig(kSerial);
    ASSERT_EQ(slot, 0);
    ASSERT_TRUE(store_.saveDeviceConfig(store_.slot(slot)));

    const QByteArray bytes = fileBytes(configFile());
    EXPECT_EQ(bytes, fileBytes(kGoldenConfig));
    EXPECT_EQ(log_.debugLines, QStringList{QStringLiteral("Saving \"Config QMB-0123.config\"")});

    // The spots repeat parts of the golden file in the source, so a golden file replaced together
    // with a changed layout still fails here, with the offset named.
    const struct {
        int offset;
        QByteArray expected;
    } spots[] = {
        {0, QByteArray::fromHex("0100")}, {6796, QByteArray::fromHex("0100")}, {2, QByteArray::fromHex("0800") + "QMB-0123"},
        {34, "Site default" + QByteArray(10, ' ')}, {126, QByteArray::fromHex("0100")}, {146, QByteArray::fromHex("0100")},
        {148, QByteArray::fromHex("00800000")}, {156, QByteArray::fromHex("ffffff00")}, {168, QByteArray::fromHex("0f000080")},
        {172, QByteArray::fromHex("00400000")}, {1196, QByteArray::fromHex("0500") + "NORTH"},
        {6000, QByteArray::fromHex("06000000")}, {6012, QByteArray::fromHex("00007042")}, {6304, QByteArray::fromHex("80000000")},
        {6312, QByteArray::fromHex("3333333f")}, {6354, QByteArray::fromHex("0000000000180541")},
        {6556, QByteArray::fromHex("010000000500000001000000") + QByteArray(8, '\0')}, {6776, QByteArray(20, '\0')},
    };
    for (const auto& spot : spots)
        EXPECT_EQ(bytes.mid(spot.offset, spot.expected.size()).toHex(), spot.expected.toHex()) << "offset " << spot.offset;
}

TEST_F(DeviceConfigStoreTest, EmptyKeyAndTextsGiveTheFixedSize)
{
    DeviceConfig config;
    store_.setDeviceConfigDefaults(config);
    // Only the counts and the fixed parts are left: the golden file's 8 key characters and the
    // characters of its channel names are gone.
    config.channelNames.fill(QString());
    EXPECT_EQ(shell::encodeDeviceConfig(config).size(), 6710);

    ASSERT_TRUE(store_.saveDeviceConfig(config));
    EXPECT_EQ(fileBytes(configFile(QStringLiteral("Config .config"))).size(), 6710);
}

TEST_F(DeviceConfigStoreTest, ReservedFieldsSurviveReadingAndSaving)
{
    QByteArray fixture = fileBytes(kGoldenConfig);
    // The second range ends at 34 + 112 + 1050 = 1196, just where the channel names start, and the
    // last at 1788 + 4988 + 20 = 6796, just before the closing copy of the version.
    const struct {
        int offset;
        int size;
    } oddRanges[] = {
        {kBlock1, 4}, {kBlock2 + 112, 1050}, {kBlock3, 4210}, {kBlock3 + 4216, 4}, {kBlock3 + 4236, 260}, {kBlock3 + 4504, 12},
        {kBlock3 + 4590, 8}, {kBlock3 + 4606, 8}, {kBlock3 + 4628, 4}, {kBlock3 + 4634, 4}, {kBlock3 + 4642, 2},
        {kBlock3 + 4662, 4}, {kBlock3 + 4988, 20},
    };
    for (const auto& range : oddRanges)
        fixture.replace(range.offset, range.size, shelltest::patternBytes(range.size, range.offset));
    writeFile(configFile(), fixture);

    DeviceConfig config;
    store_.readDeviceConfig(config, configFile());
    ASSERT_TRUE(config.isValid());
    // The file is removed before the save, so the bytes compared below can only have come through
    // the record in memory.
    ASSERT_TRUE(QFile::remove(configFile()));
    ASSERT_TRUE(store_.saveDeviceConfig(config));
    EXPECT_EQ(fileBytes(configFile()), fixture);
    EXPECT_EQ(log_.debugLines.first(), QStringLiteral("Loading \"Config QMB-0123.config\""));
}

TEST_F(DeviceConfigStoreTest, WrittenRecordReadsBackFieldByField)
{
    DeviceConfig written;
    store_.setDeviceConfigDefaults(written);
    written.key = QStringLiteral("Zürich µ");
    written.serial = QStringLiteral("/data/Zürich µ.trc");
    written.channelNames[30] = QStringLiteral("Zürich µ");
    // The field holds 22 characters: the 8 of the site are padded with 14 spaces, and the 30 of
    // the group are cut after the 22nd, at "tw".
    shell::setFixedText(written.block2.site, QStringLiteral("Zürich µ"));
    shell::setFixedText(written.block2.group, QStringLiteral("a group longer than twenty-two"));
    written.block1.lastUse = 0x0123456789ABCDEF;
    written.block3.thresholds[4].threshold = 0.0125f;
    ASSERT_TRUE(store_.saveDeviceConfig(written));

    DeviceConfig read;
    store_.readDeviceConfig(read, configFile(QStringLiteral("Config Zürich µ.config")));
    EXPECT_TRUE(read == written);
    EXPECT_EQ(shell::fixedText(read.block2.site), QStringLiteral("Zürich µ") + QString(14, u' '));
    EXPECT_EQ(shell::fixedText(read.block2.group), QStringLiteral("a group longer than tw"));
}

// Texts keep every character; the 22-byte fields hold what the instrument can hold, so there a
// character outside its code page becomes "?".
TEST_F(DeviceConfigStoreTest, TextsOutsideLatin1SurviveAndFixedFieldsHoldTheInstrumentsCodePage)
{
    DeviceConfig written;
    store_.setDeviceConfigDefaults(written);
    written.key = QStringLiteral("Данные");
    written.serial = QStringLiteral("/data/Zelvark Данные/café 5 €.trc");
    written.channelNames[30] = QStringLiteral("Север");
    // Eleven characters: each of the five Cyrillic letters becomes one question mark, the euro
    // sign becomes 0x80 and é 0xE9 as in Windows-1252, and 11 spaces fill the field to 22 bytes.
    shell::setFixedText(written.block2.site, QStringLiteral("Пункт 5 € é"));
    ASSERT_TRUE(store_.saveDeviceConfig(written));

    const QByteArray bytes = fileBytes(configFile(QStringLiteral("Config Данные.config")));
    EXPECT_TRUE(bytes.contains(QStringLiteral("/data/Zelvark Данные/café 5 €.trc").toUtf8()));
    EXPECT_TRUE(bytes.contains(QByteArray("????? 5 \x80 \xe9           ", 22)));
    DeviceConfig read;
    store_.readDeviceConfig(read, configFile(QStringLiteral("Config Данные.config")));
    // The letters were already replaced when setFixedText filled the field, so the record written
    // and the one read are equal in spite of the loss.
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.serial, written.serial);
    EXPECT_EQ(read.channelNames[30], QStringLiteral("Север"));
    EXPECT_EQ(shell::fixedText(read.block2.site), QStringLiteral("????? 5 € é") + QString(11, u' '));
}

TEST_F(DeviceConfigStoreTest, MissingFileGivesTheBuiltInDefaultsInTheOptionsColours)
{
    const DeviceConfig& config = store_.slot(store_.findDeviceConfig(QStringLiteral("SN1")));

    EXPECT_EQ(shell::fixedText(config.block2.site), QStringLiteral("Site default") + QString(10, u' '));
    EXPECT_EQ(packed(config.block3.secondsPerPage), 60.0f);
    EXPECT_EQ(packed(config.block3.velocityPerDivision), 0.000001f);
    EXPECT_EQ(packed(config.block3.accelerationPerDivision), 0.25f);
    EXPECT_EQ(packed(config.block3.samplingFrequency), 128);
    EXPECT_TRUE(sameDisplay(config.displaySettings(), settings_.display));
    // Reading a file logs a "Loading" line, so an empty list shows that nothing was read.
    EXPECT_TRUE(log_.debugLines.isEmpty());
}

// The same slot is chosen again after the release, and its record must come out in the options'
// colours although no file was saved in between.
TEST_F(DeviceConfigStoreTest, RebindingInTheSameRunTakesTheOptionsColours)
{
    const qint16 first = bind(QStringLiteral("SN1"));
    store_.releaseDeviceConfig(QStringLiteral("SN1"));
    const qint16 again = store_.findDeviceConfig(QStringLiteral("SN1"));

    EXPECT_EQ(again, first);
    EXPECT_TRUE(sameDisplay(store_.slot(again).displaySettings(), settings_.display));
    EXPECT_EQ(store_.slot(again).key, QStringLiteral("SN1"));
}

TEST_F(DeviceConfigStoreTest, AStoredRecordKeepsItsChannelNamesInTheOptionsColours)
{
    DeviceConfig written;
    store_.setDeviceConfigDefaults(written);
    written.key = QStringLiteral("SN1");
    written.channelNames[12] = QStringLiteral("A1");
    ASSERT_TRUE(store_.saveDeviceConfig(written));

    // Only the file has the name A1, so it shows that the file was read; the colours are then laid
    // over the record from the options.
    const DeviceConfig& config = store_.slot(store_.findDeviceConfig(QStringLiteral("SN1")));
    EXPECT_EQ(config.channelNames[12], QStringLiteral("A1"));
    EXPECT_TRUE(sameColours(config.displaySettings(), settings_.display));
}

// A record made new takes the options' alarm mail while the options have e-mail on; a stored
// record keeps its own.
TEST_F(DeviceConfigStoreTest, ANewRecordTakesTheOptionsMailWhileTheyMail)
{
    DeviceConfig written;
    store_.setDeviceConfigDefaults(written);
    written.key = QStringLiteral("STORED");
    ASSERT_TRUE(store_.saveDeviceConfig(written));
    settings_.mailInterval = 5;
    settings_.eventsPerMail = 3;
    settings_.mailEventCount = 7;

    // NEW2 shows that with mail off the interval and counts of the options are not taken either
    // and stay at 1. The flags use -1 for on and 0 for off.
    const struct {
        const char* serial;
        std::int16_t optionsMail;
        std::int16_t mail;
        std::int32_t interval;
        std::int32_t events;
        std::int32_t count;
    } cases[] = {
        {"NEW1", -1, -1, 5, 3, 7},
        {"NEW2", 0, 0, 1, 1, 1},
        {"STORED", -1, 0, 1, 1, 1},
    };
    for (const auto& c : cases) {
        settings_.mailEnabled = c.optionsMail;
        const shell::DeviceConfigBlock3& block = store_.slot(bind(QString::fromLatin1(c.serial))).block3;
        EXPECT_EQ(packed(block.mailEnabled), c.mail) << c.serial;
        EXPECT_EQ(packed(block.mailInterval), c.interval) << c.serial;
        EXPECT_EQ(packed(block.mailEvents), c.events) << c.serial;
        EXPECT_EQ(packed(block.mailValue3), c.count) << c.serial;
    }

    // Bound again in the same run, with no file stored meanwhile: made new once more.
    store_.releaseDeviceConfig(QStringLiteral("NEW2"));
    // The first NEW2 record had mail off. Turning it on between release and find shows that the
    // options are read again and not remembered with the slot.
    settings_.mailEnabled = -1;
    EXPECT_EQ(packed(store_.slot(store_.findDeviceConfig(QStringLiteral("NEW2"))).block3.mailEnabled), -1);
}

// A change made to a valid stored record, and whether the result should still be loaded. The
// function gets its own copy of the bytes and returns the file's whole new content.
struct StoredFileCase {
    const char* name;
    std::function<QByteArray(QByteArray)> change;
    bool loaded;
};

// GoogleTest finds this through the argument's namespace and prints the case's name with a failure
// instead of the bytes of the object.
void PrintTo(const StoredFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoredFile : public DeviceConfigStoreTest, public ::testing::WithParamInterface<StoredFileCase> {};

// A file that loads shows 30 seconds per page, a refused one the default 60. Either way the record
// has to be valid and carry the serial's key, so a bad file costs the stored values but not the
// slot.
TEST_P(StoredFile, IsUsedOnlyWhenValid)
{
    writeFile(configFile(), GetParam().change(storedRecord()));
    const DeviceConfig& config = store_.slot(store_.findDeviceConfig(kSerial));

    EXPECT_EQ(packed(config.block3.secondsPerPage), GetParam().loaded ? 30.0f : 60.0f);
    EXPECT_EQ(config.key, QStringLiteral("QMB-0123"));
    EXPECT_TRUE(config.isValid());
    // Whatever colours the record was stored with, the window opens in the options' colours.
    EXPECT_TRUE(sameColours(config.displaySettings(), settings_.display));
}

// The version stands at 0 and again at 6796. One case changes only the copy; another sets both to
// 0, so that they agree and the value itself must be refused. The text count 0xFFFF claims 65535
// bytes or more, which is beyond the end of the file.
const StoredFileCase kStoredFiles[] = {
    {"Valid", [](QByteArray bytes) { return bytes; }, true},
    {"Truncated", [](QByteArray bytes) { return bytes.left(6000); }, false},
    {"VersionCopyDiffers",
        [](QByteArray bytes) {
            put<std::int16_t>(bytes, 6796, 2);
            return bytes;
        },
        false},
    {"VersionZero",
        [](QByteArray bytes) {
            put<std::int16_t>(bytes, 0, 0);
            put<std::int16_t>(bytes, 6796, 0);
            return bytes;
        },
        false},
    {"TextCountPastTheEnd",
        [](QByteArray bytes) {
            put<std::uint16_t>(bytes, 2, 0xFFFF);
            return bytes;
        },
        false},
    {"Empty", [](QByteArray) { return QByteArray(); }, false},
};

// GoogleTest takes only letters, digits and underscores in these names and wants each one once,
// which the name field has to keep to.
INSTANTIATE_TEST_SUITE_P(Cases, StoredFile, ::testing::ValuesIn(kStoredFiles),
    [](const ::testing::TestParamInfo<StoredFileCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceConfigStoreTest, ThirteenthInstrumentGetsNoSlot)
{
    // Every bind keeps its slot, so the numbers 0 to 11 are used up in order and none of the
    // twelve allocated is left for SN12. Find reports that with -1, which must not be used as an
    // index.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bind(QStringLiteral("SN%1").arg(i)), i);
    EXPECT_EQ(store_.findDeviceConfig(QStringLiteral("SN12")), -1);
}

TEST_F(DeviceConfigStoreTest, BoundSlotKeepsItsLiveRecordUntilReleased)
{
    QByteArray stored = fileBytes(kGoldenConfig);
    // The top is stored at 34 + 94 = 128. The 99 in the file and the 1234 set in memory tell which
    // record a find gives back: the live one while the slot is bound, the stored one after the
    // release.
    put<std::int32_t>(stored, kBlock2 + 94, 99);
    writeFile(configFile(), stored);
    bind(QStringLiteral("SN0"));
    const qint16 slot = bind(kSerial);
    store_.slot(slot).block2.top = 1234;

    EXPECT_EQ(store_.findDeviceConfig(kSerial), slot);
    EXPECT_EQ(packed(store_.slot(slot).block2.top), 1234);
    EXPECT_EQ(packed(store_.slot(slot).block1.open), -1);

    store_.releaseDeviceConfig(kSerial);
    EXPECT_EQ(store_.findDeviceConfig(kSerial), slot);
    EXPECT_EQ(packed(store_.slot(slot).block2.top), 99);
}

TEST_F(DeviceConfigStoreTest, ReleaseMatchesTheSerialExactly)
{
    const qint16 slot = bind(QStringLiteral("SN1"));
    // These differ from SN1 only in case, a space or a missing character. The key trims spaces,
    // but a release compares the serial as it was bound, so none of them may free the slot.
    for (const char* other : {"sn1", " SN1", "SN1 ", "SN"})
        store_.releaseDeviceConfig(QString::fromLatin1(other));
    EXPECT_EQ(packed(store_.slot(slot).block1.inUse), -1);
    EXPECT_EQ(packed(store_.slot(slot).block1.open), -1);

    store_.releaseDeviceConfig(QStringLiteral("SN1"));
    EXPECT_EQ(packed(store_.slot(slot).block1.inUse), 0);
    EXPECT_EQ(packed(store_.slot(slot).block1.open), 0);
}

TEST_F(DeviceConfigStoreTest, HostileSerialsStayInTheConfigurationFolder)
{
    for (const QString& serial : {QStringLiteral("a:b\x01"), QStringLiteral("..\\x"), QStringLiteral("../../up")}) {
        const qint16 slot = bind(serial);
        ASSERT_GE(slot, 0);
        // The key keeps everything but outer spaces and slashes, so ../../up becomes ..-..-up;
        // taking further characters out of the file name is left to configFilePath.
        EXPECT_EQ(store_.slot(slot).key, serial.trimmed().replace(u'/', u'-'));
        const QString path = store_.configFilePath(store_.slot(slot).key);
        EXPECT_TRUE(platform::isUnderRoot(configFolder(), path)) << path.toStdString();
        ASSERT_TRUE(store_.saveDeviceConfig(store_.slot(slot)));
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
    // Walks the whole temporary root, so a file written beside the Config folder would be found as
    // well.
    for (const QString& entry : shelltest::entriesBelow(root_.path()))
        EXPECT_TRUE(entry == QStringLiteral("Config") || entry.startsWith(QStringLiteral("Config/"))) << entry.toStdString();
}

// Serials that clean to the same file name keep files of their own; a serial that cleaning
// leaves alone keeps the plain name, so its stored file is still found.
TEST_F(DeviceConfigStoreTest, SerialsThatCleanAlikeKeepTheirOwnFiles)
{
    // The first four all clean to AB1: the colon, the star and the control character 0x9B are
    // dropped. QMB/0123 has its slash replaced in the key already, so cleaning finds nothing to
    // change.
    const QString serials[] = {QStringLiteral("AB:1"), QStringLiteral("AB1"), QStringLiteral("A*B1"),
                               QStringLiteral("AB") + QChar(0x9B) + u'1', QStringLiteral("QMB/0123")};
    QStringList paths;
    for (const QString& serial : serials) {
        const qint16 slot = bind(serial);
        ASSERT_GE(slot, 0);
        // The index goes into the site field as a mark of the owner; if two serials shared a file,
        // the later save would replace the earlier mark.
        shell::setFixedText(store_.slot(slot).block2.site, QString::number(paths.size()));
        ASSERT_TRUE(store_.saveDeviceConfig(store_.slot(slot)));
        paths.append(store_.configFilePath(store_.slot(slot).key));
    }
    EXPECT_EQ(paths.value(1), configFile(QStringLiteral("Config AB1.config")));
    EXPECT_EQ(paths.value(4), configFile());
    const QRegularExpression withHash(QStringLiteral("^Config AB1 [0-9a-f]{8}\\.config$"));
    for (const int changed : {0, 2, 3})
        EXPECT_TRUE(withHash.match(QFileInfo(paths.value(changed)).fileName()).hasMatch()) << paths.value(changed).toStdString();
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), static_cast<qsizetype>(std::size(serials)));
    EXPECT_EQ(store_.configFilePath(QStringLiteral("AB:1")), paths.value(0)) << "the same name every time";

    // A second store has no slots in use, so each record must come from its file, found again by
    // the serial alone.
    shell::DeviceConfigStore restarted{settings_, messages_, log_, clock_, mainFrame_};
    restarted.allocDeviceConfigs(12);
    for (int i = 0; i < static_cast<int>(std::size(serials)); ++i) {
        const qint16 slot = restarted.findDeviceConfig(serials[i]);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(shell::fixedText(restarted.slot(slot).block2.site).trimmed(), QString::number(i)) << i;
    }
}

TEST_F(DeviceConfigStoreTest, KeysOfInstrumentsAndFiles)
{
    EXPECT_EQ(store_.configFilePath(shell::DeviceConfigStore::deviceKey(kSerial)), configFile());
    EXPECT_EQ(store_.configFilePath(QString()), configFile(QStringLiteral("Config .config")));
    // Both kinds of slash separate folders, even mixed in one path, and spaces around the last
    // part are trimmed.
    const std::pair<const char*, const char*> fileKeys[] = {
        {"C:\\data\\rec 1.trc", "rec 1.trc"}, {"/x/y/ z.trc ", "z.trc"}, {"/mix\\ed/w.trc", "w.trc"}, {"plain.trc", "plain.trc"}};
    for (const auto& [path, key] : fileKeys)
        EXPECT_EQ(shell::DeviceConfigStore::fileKey(QString::fromLatin1(path)), QString::fromLatin1(key)) << path;
    const qint16 slot = store_.findFileConfig(QStringLiteral("/x/QMB/ rec.trc"));
    EXPECT_EQ(store_.slot(slot).key, QStringLiteral("rec.trc"));
}

TEST_F(DeviceConfigStoreTest, FillingStampsTheControlsValues)
{
    // The expected flags are 1 for a file and 8 for a maximum of alarms above zero, so 5 alarms in
    // a file give 8 + 1 = 9. The split is 0.7 with alarms and 1 without.
    const struct {
        std::int32_t maxAlarms;
        bool isFile;
        std::int32_t flags;
        float split;
    } cases[] = {{0, false, 0, 1.0f}, {1, false, 8, 0.7f}, {0, true, 1, 1.0f}, {5, true, 9, 0.7f}};
    for (const auto& c : cases) {
        // Allocates the slots again, so that a case does not work on the record the one before it
        // left in use.
        store_.allocDeviceConfigs(12);
        const qint16 slot = store_.findDeviceConfig(QStringLiteral("SN"));
        // Put into the record beforehand to show that fill sets the flags anew and does not add to
        // them.
        store_.slot(slot).block2.recordFlags = DeviceConfig::kExportOnSave;
        store_.slot(slot).block2.windowState = 2;
        store_.slot(slot).block2.width = 4321;
        const shell::DeviceControlValues values{7, QStringLiteral("SN"), QStringLiteral("site"), QStringLiteral("alias"),
            QStringLiteral("code"), QStringLiteral("group"), c.maxAlarms, 3, 4, 512};
        store_.fillDeviceConfig(slot, values, c.isFile);

        const DeviceConfig& config = store_.slot(slot);
        SCOPED_TRACE(::testing::Message() << "maxAlarms " << c.maxAlarms << (c.isFile ? ", file" : ", device"));
        EXPECT_EQ(packed(config.block2.recordFlags), c.flags);
        EXPECT_EQ(packed(config.block3.splitPosition), c.split);
        EXPECT_EQ(packed(config.block1.inUse), -1);
        EXPECT_EQ(packed(config.block1.open), -1);
        EXPECT_EQ(packed(config.block1.deviceType), 7);
        EXPECT_EQ(config.serial, QStringLiteral("SN"));
        EXPECT_EQ(shell::fixedText(config.block2.code), QStringLiteral("code") + QString(18, u' '));
        EXPECT_EQ(packed(config.block2.windowState), 0);
        EXPECT_EQ(packed(config.block2.height), mainFrame_.innerHeight());
        // A width already set is kept, while state and height are overwritten: 2 becomes 0 and the
        // height follows the main window.
        EXPECT_EQ(packed(config.block2.width), 4321);
        // For a file the control's 3, 4 and 512 are not taken; the record has 1, 1 and 128.
        EXPECT_EQ(packed(config.block3.siteNumber), c.isFile ? 1 : 3);
        EXPECT_EQ(packed(config.block3.siteNumberTotal), c.isFile ? 1 : 4);
        EXPECT_EQ(packed(config.block3.samplingFrequency), c.isFile ? 128 : 512);
    }
}

TEST_F(DeviceConfigStoreTest, LastUseIsTheLocalTimeAsAFileTime)
{
    const qint16 slot = store_.findDeviceConfig(kSerial);
    store_.fillDeviceConfig(slot, {}, false);
    ASSERT_TRUE(store_.saveDeviceConfig(store_.slot(slot)));
    // The field at 14 + 10 = 24 is a little-endian count of 100-nanosecond steps since 1601:
    // 0x01CF39982ECC8000 = 130386240000000000, which is 7 March 2014, 00:00. The local time goes
    // in as it stands, without conversion to UTC, so the bytes do not depend on the machine's time
    // zone.
    EXPECT_EQ(fileBytes(configFile()).mid(kBlock1 + 10, 8).toHex(), QByteArray("0080cc2e9839cf01"));
    EXPECT_EQ(packed(store_.slot(slot).block2.width), mainFrame_.innerWidth());
}

TEST_F(DeviceConfigStoreTest, FailedSaveKeepsThePreviousFile)
{
    const QByteArray previous = storedRecord();
    writeFile(configFile(), previous);
    const qint16 slot = store_.findDeviceConfig(kSerial);
    store_.slot(slot).channelNames.fill(QString(300, u'n'));
    const QStringList before = shelltest::entriesBelow(root_.path());
    bool saved = true;
    {
        // The limit lives only inside this block: the save runs into it, as a record is longer
        // than 4096 bytes, and the checks below are free of it.
        const zvtest::FileSizeLimit limit(4096);
        saved = store_.saveDeviceConfig(store_.slot(slot));
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(log_.lines.size(), 1);
    EXPECT_TRUE(log_.lines[0].contains(QRegularExpression(QStringLiteral("^\\(\\d+\\) .+")))) << log_.lines[0].toStdString();
    EXPECT_EQ(fileBytes(configFile()), previous);
    // The list was taken just before the save, so a partial or temporary file left behind would
    // show here.
    EXPECT_EQ(shelltest::entriesBelow(root_.path()), before);
}

}  // namespace
