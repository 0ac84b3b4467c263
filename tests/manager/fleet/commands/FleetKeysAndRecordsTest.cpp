// The per-instrument commands by key: downloads, channel kinds, transmission and saving on file,
// and the alias, site and radio of idle instruments with the device-list record they write.

#include "manager/shell/common/ShellContext.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
#include "tests/manager/fleet/commands/FleetHarness.h"

#include <gtest/gtest.h>

#include <cstring>

using fleettest::FleetHarness;
using fleettest::SlotKind;

namespace {

// Differs from the slot number on purpose: a write that used the slot as the entry would land in
// entry 0 and be noticed.
constexpr std::int16_t kEntryOfSlot0 = 7;

// Copies the record's raw bytes, so a result taken earlier does not follow later writes and can be
// compared with a new one.
QByteArray recordBytes(FleetHarness& h)
{
    const shared::DevicesInfoLink& record = h.shell.context().devicesInfoLink();
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

// Takes the whole fixed-size field without looking for a terminator, so the result is always as
// long as the field.
QString aliasInRecord(FleetHarness& h, std::int16_t entry)
{
    const auto& text = h.shell.context().devicesInfoLink().site.at(static_cast<std::size_t>(entry)).alias;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// An empty key addresses the fleet as a whole, and false asks for a stop. The idle and the
// acquiring window abort; the file and the still binding window do not, which leaves two calls.
TEST(FleetKeys, DownloadStopWithTheEmptyKeyAbortsEveryInstrumentWindow)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::File}, {SlotKind::Acquiring}, {SlotKind::Binding}});

    h.fleet.startDownload(QString(), false, 0);

    EXPECT_EQ(h.shell.windowCalls, (QStringList{"aborting(1)", "aborting(1)"}));
}

TEST(FleetKeys, DownloadByKeyReachesThatWindowOnly)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Idle}});

    h.fleet.startDownload(h.window(1).serial, true, 3);

    EXPECT_EQ(h.shell.windowCalls, QStringList{QStringLiteral("startDownload(3)")});
}

// The key is padded with spaces, while the expected log line shows it trimmed to "ZV99".
TEST(FleetKeys, DownloadForAKeyNoWindowShowsDoesNothingAndSaysSo)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Acquiring}});
    const QStringList before = h.states();

    h.fleet.startDownload(QStringLiteral("ZV99            "), true, 2);

    EXPECT_TRUE(h.shell.windowCalls.isEmpty());
    EXPECT_TRUE(h.changedSince(before).empty());
    EXPECT_TRUE(h.shell.logged(QStringLiteral("Download for ZV99 ignored: no window shows it")));
}

// Here the empty key does not stand for all devices, as it does for downloads: the first call must
// reach no window, and only the second, with a real serial, gets through.
TEST(FleetKeys, ChannelKindsNeedAKey)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Idle}});

    h.fleet.setKindOfChannels(QString(), 3);
    EXPECT_TRUE(h.shell.windowCalls.isEmpty());

    h.fleet.setKindOfChannels(h.window(1).serial, 3);
    EXPECT_EQ(h.shell.windowCalls, QStringList{QStringLiteral("kindOfChannels=3")});
}

TEST(FleetKeys, TransmissionOnClearsTheTracesAndHidesThePanningClock)
{
    FleetHarness h({{SlotKind::Acquiring}, {SlotKind::Acquiring}});
    // Only slot 1 is panning, so only it should get the extra call that hides the clock label;
    // both windows clear their samples.
    h.window(1).panning = true;

    h.fleet.setTransmittingToDisplay(QString(), true);

    EXPECT_EQ(h.window(0).memberCalls, QStringList{QStringLiteral("ClearSamples(0)")});
    EXPECT_EQ(h.window(1).memberCalls, (QStringList{"ClearSamples(1)", "timerLabelVisible(1,false)"}));
    EXPECT_TRUE(h.window(0).engine.toDisplay);
    EXPECT_TRUE(h.window(1).engine.toDisplay);
}

TEST(FleetKeys, SavingOnFileByKeyDisablesTheToolsAndTheAllDevicesFormDoesNot)
{
    FleetHarness h({{SlotKind::Acquiring}, {SlotKind::Acquiring}, {SlotKind::Idle}});
    // The export flag is expected to follow this button. Slot 0 has it pressed and must end with
    // kExportOnSave set; slot 1 has it released and must lose the flag that is set by hand further
    // down.
    h.window(0).tools().setPressed(QStringLiteral("ID_ExpFile"), true);

    h.fleet.startSavingOnFile(h.window(0).serial, true);
    EXPECT_FALSE(h.window(0).tools().tool(QStringLiteral("ID_SaveOnFile")).isEnabled());
    EXPECT_NE(h.window(0).config.block2.recordFlags & shell::DeviceConfig::kExportOnSave, 0);

    // Set beforehand so that the check below proves the command clears the flag, rather than
    // finding it clear from the start.
    h.window(1).config.block2.recordFlags = shell::DeviceConfig::kExportOnSave;
    h.fleet.startSavingOnFile(QString(), true);
    EXPECT_TRUE(h.window(1).tools().tool(QStringLiteral("ID_SaveOnFile")).isEnabled());
    EXPECT_EQ(h.window(1).config.block2.recordFlags & shell::DeviceConfig::kExportOnSave, 0);
    // One entry comes from the call by key and two from the all-devices call, which therefore
    // leaves one of the three windows out.
    EXPECT_EQ(h.shell.windowCalls, (QStringList{"savingOnFile=1", "savingOnFile=1", "savingOnFile=1"}));
}

// The sample has 27 characters and is filled up to 30 with "x". The record keeps "Bridge deck east
// abutm", its first 22, while the window keeps the full 30.
TEST(FleetRecords, AliasWritesTheFirst22CharactersIntoTheWindowsEntryAndHandsTheWholeRecordOver)
{
    FleetHarness h{{{SlotKind::Idle}}};
    h.window(0).members().indexInfoLink = kEntryOfSlot0;
    const QString alias = QStringLiteral("Bridge deck east abutment A");
    // A sample shorter than the field would not show that the text is cut.
    ASSERT_GE(alias.size(), 22);

    h.fleet.setAlias(h.window(0).serial, alias.leftJustified(30, u'x'));

    EXPECT_EQ(aliasInRecord(h, kEntryOfSlot0), alias.left(22));
    ASSERT_EQ(h.shell.bridge.recordsSet.size(), 1);
    // The size is that of the whole device-list record, so handing over just the changed entry
    // would fail here.
    EXPECT_EQ(h.shell.bridge.recordsSet.front().size(), 11144);
    EXPECT_EQ(h.shell.bridge.recordsSet.front(), recordBytes(h));
    EXPECT_EQ(h.window(0).alias, alias.leftJustified(30, u'x'));
}

// A window that must not write the record: acquiring, a file, or no entry of its own.
struct NoRecordCase {
    const char* name;
    SlotKind kind;
    // Goes into the window's indexInfoLink: -1 stands for no entry, and 64 lies past the last one.
    std::int16_t entry;
    // Whether the window itself still takes the alias although the record stays as it is.
    bool titleChanges;
};

void PrintTo(const NoRecordCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each row has one reason to refuse. The first two have a valid entry, so only the kind of window
// can stop the write; the last two are idle, so only the entry can.
const NoRecordCase kNoRecord[] = {
    {"Acquiring", SlotKind::Acquiring, kEntryOfSlot0, false},
    {"File", SlotKind::File, kEntryOfSlot0, true},
    {"NoEntry", SlotKind::Idle, -1, true},
    {"EntryPastTheRecord", SlotKind::Idle, 64, true},
};

class FleetRecordsUntouched : public ::testing::TestWithParam<NoRecordCase> {};

TEST_P(FleetRecordsUntouched, AliasAndSiteLeaveTheRecordByteForByte)
{
    FleetHarness h{{{GetParam().kind}}};
    h.window(0).members().indexInfoLink = GetParam().entry;
    const QByteArray before = recordBytes(h);
    // Asked of the window because the harness binds a file window under its slot number, not under
    // the fake's serial.
    const QString key = h.window(0).getSerialNumber();

    h.fleet.setAlias(key, QStringLiteral("Quay"));
    h.fleet.setSite(key, QStringLiteral("Harbour"));

    // Comparing raw bytes also catches a write into another device's entry, which reading one
    // alias would miss.
    EXPECT_EQ(recordBytes(h), before);
    EXPECT_TRUE(h.shell.bridge.recordsSet.isEmpty());
    // An acquiring window refuses the alias altogether; a file, or an idle window without a usable
    // entry, still shows it.
    EXPECT_EQ(h.window(0).alias == QStringLiteral("Quay"), GetParam().titleChanges);
}

INSTANTIATE_TEST_SUITE_P(Windows, FleetRecordsUntouched, ::testing::ValuesIn(kNoRecord),
    [](const ::testing::TestParamInfo<NoRecordCase>& info) { return std::string(info.param.name); });

// The same empty key reaches different windows by command: the alias goes to the idle and the file
// window, the site to the idle one alone, and the acquiring window gets neither.
TEST(FleetRecords, AllDevicesAliasReachesFilesAndSiteOnlyInstruments)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::File}, {SlotKind::Acquiring}});

    h.fleet.setAlias(QString(), QStringLiteral("Quay"));
    h.fleet.setSite(QString(), QStringLiteral("Harbour"));

    EXPECT_EQ(h.window(0).memberCalls, (QStringList{"setAlias(0,Quay)", "setSite(0,Harbour)"}));
    EXPECT_EQ(h.window(1).memberCalls, QStringList{QStringLiteral("setAlias(1,Quay)")});
    EXPECT_TRUE(h.window(2).memberCalls.isEmpty());
}

// Reads radioOn from each engine, since stateOf() does not include it and changedSince() would not
// see it.
TEST(FleetRecords, RadioReachesIdleInstrumentsOnly)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::File}, {SlotKind::Acquiring}, {SlotKind::Idle}});

    h.fleet.setRadio(QString(), true);

    EXPECT_TRUE(h.window(0).engine.radioOn);
    EXPECT_FALSE(h.window(1).engine.radioOn);
    EXPECT_FALSE(h.window(2).engine.radioOn);
    EXPECT_TRUE(h.window(3).engine.radioOn);
}

// Slot 0 is passed as the window the text came from and must stay unchanged, as must the file in
// slot 2 and the acquiring window in slot 3.
TEST(FleetRecords, SiteTextGoesToTheOtherIdleInstrumentWindowsWithTheirFolderTip)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Idle}, {SlotKind::File}, {SlotKind::Acquiring}, {SlotKind::Idle}});
    // One path ends in a slash and the other does not; both tips must join folder and site with
    // exactly one.
    h.window(1).members().lastPath = QStringLiteral("/data/Zelvark/");
    h.window(4).members().lastPath = QStringLiteral("/data/other");
    const QStringList before = h.states();

    h.fleet.setSiteTextAll(0, QStringLiteral("Harbour"));

    EXPECT_EQ(h.changedSince(before), (std::vector<int>{1, 4}));
    for (int slot : {1, 4}) {
        EXPECT_EQ(h.window(slot).tools().tool(QStringLiteral("ID_Site")).text(), QStringLiteral("Harbour"));
        // The text is placed without the window's own handler answering, which would otherwise
        // treat it as typed by the user.
        EXPECT_EQ(h.window(slot).handlerActed, 0);
    }
    EXPECT_EQ(h.window(1).tools().tool(QStringLiteral("ID_Explorer")).toolTip(), QStringLiteral("/data/Zelvark/Harbour"));
    EXPECT_EQ(h.window(4).tools().tool(QStringLiteral("ID_Explorer")).toolTip(), QStringLiteral("/data/other/Harbour"));
    EXPECT_TRUE(h.allKeysOn());
    EXPECT_TRUE(h.shell.windowCalls.isEmpty());
}

}  // namespace
