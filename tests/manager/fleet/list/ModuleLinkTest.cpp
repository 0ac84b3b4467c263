// The device list refresh: rows from the bridge's record, the names shown for each instrument,
// the window's height, and the device windows closed or hidden after a listing.

#include "manager/fleet/list/LinkLayout.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/windows/WindowManager.h"
#include "tests/manager/fleet/list/LinkHarness.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

using fleet::FormLink;
using fleettest::key;
using fleettest::LinkHarness;
using fleettest::Listed;
using fleettest::listing;
using namespace std::chrono_literals;

namespace {

using Info = shared::DevicesInfoLink;
// The same flags an entry has by default, spelled out where a test adds another flag or has to
// fill in the fields after them.
constexpr std::uint32_t kListed = Info::kFlagInstrument | Info::kFlagIdentity;

// Names can come from the bridge's record or from a stored configuration. The helpers write the
// stored side and read both back, so a test can tell which source won.
class ModuleLinkTest : public ::testing::Test {
protected:
    shell::DeviceConfigStore& store() { return h.shell.context().deviceConfigs(); }
    void storeNames(const std::string& serial, const char* site, const char* alias)
    {
        shell::DeviceConfig config;
        store().setDeviceConfigDefaults(config);
        // The key is derived from the serial padded to 16 characters, the form in which the list
        // shows it; storedConfig builds its path in the same way.
        config.key = shell::DeviceConfigStore::deviceKey(key(serial));
        config.serial = key(serial);
        shell::setFixedText(config.block2.site, QString::fromLatin1(site));
        shell::setFixedText(config.block2.alias, QString::fromLatin1(alias));
        ASSERT_TRUE(store().saveDeviceConfig(config));
    }
    shell::DeviceConfig storedConfig(const std::string& serial)
    {
        shell::DeviceConfig config;
        // Reads the file again, so it shows what was saved and not what a slot holds in memory.
        store().readDeviceConfig(config, store().configFilePath(shell::DeviceConfigStore::deviceKey(key(serial))));
        return config;
    }
    QString trimmed(int row, int col) { return h.text(row, col).trimmed(); }
    QString recordSite(std::size_t entry)
    {
        // This is the shell's record after the refresh, which can differ from the one a test
        // handed in, because the list writes the shown site back into it.
        const auto& field = h.record().site[entry].site;
        return QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size())).trimmed();
    }

    LinkHarness h;
};

// Entries 0, 3 and 7 must land in rows 1, 2 and 3 without gaps, so the row number says nothing
// about the entry's position in the record.
TEST_F(ModuleLinkTest, UsedEntriesBetweenEmptyOnesMakeRowsOneAfterAnother)
{
    h.refresh(listing({{0, "QMA/1001", 5, kListed | Info::kFlagRadio, 3, "Site 0", "Alias 0"},
                          {3, "QMA/1004", 7, kListed, 0, "Site 3", "Alias 3"},
                          {7, "QMA/1008", 5, kListed | Info::kFlagOpen, 0, "Site 7", "Alias 7"}}));
    const struct {
        const char* serial;
        const char* site;
        const char* alias;
        const char* radio;
        const char* status;
        const char* sel;
    } rows[] = {{"QMA/1001", "Site 0", "Alias 0", "ON (3)", "Acquiring", ""},
        {"QMA/1004", "Site 3", "Alias 3", "OFF", "Saving on Zelvark", ""},
        {"QMA/1008", "Site 7", "Alias 7", "OFF", "Acquiring", "X"}};
    // Three instruments and the header row.
    ASSERT_EQ(h.grid().Rows(), 4);
    for (int row = 1; row <= 3; ++row) {
        const auto& expected = rows[row - 1];
        SCOPED_TRACE(row);
        EXPECT_EQ(h.text(row, 0), QString::number(row));
        EXPECT_TRUE(h.bold(row, 0));
        EXPECT_EQ(h.text(row, 1), key(expected.serial)) << "all 16 characters";
        EXPECT_FALSE(h.bold(row, 1));
        EXPECT_EQ(h.text(row, 2), QString::fromLatin1(expected.site).leftJustified(22)) << "22 blank-padded characters";
        EXPECT_EQ(h.text(row, 3), QString::fromLatin1(expected.alias).leftJustified(22));
        EXPECT_EQ(h.text(row, 5), QString::fromLatin1(expected.radio));
        EXPECT_EQ(h.text(row, 4), QString::fromLatin1(expected.status));
        EXPECT_EQ(h.text(row, 8), QString::fromLatin1(expected.sel));
        // A non-empty mark stands for an entry with the open flag; the same flag turns the radio
        // cell green.
        EXPECT_EQ(h.color(row, 5), *expected.sel ? 0x00FF00u : 0xFFFFFFu);
    }
    EXPECT_TRUE(h.form().CommandSelectAll.isEnabled());
    EXPECT_TRUE(h.form().enabledLink);
}

TEST_F(ModuleLinkTest, AnInstrumentWithoutSerialShowsOnlyItsNumber)
{
    shared::DevicesInfoLink record = listing({{2, "QMA/1001"}, {5, "QMA/1002", 2, kListed | Info::kFlagRadio, 1}});
    // NULs replace the blanks that listing() writes, so this entry has no serial at all although
    // its flags say it is listed.
    record.serial[5].fill('\0');
    // A first listing fills the rows with other texts. The empty cells checked below therefore
    // prove that old content is cleared, not merely that nothing was ever written.
    h.refresh(listing({{0, "QMX/1"}, {1, "QMX/2"}, {2, "QMX/3"}}));
    h.refresh(record);
    ASSERT_EQ(h.grid().Rows(), 3);
    EXPECT_EQ(h.text(2, 0), QStringLiteral("2"));
    for (const int col : {1, 2, 3, 5})
        EXPECT_EQ(h.text(2, col), QString()) << col;
    EXPECT_EQ(h.text(1, 1), key("QMA/1001"));
}

// In state 2 the stored site and alias replace the reported ones, and an instrument without a
// stored configuration gets the defaults. In state 5 the reported names stay. With the alias
// option the alias comes from the serial in both states: " AB/12 " is trimmed and its slash
// becomes a dash, giving "AB-12".
TEST_F(ModuleLinkTest, TheNamesShownFollowTheStoredConfigurationTheStateAndTheAliasOption)
{
    storeNames("QMA/1001", "Stored site", "Stored alias");
    storeNames("QMA/1002", "Stored site B", "Stored alias B");
    struct Case {
        const char* name;
        std::string serial;
        std::uint32_t state;
        bool aliasIsSerial;
        const char* site;
        const char* alias;
        const char* recordSite;
    };
    const Case cases[] = {
        {"stored, ready", "QMA/1001", 2, false, "Stored site", "Stored alias", "Stored site"},
        {"stored, acquiring", "QMA/1002", 5, false, "Reported site", "Reported alias", "Reported site"},
        {"never configured", "QMA/7777", 2, false, "Site default", "", "Site default"},
        {"alias option, ready", " AB/12 ", 2, true, "Site default", "AB-12", "Site default"},
        {"alias option, acquiring", " AB/12 ", 5, true, "Reported site", "AB-12", "Reported site"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value is set for each case, because all cases share one shell and the option would
        // otherwise carry over.
        h.shell.context().settings().fileNameFlags = c.aliasIsSerial ? 2 : 0;
        h.refresh(listing({{4, c.serial, c.state}}));
        EXPECT_EQ(trimmed(1, 2), QString::fromLatin1(c.site));
        EXPECT_EQ(trimmed(1, 3), QString::fromLatin1(c.alias));
        // The entry sits at position 4 of the record although it is shown in row 1.
        EXPECT_EQ(recordSite(4), QString::fromLatin1(c.recordSite));
        h.grid().setRow(1);
        h.grid().setCol(2);
        EXPECT_EQ(h.grid().CellAlignment(), fleet::Grid::LeftCenter);
    }
    // Looking up the names must not leave a slot taken once the refresh is over.
    for (int slot = 0; slot < store().slotCount(); ++slot)
        EXPECT_TRUE(store().slot(slot).key.isEmpty()) << "no entry stays assigned to a listed instrument: " << slot;
}

TEST_F(ModuleLinkTest, TheWindowGrowsToFitFiveToFifteenInstruments)
{
    fleet::LinkLayout& layout = h.form().layout();
    // Serials are followed by NULs here, not by blanks as in listing(), so the refresh also meets
    // that form.
    const auto listingOf = [](int count) {
        shared::DevicesInfoLink record{};
        for (int i = 0; i < count; ++i) {
            const std::string serial = "QMF/" + std::to_string(3000 + i);
            record.flags[static_cast<std::size_t>(i)] = kListed;
            std::memcpy(record.serial[static_cast<std::size_t>(i)].data(), serial.data(), serial.size());
        }
        record.count = static_cast<std::uint32_t>(count);
        return record;
    };
    // Both counts lie just outside the range that resizes the window, so the height is the same
    // for 4 and for 16.
    for (const int count : {4, 16}) {
        h.refresh(listingOf(count));
        EXPECT_EQ(layout.window().height(), 3620) << count;
    }
    for (const int count : {5, 15}) {
        SCOPED_TRACE(count);
        h.refresh(listingOf(count));
        // Each row takes 240 and the header counts as one. Five instruments give 6 * 240 + 100 =
        // 1540 for the grid, 3040 for the frame and 3640 for the window; fifteen give 3940, 5440
        // and 6040.
        EXPECT_EQ(layout.grid().height(), (count + 1) * 240 + 100);
        EXPECT_EQ(layout.frame().height(), layout.grid().height() + 1500);
        EXPECT_EQ(layout.window().height(), layout.frame().height() + 600);
        EXPECT_EQ(h.grid().ColWidth(8), 660);
    }
}

// Covers four kinds of window in one refresh: one whose instrument is still open under its handle,
// two whose instruments no longer hold theirs, one that shows a file, and a free one that is
// visible.
TEST_F(ModuleLinkTest, WindowsWhoseInstrumentHasGoneAreClosedAndFreeOnesHidden)
{
    const QString a = key("QMA/1001");
    const QString b = key("QMA/1002");
    const QString c = key("QMA/1003");
    h.bind(0, a, 41);
    h.bind(1, b, 42);
    h.bind(3, c, 43);
    h.bind(2, QStringLiteral("2"), 0);
    h.window(2).members().isFile = true;
    h.window(5).showWindow();
    // The faked close only records the call, so this hook runs the real window manager inside it.
    // Without it the windows would stay bound and the indexPlot checks below could not hold.
    h.shell.windows.duringClose = [this] { shell::WindowManager(h.shell.context()).closeWindow(h.shell.windows.lastKey, -1, false); };
    h.window(3).engine.link = 6;

    // QMA/1002 is gone; QMA/1003 was pulled out and plugged in again, so nothing holds it.
    h.refresh(listing({{0, "QMA/1001", 5, kListed | Info::kFlagOpen, 0, "", "", 41}, {3, "QMA/1002", 5, kListed, 0, "", "", 0},
        {9, "QMA/1003", 2, kListed, 0, "", "", 0}}, 3));
    // The calls come in window order, 1 before 3. Window 0 is spared because its entry still
    // carries the open flag and handle 41.
    EXPECT_EQ(h.shell.windows.calls, (QStringList{QStringLiteral("closeWindow(") + b + QStringLiteral(", -1, False)"),
                                         QStringLiteral("closeWindow(") + c + QStringLiteral(", -1, False)")}));
    EXPECT_EQ(h.window(3).members().indexPlot, -1);
    EXPECT_EQ(h.text(3, 8), QString()) << "the replugged instrument's row shows it closed";
    EXPECT_EQ(h.text(2, 8), QString());
    // The entries at 0, 3 and 9 make rows 1 to 3, so row 2 is QMA/1002 and row 3 is QMA/1003.
    EXPECT_EQ(h.text(2, 4), QStringLiteral("Closing"));
    EXPECT_TRUE(h.bold(2, 4));
    EXPECT_EQ(h.window(1).members().indexPlot, -1);
    EXPECT_NE(h.window(2).members().indexPlot, -1) << "a file window is never closed";
    EXPECT_FALSE(h.window(5).subWindow().isVisible()) << "a visible free window is hidden";
    EXPECT_TRUE(h.window(0).subWindow().isVisible());
    // One delayed status is pending at a time: the last window closed gets it.
    EXPECT_EQ(h.text(3, 4), QStringLiteral("Closing"));
    // One millisecond short of the delay nothing may change; the next step completes 500 and lets
    // the timer run.
    h.advance(499ms);
    EXPECT_EQ(h.text(3, 4), QStringLiteral("Closing"));
    ASSERT_TRUE(h.advance(1ms, [&] { return h.text(3, 4) == QStringLiteral("Saving on Zelvark"); }));
    // The later close took over the one pending status, so the row of the window closed first
    // keeps its text.
    EXPECT_EQ(h.text(2, 4), QStringLiteral("Closing"));
}

TEST_F(ModuleLinkTest, NoInstrumentListedLeavesOnlyTheHeader)
{
    h.bind(0, key("QMA/1001"), 41);
    // Fills the grid, the record and an open window first, so that the empty listing has something
    // it could wrongly touch.
    h.refresh(listing({{0, "QMA/1001", 5, kListed | Info::kFlagOpen, 0, "", "", 41}, {1, "QMA/1002"}}));
    h.form().hideWindow();
    // A byte copy covers the whole record, so a change to any field is caught.
    const QByteArray before(reinterpret_cast<const char*>(&h.record()), sizeof(Info));
    h.shell.bridge.calls.clear();
    // The list is called directly with a count of zero, and with that count it must not even fetch
    // the record from the bridge.
    h.list.updateDeviceList(0, 0);
    EXPECT_EQ(h.grid().Rows(), 1);
    for (QPushButton* button : {&h.form().CommandSelectAll, &h.form().CommandSelectInvert, &h.form().CommandSelectNone})
        EXPECT_FALSE(button->isEnabled());
    // The bound window stays open: an empty listing closes nothing.
    EXPECT_TRUE(h.shell.windows.calls.isEmpty());
    EXPECT_FALSE(h.shell.bridge.calls.contains(QStringLiteral("getDevicesInfoLink")));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&h.record()), sizeof(Info)), before);
    EXPECT_EQ(h.form().CommandUpdate.text(), QStringLiteral("Update list"));
    // The list was hidden above, so being visible and active now is the work of this refresh.
    EXPECT_TRUE(h.form().subWindow().isVisible());
    EXPECT_EQ(h.shell.main().mdiArea().activeSubWindow(), &h.form().subWindow());
}

// The window's configuration entry is its own: a refresh neither reloads it from the older
// stored file nor takes its key, so the window still saves under it when it closes.
TEST_F(ModuleLinkTest, AnOpenWindowKeepsItsConfigurationThroughARefresh)
{
    const QString a = key("QMA/1001");
    storeNames("QMA/1001", "Old yard", "Old alias");
    h.bind(0, a, 41);
    const qint16 slot = store().findDeviceConfig(a);
    ASSERT_GE(slot, 0);
    shell::DeviceControlValues values;
    values.serialNumber = a;
    values.site = QStringLiteral("Old yard");
    store().fillDeviceConfig(slot, values, false);
    // This ties the window to its slot, which marks the entry as in use during the refresh.
    h.window(0).members().indexDeviceConfig = slot;
    // Only the slot in memory changes; the file still says "Old yard". With "Reported" in the
    // record, each of the three sources has its own site, and the shown name reveals which one was
    // used.
    shell::setFixedText(store().slot(slot).block2.site, QStringLiteral("North yard"));

    h.refresh(listing({{0, "QMA/1001", 2, kListed | Info::kFlagOpen, 0, "Reported", "", 41}}));
    EXPECT_EQ(trimmed(1, 2), QStringLiteral("North yard"));
    EXPECT_EQ(recordSite(0), QStringLiteral("North yard"));
    // Elsewhere a refresh leaves the slots free again, but this one belongs to an open window and
    // has to keep its key.
    EXPECT_EQ(store().slot(slot).key, shell::DeviceConfigStore::deviceKey(a));
    EXPECT_EQ(shell::fixedText(store().slot(slot).block2.site).trimmed(), QStringLiteral("North yard"));

    // Closing through the real window manager writes the slot to its file, where the new site must
    // replace the old one.
    ASSERT_TRUE(shell::WindowManager(h.shell.context()).closeWindow(a, -1, false));
    EXPECT_EQ(shell::fixedText(storedConfig("QMA/1001").block2.site).trimmed(), QStringLiteral("North yard"));
}

}  // namespace
