/*
 * Types into the site and alias boxes and checks the two stages of an edit. While the site is
 * being typed, the explorer tooltip follows with the folder it names, or in all-devices mode the
 * text goes to the other windows. When the edit ends, the text is cleaned, replaced by a default
 * if nothing is left, written back and sent to the fleet. Both stages do nothing while keys are
 * off.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/commands/EditCommands.h"
#include "manager/devicewindow/window/WindowIdentity.h"

namespace devicewindowtest {
namespace {

// The window of "12/34" with its data folder "/data" and both text boxes enabled.
class EditCommandsTest : public EventsFixture {
public:
    EditCommandsTest()
    {
        // The slash matters: it shows that the default alias is the key in a cleaned form,
        // "12-34", while calls still carry the raw key.
        state.windowKey = QStringLiteral("12/34");
        state.lastPath = QStringLiteral("/data");
        tool("ID_Site").setEnabled(true);
        tool("ID_Alias").setEnabled(true);
        clearAll();
    }
    // Setting the text counts as typing when keys are on, so the change handler runs.
    void type(const char* key, const QString& text) { form.tools().setText(QString::fromLatin1(key), text); }
    QString text(const char* key) { return tool(key).text(); }
    QString explorerTip() { return tool("ID_Explorer").toolTip(); }
    QStringList fleetCalls() const { return harness.fleet.journal; }
    void clearAll()
    {
        clearRecords();
        harness.fleet.journal.clear();
    }
};

TEST_F(EditCommandsTest, TheSiteBeingTypedNamesItsFolderOrGoesToTheOtherWindows)
{
    struct ChangeCase {
        const char* name;
        std::int32_t fileNameFlags;
        bool allDevicesMode;
        QString tip;
        QStringList fleet;
    };
    // Short naming ends at the site folder; the default naming adds the recording's part below it.
    // In all-devices mode the tooltip keeps its earlier text.
    const ChangeCase cases[] = {
        {"short naming", devicewindow::WindowIdentity::kShortNaming, false, "/data/AB", {}},
        {"default naming", 0, false, "/data/AB/SN1 part", {}},
        {"all devices", 0, true, "before", {"setSiteTextAll(0, AB)"}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        harness.settings.fileNameFlags = c.fileNameFlags;
        harness.globals.allDevicesMode = c.allDevicesMode;
        tool("ID_Explorer").setToolTip(QStringLiteral("before"));
        clearAll();
        type("ID_Site", QStringLiteral("AB"));
        EXPECT_EQ(explorerTip(), c.tip);
        EXPECT_EQ(fleetCalls(), c.fleet);
        // Empties the box so that "AB" is a change again in the next case.
        type("ID_Site", QString());
    }
}

TEST_F(EditCommandsTest, OtherBoxesAndChangesWhileKeysAreOffLeaveTheFolderAlone)
{
    tool("ID_Explorer").setToolTip(QStringLiteral("before"));
    type("ID_Alias", QStringLiteral("AB"));
    state.enableKeys = false;
    type("ID_Site", QStringLiteral("AB"));
    // Ending the edit with keys off must not clean or send anything either.
    form.onEditEnd(QStringLiteral("ID_Site"));
    state.enableKeys = true;
    EXPECT_EQ(explorerTip(), QStringLiteral("before"));
    // The box itself keeps the typed text; just the reaction to it is held back.
    EXPECT_EQ(text("ID_Site"), QStringLiteral("AB"));
    EXPECT_TRUE(fleetCalls().isEmpty());
}

struct EndCase {
    const char* key;
    QString typed;
    bool allDevicesMode;
    QString shown;
    QStringList fleet;
};

TEST_F(EditCommandsTest, AConfirmedTextIsCleanedWrittenBackAndSent)
{
    harness.settings.fileNameFlags = devicewindow::WindowIdentity::kShortNaming;
    // Separators, control characters and outer dots or spaces go, so "A/B:C" becomes "ABC". A site
    // with nothing left shows its default and is not sent by setSite; an empty alias becomes
    // "12-34" and is sent under this window's key even in all-devices mode. Otherwise that mode
    // sends an empty key. The "\x01" literal is split because the following "e" would be read as
    // another hex digit.
    const EndCase cases[] = {
        {"ID_Site", "A/B:C", false, "ABC", {"setSite(12/34, ABC)"}},
        {"ID_Site", "A/B:C", true, "ABC", {"setSiteTextAll(0, ABC)", "setSite(, ABC)"}},
        {"ID_Site", "   ", false, "Site default", {}},
        {"ID_Site", "..", false, "Site default", {}},
        {"ID_Site", "..", true, "Site default", {"setSiteTextAll(0, Site default)"}},
        {"ID_Site", ".hid:den.", false, "hidden", {"setSite(12/34, hidden)"}},
        {"ID_Site", QStringLiteral("Pi\x01" "er\x7f 9"), false, "Pier 9", {"setSite(12/34, Pier 9)"}},
        {"ID_Site", "*?<>|\"", false, "Site default", {}},
        {"ID_Site", "_", false, "_", {"setSite(12/34, _)"}},
        {"ID_Alias", "", false, "12-34", {"setAlias(12/34, 12-34)"}},
        {"ID_Alias", " \\ ", true, "12-34", {"setAlias(12/34, 12-34)"}},
        {"ID_Alias", "My alias", false, "My alias", {"setAlias(12/34, My alias)"}},
        {"ID_Alias", "My alias", true, "My alias", {"setAlias(, My alias)"}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed.toStdString() + (c.allDevicesMode ? " all" : ""));
        // The text is typed in single mode and the mode switched afterwards, so the journal holds
        // what ending the edit sends, not what typing did.
        harness.globals.allDevicesMode = false;
        type(c.key, c.typed);
        harness.globals.allDevicesMode = c.allDevicesMode;
        clearAll();
        form.onEditEnd(QString::fromLatin1(c.key));
        EXPECT_EQ(text(c.key), c.shown);
        EXPECT_EQ(fleetCalls(), c.fleet);
    }
}

TEST_F(EditCommandsTest, TheFolderShownFollowsTheCleanedSite)
{
    harness.settings.fileNameFlags = devicewindow::WindowIdentity::kShortNaming;
    type("ID_Site", QStringLiteral("A/B:C"));
    form.onEditEnd(QStringLiteral("ID_Site"));
    // The tooltip was built from the raw text while typing; the write-back has to bring it in line
    // with the cleaned name.
    EXPECT_EQ(explorerTip(), QStringLiteral("/data/ABC"));
}

TEST_F(EditCommandsTest, OtherKeysEndWithoutEffect)
{
    type("ID_Site", QStringLiteral("A/B"));
    clearAll();
    form.onEditEnd(QStringLiteral("ID_Explorer"));
    form.onEditEnd(QStringLiteral("ID_Unknown"));
    // The text still holds its slash, so ending another key's edit did not clean the site box.
    EXPECT_EQ(text("ID_Site"), QStringLiteral("A/B"));
    EXPECT_TRUE(fleetCalls().isEmpty());
}

TEST_F(EditCommandsTest, CleaningKeepsWhatAFolderNameCanHold)
{
    // Dots and spaces are stripped from both ends in any mixture, so ". . x . ." leaves "x", while
    // inner spaces stay. A tab is removed without a space in its place, and "..." leaves an empty
    // text, for which the caller puts in a default.
    const std::pair<QString, QString> cases[] = {
        {"Site 1", "Site 1"},
        {"  a b  ", "a b"},
        {"a\tb", "ab"},
        {"...", ""},
        {". . x . .", "x"},
        {"x_y", "x_y"},
        {"été", "été"},
    };
    for (const auto& [raw, cleaned] : cases)
        EXPECT_EQ(devicewindow::EditCommands::cleanSiteText(raw), cleaned) << raw.toStdString();
}

}  // namespace
}  // namespace devicewindowtest
