/*
 * Exercises how the shell's settings record is loaded, converted, saved and shown to the windows,
 * together with the digit coding of the mail code and the mail flag accessors. The fixture writes
 * bytes below its root folder, points the registry value at them and lets store_ load them; with
 * an empty registry value the store works from the program folder, base(). Results are checked in
 * the record in memory, in the bytes on disk and in the fakes that note what the windows were
 * told. Order matters: file and registry value first, then loadSettings, then changes, then
 * saveSettings.
 */
#include "manager/shell/settings/IniSettingsCodec.h"
#include "manager/shell/common/MailCode.h"
#include "tests/manager/shell/support/SettingsFiles.h"
#include "tests/manager/shell/support/SettingsTestBase.h"
#include "tests/support/FifoPeer.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <array>
#include <cstring>
#include <functional>

using shelltest::fileBytes;
using shelltest::writeFile;

namespace {

// Packed fields are compared through a copy: a reference to one may be misaligned.
template <typename Value>
Value packedSettings(Value value)
{
    return value;
}

// ZV_SHELL_TEST_DATA has to expand to a string literal, because the compiler joins the file name
// to it.
const QString kGoldenSettings = QStringLiteral(ZV_SHELL_TEST_DATA "/ZelvarkManager-defaults.ini");

// Clears texts in place and leaves the numbers alone, so that the encoded record shrinks to its
// fixed part. The recent files are emptied one by one and none is removed, so the list keeps its
// length.
void emptyEveryText(shell::IniSettings& s)
{
    for (shell::PathEntry* path : {&s.settingsPath, &s.languagePath, &s.tracePath, &s.alarmPath, &s.allAlarmsPath,
             &s.snapshotPath, &s.configPath, &s.reservedPath, &s.logPath, &s.schedulesPath})
        *path = {};
    for (QString& file : s.recentFiles)
        file.clear();
    for (QString* text : {&s.smtpServer, &s.mailFrom, &s.mailTo, &s.mailCc, &s.mailBcc, &s.mailSubject})
        text->clear();
    s.display.channelNames.fill(QString());
}

class SettingsStoreTest : public shelltest::SettingsTestBase {
protected:
    QString fixturePath() const { return root_.path() + QStringLiteral("/ZelvarkManager.ini"); }

    // Loads the bytes as the file the registry value names.
    void loadFrom(const QByteArray& bytes)
    {
        // The file has to be on disk and named by the registry value before loadSettings runs,
        // because the store finds it through that value.
        writeFile(fixturePath(), bytes);
        shell::SettingsRegistry::setIniFile(fixturePath());
        store_.loadSettings();
    }

    // Gives the encoded bytes of a freshly reset store, so a test can compare a whole record at
    // once instead of field by field. The reference store gets its own fleet, options and busy
    // flag, which keeps its calls out of what fleet_ and options_ have recorded.
    QByteArray defaultRecord()
    {
        shelltest::RecordingFleet fleet;
        shelltest::RecordingOptions options;
        bool busy = false;
        shell::SettingsStore reference(base(), messages_, log_, busy, {mainFrame_, fleet, options, screen_});
        reference.resetSettings();
        return shell::encodeIniSettings(reference.settings());
    }

    // Looks at the latest recorded call of each kind, so earlier refreshes don't disturb it. The
    // ASSERT lines keep back() from being called on an empty list; they leave this helper only,
    // and the calling test runs on.
    void expectSameFolderAndAlert(int check, bool alertVisible)
    {
        ASSERT_FALSE(options_.sameFolderChecks.empty());
        EXPECT_EQ(options_.sameFolderChecks.back(), check);
        ASSERT_FALSE(mainFrame_.toolVisibility.empty());
        EXPECT_EQ(mainFrame_.toolVisibility.back(), std::make_pair(QStringLiteral("ID_Alert"), alertVisible));
    }
};

// Locks the binary layout: once the texts of varying length are gone, the defaults have to give
// the stored file byte for byte. A changed field size, order or default shows up here.
TEST_F(SettingsStoreTest, DefaultsWithEveryTextEmptyMatchTheGoldenFile)
{
    store_.resetSettings();
    emptyEveryText(store_.settings());
    const QString out = root_.path() + QStringLiteral("/out.ini");
    ASSERT_TRUE(store_.saveSettings(out));

    const QByteArray bytes = fileBytes(out);
    EXPECT_EQ(bytes, fileBytes(kGoldenSettings));

    // Integers are little-endian, so "0300" at offsets 0 and 6152 is version 3 at both ends of the
    // 6154-byte record, and "14000000" at 12 is 20. These spots add nothing to the full comparison
    // but name the offset that moved when it fails.
    const struct {
        int offset;
        const char* hex;
    } spots[] = {
        {0, "0300"}, {6152, "0300"}, {12, "14000000"}, {18, "0100"}, {44, "ffff"}, {354, "02000000"},
        {360, "0a000000"}, {380, "0100"}, {66, "0100" "00000000" "00000000" "002d0000" "003c0000" "0000"},
        {128, "9e110000" "36150000"}, {250, "0100" "05000000" "00000000" "0000000000000000" "0000"},
    };
    for (const auto& spot : spots) {
        const QByteArray expected = QByteArray::fromHex(spot.hex);
        EXPECT_EQ(bytes.mid(spot.offset, expected.size()).toHex(), expected.toHex()) << "offset " << spot.offset;
    }
}

// Texts are stored with their bytes on top of the 6154 fixed ones, so the size can be worked out
// by hand.
TEST_F(SettingsStoreTest, DefaultTextsAddTheirBytesToTheFixedSize)
{
    store_.resetSettings();
    const QString file = base() + QStringLiteral("ZelvarkManager.ini");
    ASSERT_TRUE(store_.saveSettings(file));

    // The sum counts characters as bytes, which holds as long as the program folder's path is
    // plain ASCII, since texts are saved as UTF-8.
    const qsizetype folder = base().size();
    // In order: the settings file (18 for its name), four folders ending in "Files/" (6), "All
    // alarms.alm" (14), "Config/" (7), "Log/" (4) and "Schedules/" (10). That makes 8 * folder +
    // 77.
    const qsizetype paths = (folder + 18) + 4 * (folder + 6) + 14 + (folder + 7) + (folder + 4) + (folder + 10);
    // Each name occurs twice, so SYNC counts 8 and X, Y, Z together 6; the whole sum is 48 + 32 =
    // 80 bytes.
    const qsizetype channelNames = 2 * 24 + 6 + 6 + 6 + 8 + 6;  // NORTH ... down, X, Y, Z, TRG, GPS, SYNC, MRK
    EXPECT_EQ(fileBytes(file).size(), 6154 + paths + channelNames);
}

// A load followed by a save must lose nothing, not even in fields the program has no use for, and
// must leave the registry value as it was.
TEST_F(SettingsStoreTest, Layout3FileLoadsAndSavesByteForByte)
{
    const QByteArray fixture = shelltest::layout3File({root_.path() + u'/'});
    loadFrom(fixture);

    EXPECT_FALSE(store_.firstRun());
    EXPECT_TRUE(store_.settingsLoaded());
    EXPECT_EQ(store_.settings().mailInterval, 77);
    EXPECT_EQ(store_.settings().display.channelNames[3], QStringLiteral("Zürich µ"));
    EXPECT_EQ(store_.logFolder(), root_.path() + QStringLiteral("/Log/"));
    EXPECT_EQ(store_.allAlarmsFile(), root_.path() + QStringLiteral("/all/all.f"));

    ASSERT_TRUE(store_.saveSettings(store_.settingsFilePath()));
    EXPECT_EQ(fileBytes(fixturePath()), fixture);
    EXPECT_EQ(shell::SettingsRegistry::iniFile(), fixturePath());
}

// What is no regular file at the settings path (a FIFO whose writer is waiting, a device)
// never holds the start-up: it has no version, as a missing file has none.
TEST_F(SettingsStoreTest, NoRegularFileAtTheSettingsPathHasNoVersion)
{
    // The length 2 is passed explicitly because a string built from the literal alone would end at
    // the zero byte. The waiting writer offers a valid version 3, so -1 proves that the pipe was
    // not read as a settings file.
    const zvtest::FifoPeer fifo((root_.path() + QStringLiteral("/ZelvarkManager.ini")).toStdString(), std::string("\x03\x00", 2));
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(shell::SettingsStore::readSettingsVersion(QString::fromStdString(fifo.path())), -1);
    // An endless source of zero bytes: reading it would give version 0, or never end if read to
    // its end.
    EXPECT_EQ(shell::SettingsStore::readSettingsVersion(QStringLiteral("/dev/zero")), -1);
}

// A file the original program wrote holds its texts in its code page: they read as it meant
// them, and the next save writes them as UTF-8.
TEST_F(SettingsStoreTest, Windows1252FileReadsRightAndIsSavedAsUtf8)
{
    // The euro sign is the telling character: Windows-1252 holds it at 0x80, where Latin-1 has a
    // control character, so decoding as Latin-1 would give a wrong folder.
    const QString folder = root_.path() + QStringLiteral("/Données 5 €/");
    const QString file = folder + QStringLiteral("ZelvarkManager.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The last argument asks for texts in the code page. The other values describe the ordinary
    // file, which is why the saved result can be compared with layout3File({folder}) below.
    writeFile(file, shelltest::layout3File({folder, 3, 3, 1, 2, true}));
    shell::SettingsRegistry::setIniFile(file);
    store_.loadSettings();

    EXPECT_FALSE(store_.firstRun());
    EXPECT_EQ(store_.settings().tracePath.folder, folder + QStringLiteral("trace/"));
    EXPECT_EQ(store_.settings().display.channelNames[3], QStringLiteral("Zürich µ"));
    // value(1) gives an empty text when the list is too short, so a lost entry fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(store_.settings().recentFiles.value(1), QStringLiteral("/data/twö.trc"));

    ASSERT_TRUE(store_.saveSettings(store_.settingsFilePath()));
    EXPECT_EQ(fileBytes(file), shelltest::layout3File({folder}));
}

// Folders whose names Latin-1 cannot hold, saved at shutdown and read at the next start.
TEST_F(SettingsStoreTest, FoldersOutsideLatin1SurviveASaveAndARestart)
{
    for (const QString& name : {QStringLiteral("Zelvark Данные"), QStringLiteral("Zelvark données")}) {
        SCOPED_TRACE(name.toStdString());
        // The previous pass has left its moved folder in the registry value; without this reset
        // the second name would start from the first one's file and not from the program folder.
        shell::SettingsRegistry::setIniFile({});
        store_.loadSettings();
        const QString moved = root_.path() + u'/' + name;
        store_.setConfigFolder(moved);
        store_.setDataFolder(moved + QStringLiteral("/Files/"));
        ASSERT_TRUE(store_.saveSettings(store_.settingsFilePath()));

        // The store holds the flag by reference, so it is declared first and outlives the store.
        bool busy = false;
        // Plays the next program start: it is built on the same program folder and learns of the
        // moved folder from the registry value, not from store_.
        shell::SettingsStore restarted(base(), messages_, log_, busy, {mainFrame_, fleet_, options_, screen_});
        restarted.loadSettings();
        EXPECT_FALSE(restarted.firstRun());
        EXPECT_EQ(restarted.settingsFilePath(), moved + QStringLiteral("/ZelvarkManager.ini"));
        const shell::IniSettings& before = store_.settings();
        const shell::IniSettings& after = restarted.settings();
        EXPECT_EQ(after.configPath.folder, moved + QStringLiteral("/Config/"));
        EXPECT_EQ(after.tracePath.folder, moved + QStringLiteral("/Files/"));
        // Pointers to members let one loop compare the same path in both records and check that
        // its folder exists after the restart.
        for (const auto path : {&shell::IniSettings::settingsPath, &shell::IniSettings::tracePath,
                 &shell::IniSettings::alarmPath, &shell::IniSettings::allAlarmsPath, &shell::IniSettings::snapshotPath,
                 &shell::IniSettings::configPath, &shell::IniSettings::logPath, &shell::IniSettings::schedulesPath}) {
            EXPECT_EQ((after.*path).folder, (before.*path).folder);
            EXPECT_EQ((after.*path).file, (before.*path).file);
            EXPECT_TRUE(QFileInfo((after.*path).folder).isDir()) << (after.*path).folder.toStdString();
        }
        EXPECT_EQ(restarted.logFolder(), store_.logFolder());
        EXPECT_EQ(restarted.allAlarmsFile(), store_.allAlarmsFile());
    }
}

// The file is built by a function and not stored as bytes, since its folder lies below root_,
// which is known only once the test runs.
struct RejectedCase {
    const char* name;
    std::function<QByteArray(const QString& folder)> file;
};

// Changes the low byte of the 16-bit version at the end. With 2 there and 3 at the start, the two
// ends no longer agree.
QByteArray withLastInteger(QByteArray bytes, char low)
{
    bytes[bytes.size() - 2] = low;
    return bytes;
}

// Both ends get the same number, so the file is turned down for the version itself and not because
// the ends differ.
QByteArray withVersionAtBothEnds(int version)
{
    return shelltest::layout3File({QString(), version, version});
}

// GoogleTest finds this by argument-dependent lookup and prints the case name where it would
// otherwise dump the object's raw bytes. It has to stay in the namespace of RejectedCase.
void PrintTo(const RejectedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RejectedSettingsFile : public SettingsStoreTest, public ::testing::WithParamInterface<RejectedCase> {};

// A rejected file must leave no trace: values decoded before the fault was met may not stay in the
// record. The ordinary fixture carries a mail interval of 77, so the zero shows that it was
// dropped, and the comparison with defaultRecord covers the remaining fields.
TEST_P(RejectedSettingsFile, LeadsToTheDefaultsAndAFirstRun)
{
    loadFrom(GetParam().file(root_.path() + u'/'));

    EXPECT_TRUE(store_.firstRun());
    const shell::IniSettings& s = store_.settings();
    EXPECT_EQ(s.mailInterval, 0);
    EXPECT_EQ(s.eventsPerMail, 0);
    EXPECT_EQ(s.mailEventCount, 0);
    EXPECT_TRUE(s.smtpServer.isEmpty());
    EXPECT_EQ(shell::encodeIniSettings(s), defaultRecord());
}

// The cases cover ends that disagree, versions outside the known ones, files cut short and counts
// that cannot be true. All three cuts lie below 6154, the size of a record whose texts are empty.
const RejectedCase kRejected[] = {
    {"LastIntegerDiffers", [](const QString& f) { return withLastInteger(shelltest::layout3File({f}), 2); }},
    {"VersionZero", [](const QString&) { return withVersionAtBothEnds(0); }},
    {"VersionSeven", [](const QString&) { return withVersionAtBothEnds(7); }},
    {"CutAt10", [](const QString& f) { return shelltest::layout3File({f}).left(10); }},
    {"CutAt300", [](const QString& f) { return shelltest::layout3File({f}).left(300); }},
    {"CutAt6000", [](const QString& f) { return shelltest::layout3File({f}).left(6000); }},
    {"TextCountPastTheEnd",
        [](const QString& f) {
            QByteArray bytes = shelltest::layout3File({f});
            // Both bytes at 0xFF make a 16-bit length of 65535, far more than the file has left,
            // so the reader must check the length before it takes the text.
            bytes[20] = '\xFF';
            bytes[21] = '\xFF';
            return bytes;
        }},
    {"RecentFilesInTwoDimensions", [](const QString& f) { return shelltest::layout3File({f, 3, 3, 2}); }},
    {"RecentFilesMillionEntries", [](const QString& f) { return shelltest::layout3File({f, 3, 3, 1, 1000000}); }},
};

// GoogleTest builds the test names from these, so a case name must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RejectedSettingsFile, ::testing::ValuesIn(kRejected),
    [](const ::testing::TestParamInfo<RejectedCase>& info) { return std::string(info.param.name); });

// Checks the test's own builder: if its sizes were off, the conversion tests below would prove
// nothing about real old files.
TEST_F(SettingsStoreTest, OldLayoutBuilderMatchesTheListedSizes)
{
    EXPECT_EQ(shelltest::oldLayoutFile({2, true}).size(), 43466);
    EXPECT_EQ(shelltest::oldLayoutFile({1, true}).size(), 8158);
}

// The builder puts a recognisable value in each field, such as 0x1111 or 0x22222222, so a field
// read from the wrong offset shows up as its neighbour's number.
TEST_F(SettingsStoreTest, Layout2IsConvertedWithItsMarkers)
{
    const QString traceFolder = root_.path() + QStringLiteral("/trace/");
    const QString oldLog = root_.path() + QStringLiteral("/oldlog/");
    // Only the trace and log folders are created. "/gone/" stays absent on purpose, to see the
    // alarm path fall back to the program's "Files/" folder while its file name a.f is kept.
    QDir().mkpath(traceFolder);
    QDir().mkpath(oldLog);
    loadFrom(shelltest::oldLayoutFile({2, false, traceFolder, root_.path() + QStringLiteral("/gone/"), oldLog}));

    const shell::IniSettings& s = store_.settings();
    EXPECT_FALSE(store_.firstRun());
    EXPECT_EQ(s.version, 3);
    EXPECT_EQ(s.versionCheck, 3);
    EXPECT_EQ(s.reservedInteger, 0x1111);
    EXPECT_EQ(s.logFlags, 0x22222222);
    EXPECT_EQ(s.applicationState, 0x3333);
    EXPECT_EQ(s.alarmSameAsTrace, 0);
    EXPECT_EQ(s.foldersReserved, 0x5555);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    EXPECT_EQ(s.tracePath, (shell::PathEntry{traceFolder, QStringLiteral("t.f")}));
    EXPECT_EQ(s.alarmPath, (shell::PathEntry{base() + QStringLiteral("Files/"), QStringLiteral("a.f")}));
    EXPECT_TRUE(QFileInfo(base() + QStringLiteral("Files")).isDir());
    // The old layout named the parent folder, so the conversion appends "Log/" to it.
    EXPECT_EQ(s.logPath, (shell::PathEntry{oldLog + QStringLiteral("Log/"), QString()}));
    EXPECT_EQ(store_.logFolder(), oldLog + QStringLiteral("Log/"));
    EXPECT_EQ(store_.allAlarmsFile(), traceFolder + QStringLiteral("All alarms.alm"));
    EXPECT_EQ(packedSettings(s.mainWindow.top), 1);
    EXPECT_EQ(packedSettings(s.mainWindow.left), 2);
    EXPECT_EQ(packedSettings(s.mainWindow.height), 3);
    EXPECT_EQ(packedSettings(s.mainWindow.width), 4);
    EXPECT_EQ(packedSettings(s.mainWindow.state), 2);
    EXPECT_EQ(s.fileNameFlags, 0x66666666);

    EXPECT_EQ(s.mailVersion, 1);
    EXPECT_EQ(s.mailEnabled, -1);
    EXPECT_EQ(s.mailInterval, shelltest::kOldMailInterval);
    EXPECT_EQ(s.eventsPerMail, shelltest::kOldEventsPerMail);
    EXPECT_EQ(s.mailEventCount, shelltest::kOldMailEventCount);
    EXPECT_EQ(s.mailFlags, shelltest::kOldMailFlags);
    EXPECT_EQ(shell::digitsToCode(s.mailCode), QStringLiteral("Ab3xYz90"));
    EXPECT_EQ(shell::digitsToCode(s.mailCodeEntered), QStringLiteral("Ab3xYz90"));
    EXPECT_EQ(s.smtpServer, QStringLiteral("m1"));
    EXPECT_EQ(s.mailSubject, QStringLiteral("m6"));
    EXPECT_EQ(s.alertVersion, 1);
    EXPECT_EQ(s.alertEnabled, -1);
    EXPECT_EQ(s.alertReserved1, 0x0A);
    EXPECT_EQ(s.alertBoxEnabled, -1);
    EXPECT_EQ(s.alertWindowEnabled, 0);
    EXPECT_EQ(s.multipleAlarmsEnabled, -1);
    EXPECT_EQ(s.multipleAlarmsCount, shelltest::kOldMultipleAlarmsCount);
    EXPECT_EQ(s.alertStopSeconds, shelltest::kOldAlertStopSeconds);
    EXPECT_EQ(s.alertBoxPort, shelltest::kOldAlertBoxPort);
    EXPECT_EQ(s.alertReserved, (std::array<std::int32_t, 3>{0x10, 0x11, 0x12}));

    // The display part is not carried over from the old layout; it must equal fresh defaults. The
    // two parts are compared as raw bytes, just as they would be stored.
    shell::DisplaySettings display;
    shell::setDisplayDefaults(display, messages_);
    EXPECT_EQ(s.display.channelNames, display.channelNames);
    EXPECT_EQ(std::memcmp(&s.display.part1, &display.part1, sizeof display.part1), 0);
    EXPECT_EQ(std::memcmp(&s.display.part2, &display.part2, sizeof display.part2), 0);

    // The mail code is a secret, so the conversion may not write it to the ordinary log or to the
    // debug log.
    for (const QString& line : log_.lines + log_.debugLines)
        EXPECT_FALSE(line.contains(QStringLiteral("Ab3xYz90"))) << line.toStdString();
}

// Layout 1 yields log flags and window size but no window state, file name flags, mail or alert
// values, so those must hold their defaults. Empty folders turn into the program's "Files/" and
// "Log/".
TEST_F(SettingsStoreTest, Layout1KeepsTheMailAndAlertDefaults)
{
    loadFrom(shelltest::oldLayoutFile({1, false, QString(), QString(), QString()}));

    const shell::IniSettings& s = store_.settings();
    EXPECT_FALSE(store_.firstRun());
    EXPECT_EQ(s.logFlags, 0x22222222);
    EXPECT_EQ(packedSettings(s.mainWindow.height), 3);
    EXPECT_EQ(packedSettings(s.mainWindow.state), 0);
    EXPECT_EQ(s.fileNameFlags, 0);
    EXPECT_EQ(s.tracePath.folder, base() + QStringLiteral("Files/"));
    EXPECT_EQ(s.logPath.folder, base() + QStringLiteral("Log/"));
    EXPECT_EQ(s.mailEnabled, 0);
    EXPECT_EQ(s.mailInterval, 0);
    EXPECT_EQ(s.mailFlags, 0);
    EXPECT_TRUE(s.smtpServer.isEmpty());
    EXPECT_EQ(shell::digitsToCode(s.mailCode), QString());
    EXPECT_EQ(s.alertEnabled, 0);
    EXPECT_EQ(s.multipleAlarmsCount, 2);
    EXPECT_EQ(s.alertStopSeconds, 10);
}

// With no file and no registry value the store uses its defaults, creates their folders and tells
// the fleet the data folder exactly once.
TEST_F(SettingsStoreTest, FirstRunMakesTheFoldersAndRefreshesTheWindows)
{
    store_.loadSettings();

    EXPECT_TRUE(store_.firstRun());
    EXPECT_TRUE(store_.settingsLoaded());
    EXPECT_EQ(store_.settingsFilePath(), base() + QStringLiteral("ZelvarkManager.ini"));
    for (const char* folder : {"Config", "Log", "Schedules", "Files"})
        EXPECT_TRUE(QFileInfo(base() + QString::fromLatin1(folder)).isDir()) << folder;
    EXPECT_EQ(store_.allAlarmsFile(), base() + QStringLiteral("Files/All alarms.alm"));
    EXPECT_EQ(store_.logFolder(), base() + QStringLiteral("Log/"));
    EXPECT_EQ(store_.settings().configPath.folder, base() + QStringLiteral("Config/"));
    EXPECT_EQ(fleet_.dataFolders, QStringList{base() + QStringLiteral("Files/")});
    expectSameFolderAndAlert(1, false);
}

TEST_F(SettingsStoreTest, RefreshFollowsTheRecordAndWaitsWhileBusy)
{
    store_.resetSettings();
    store_.settings().alarmSameAsTrace = 0;
    // -1 means on in these 16-bit switches and 0 means off, so the alert tool must become visible.
    store_.settings().alertEnabled = -1;
    store_.refreshAfterLoad();
    expectSameFolderAndAlert(0, true);

    busy_ = true;
    // The recorders are emptied first, so that empty lists afterwards prove neither call reached
    // the windows while busy_ was set.
    options_.sameFolderChecks.clear();
    mainFrame_.toolVisibility.clear();
    store_.refreshAfterLoad();
    store_.loadSettings();
    EXPECT_TRUE(options_.sameFolderChecks.empty());
    EXPECT_TRUE(mainFrame_.toolVisibility.empty());
}

// The program folder is where the store looks without a registry value, so a save there has no
// need to write one.
TEST_F(SettingsStoreTest, FirstSaveStaysInTheProgramFolderWithoutARegistryValue)
{
    store_.loadSettings();
    ASSERT_TRUE(store_.saveSettings(store_.settingsFilePath()));

    EXPECT_TRUE(QFileInfo(base() + QStringLiteral("ZelvarkManager.ini")).isFile());
    EXPECT_EQ(shell::SettingsRegistry::iniFile(), QString());
}

// A save to a new folder copies rather than moves: the earlier file stays behind, and the registry
// value decides which one the next start reads.
TEST_F(SettingsStoreTest, MovedConfigurationFolderTakesTheFileAndTheRegistryValue)
{
    store_.loadSettings();
    ASSERT_TRUE(store_.saveSettings(store_.settingsFilePath()));
    const QString moved = root_.path() + QStringLiteral("/moved");
    store_.setConfigFolder(moved);
    ASSERT_TRUE(store_.saveSettings(store_.settingsFilePath()));

    const QString newFile = moved + QStringLiteral("/ZelvarkManager.ini");
    EXPECT_TRUE(QFileInfo(newFile).isFile());
    EXPECT_TRUE(QFileInfo(base() + QStringLiteral("ZelvarkManager.ini")).isFile());
    // Reading through a separate QSettings pins the organisation, application and key names, which
    // asking SettingsRegistry would not reveal.
    const QSettings fresh(QSettings::UserScope, QStringLiteral("ZelvarkManager"), QStringLiteral("ZelvarkManager"));
    EXPECT_EQ(fresh.value(QStringLiteral("General/iniFile")).toString(), newFile);
    EXPECT_EQ(store_.settings().configPath.folder, moved + QStringLiteral("/Config/"));
}

TEST_F(SettingsStoreTest, FailedSaveKeepsTheOldFileAndTheRegistryValue)
{
    const QByteArray previous = shelltest::layout3File({root_.path() + u'/'});
    loadFrom(previous);
    // A plain file used as a folder makes the save fail for any user, whereas withdrawn
    // permissions would not stop an administrator.
    const QString blocker = root_.path() + QStringLiteral("/plain");
    writeFile(blocker, "not a folder");
    store_.settings().settingsPath = {blocker + u'/', shell::SettingsStore::kFileName};
    // Taken after the blocker is written and before the save, so a temporary file left by the
    // failed save would show as a difference.
    const QStringList before = shelltest::entriesBelow(root_.path());
    log_.lines.clear();

    EXPECT_FALSE(store_.saveSettings(store_.settingsFilePath()));

    ASSERT_EQ(log_.lines.size(), 1);
    // The failure is logged as one line, an error number in parentheses followed by its text.
    EXPECT_TRUE(log_.lines[0].contains(QRegularExpression(QStringLiteral("^\\(\\d+\\) .+")))) << log_.lines[0].toStdString();
    EXPECT_EQ(shell::SettingsRegistry::iniFile(), fixturePath());
    EXPECT_EQ(fileBytes(fixturePath()), previous);
    EXPECT_EQ(shelltest::entriesBelow(root_.path()), before);
}

// Each character code is split into tens and units: 'A' is 65 and gives 06 05, while 'x' is 120
// and gives 0c 00, so the first part may exceed 9.
TEST(MailCodeDigits, EightCharactersBecomeDigitPairs)
{
    shell::MailCodeDigits digits{};
    shell::codeToDigits(QStringLiteral("Ab3xYz90"), digits);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digits.data()), 16).toHex(), QByteArray("0605090805010c0008090c0205070408"));
    EXPECT_EQ(shell::digitsToCode(digits), QStringLiteral("Ab3xYz90"));
}

TEST(MailCodeDigits, OtherLengthsAreStoredAsZeros)
{
    for (const char* code : {"abc", "Ab3xYz901", ""}) {
        shell::MailCodeDigits digits;
        // Filled with nines so that the zeros must come from codeToDigits. Lengths 3, 9 and 0 are
        // tried, and all-zero digits read back as an empty code.
        digits.fill(9);
        shell::codeToDigits(QString::fromLatin1(code), digits);
        EXPECT_EQ(digits, shell::MailCodeDigits{}) << code;
        EXPECT_EQ(shell::digitsToCode(digits), QString()) << code;
    }
}

TEST_F(SettingsStoreTest, EachMailBitTurnsOnItsOwnAccessor)
{
    using Accessor = bool (shell::IniSettings::*)() const;
    // Each bit is tried against all seven accessors, which catches both a wrong mask and two
    // accessors sharing one.
    const std::pair<std::int32_t, Accessor> accessors[] = {
        {2, &shell::IniSettings::isMailCarbonCopy},
        {4, &shell::IniSettings::isMailByInterval},
        {8, &shell::IniSettings::isMailByEvents},
        {16, &shell::IniSettings::isMailOnlyAllAlerted},
        {32, &shell::IniSettings::isMailAlarmsInBody},
        {64, &shell::IniSettings::isMailAlarmsAttached},
        {128, &shell::IniSettings::isMailAlarmsAsPicture},
    };
    for (const auto& [bit, _] : accessors) {
        // Bits 1 and 256 border the tested range and must turn on none of these accessors; for bit
        // 2 the flags are 259.
        store_.settings().mailFlags = bit | 1 | 256;
        for (const auto& [otherBit, accessor] : accessors)
            EXPECT_EQ((store_.settings().*accessor)(), otherBit == bit) << "flags " << bit << ", accessor of " << otherBit;
    }
}

}  // namespace
