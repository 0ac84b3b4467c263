/*
 * Tests how paths are put together from a recording's site, alias, group and code, and what the
 * building does on disk. The fixture owns an EngineState; its FileNames takes the serial number,
 * the group and the default-name flag from that state, so a test changes the state and then asks
 * for a path. Folders are really made below a temporary directory, and failed ones are reported
 * through a log sink that the fixture collects. Later tests cover names already taken, links that
 * lead out of the root, and the choice of an existing file.
 */
#include "iozelvark/control/EngineState.h"
#include "iozelvark/naming/FileNames.h"
#include "platform/paths/PathPart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using iozelvark::FileNames;

namespace {

// Holds none of the characters that sanitizing drops, so it shows up unchanged in the expected
// names.
constexpr const char* kCode = "05-03-2014 17.04.09";

// Comparing whole vectors of these catches a surplus or missing line as well as a wrong one.
struct LoggedLine {
    QString text;
    int debugMode;
    friend bool operator==(const LoggedLine&, const LoggedLine&) = default;
};

// A control's state with the site block of a recording that started at kCode, and a root
// "<tmp>/Data/Files/" whose parent exists.
class FileNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        // Only the parent is made; Files itself is left for the builds to create, and
        // existFolder() makes one level at a time.
        ASSERT_TRUE(QDir(tmp_.path()).mkdir(QStringLiteral("Data")));
        // Set before the first build, so that no failed folder goes unnoticed.
        names().setLogSink([this](const QString& text, int debugMode) { logged_.push_back({text, debugMode}); });
        siteBlock("Rome", "Bridge", "001 1", kCode);
        state_.instrument.serialNumber = "SIM00001";
        // With the flag off the alias names the file itself; with it on the file is called Traces
        // and lies in a folder named by the part path.
        state_.defaultName = false;
        // Given with backslashes, as a host would write it, while root() spells the same folder
        // with forward slashes.
        names().setPathFile(QString(tmp_.path() + QStringLiteral("/Data/Files/")).replace(u'/', u'\\'));
    }

    FileNames& names() { return state_.fileNames; }
    QString root() const { return tmp_.path() + QStringLiteral("/Data/Files/"); }

    void siteBlock(const std::string& site, const std::string& alias, const std::string& group, const std::string& code)
    {
        // Writes straight into the state that FileNames reads, so the next build sees the new
        // texts without any other call.
        shared::NameData& block = state_.instrument.nameData;
        block.site = shared::NameData::makeText(site);
        block.alias = shared::NameData::makeText(alias);
        block.group = shared::NameData::makeText(group);
        block.code = shared::NameData::makeText(code);
    }

    // The path of a recording's trace file, as the writer asks for it.
    QString traceFile()
    {
        const shared::NameData& block = state_.instrument.nameData;
        // The prefix is chosen here, by the caller; the extra folder of default naming is added
        // inside the build from the same flag.
        const std::string_view first = state_.defaultName ? "Traces" : FileNames::field(block.alias);
        return names().buildFilePath(FileNames::kTraceFile, FileNames::field(block.site), first,
                                     FileNames::field(block.code));
    }

    // A path below the prefix whose levels are all clean names, its folder made.
    void expectSafeBelow(const QString& path, const QString& prefix)
    {
        // Must stop the helper, because cutting the prefix off below makes sense only if the path
        // has it.
        ASSERT_TRUE(path.startsWith(prefix)) << path.toStdString();
        EXPECT_TRUE(platform::isUnderRoot(root(), path));
        for (const QString& level : path.mid(prefix.size()).split(u'/')) {
            EXPECT_FALSE(level.isEmpty() || level == u"." || level == u"..") << path.toStdString();
            // A level that cleaning would still change has come through with a forbidden text in
            // it.
            EXPECT_EQ(level, platform::cleanPathPart(level)) << path.toStdString();
        }
        // The folder has to exist already, as whoever gets the path opens the file without making
        // folders.
        EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir()) << path.toStdString();
    }

    QTemporaryDir tmp_;
    iozelvark::EngineState state_;
    std::vector<LoggedLine> logged_;
};

TEST_F(FileNamesTest, TheRootReadsWithForwardSlashesAndRootsAllAlarms)
{
    EXPECT_EQ(names().pathFile(), root());
    // The root keeps its final slash and the name brings its own, hence two.
    EXPECT_EQ(names().fileNameALM(), root() + QStringLiteral("/All alarms.alm"));
    names().reset();
    EXPECT_EQ(names().pathFile(), QString());
    // Without a root the alarm file has no path at all, not one that starts at the file system's
    // root.
    EXPECT_EQ(names().fileNameALM(), QString());
}

TEST_F(FileNamesTest, NamingTable)
{
    struct Case {
        bool defaultName;
        const char* alias;
        const char* group;
        const char* code;
        const char* serial;
        const char* path;      // below the root
        const char* partPath;  // after the build; "" when it does not run
    };
    // The last number of the group is the part: 1 adds nothing, 3 adds " (3)" before the
    // extension. Default naming puts the part path between site and file, with the serial number
    // in parentheses unless it matches the alias; in the last row AB/12 counts as equal to AB-12.
    // An empty code leaves no trailing blank in either name.
    const Case cases[] = {
        {false, "Bridge", "001 1", kCode, "SIM00001", "Rome/Bridge 05-03-2014 17.04.09.trc", ""},
        {false, "Bridge", "001 3", kCode, "SIM00001", "Rome/Bridge 05-03-2014 17.04.09 (3).trc", ""},
        {false, "Bridge", "001 10", kCode, "SIM00001", "Rome/Bridge 05-03-2014 17.04.09 (10).trc", ""},
        {false, "Br:id?ge", "001 1", kCode, "SIM00001", "Rome/Bridge 05-03-2014 17.04.09.trc", ""},
        {true, "SIM00001", "001 1", kCode, "SIM00001",
         "Rome/SIM00001 05-03-2014 17.04.09/Traces 05-03-2014 17.04.09.trc", "SIM00001 05-03-2014 17.04.09"},
        {true, "Bridge", "001 2", kCode, "SIM00001",
         "Rome/Bridge (SIM00001) 05-03-2014 17.04.09/Traces 05-03-2014 17.04.09 (2).trc",
         "Bridge (SIM00001) 05-03-2014 17.04.09"},
        {true, "Bridge", "001 1", "", "SIM00001", "Rome/Bridge (SIM00001)/Traces.trc", "Bridge (SIM00001)"},
        {true, "AB-12", "001 1", kCode, "AB/12", "Rome/AB-12 05-03-2014 17.04.09/Traces 05-03-2014 17.04.09.trc",
         "AB-12 05-03-2014 17.04.09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alias << " | " << c.group << " | " << c.serial << " | " << c.defaultName);
        // Clears the names left by the row before, so that an empty part path is a result of this
        // row. The root goes too and has to be set again.
        names().reset();
        names().setPathFile(root());
        siteBlock("Rome", c.alias, c.group, c.code);
        state_.instrument.serialNumber = c.serial;
        state_.defaultName = c.defaultName;

        const QString path = traceFile();
        EXPECT_EQ(path, root() + QString::fromLatin1(c.path));
        EXPECT_EQ(names().tracePath(), path);
        EXPECT_EQ(names().nameTRC(), QFileInfo(path).fileName());
        EXPECT_EQ(names().partPath(), QString::fromLatin1(c.partPath));
        EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
        // Building a path makes its folders but never the file.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    EXPECT_TRUE(logged_.empty());
}

TEST_F(FileNamesTest, ARootWithoutItsFinalSlashStillHoldsTheSiteFolder)
{
    // Were the root and the site simply joined, the folder would become FilesRome next to the
    // root.
    names().setPathFile(tmp_.path() + QStringLiteral("/Data/Files"));
    EXPECT_EQ(traceFile(), root() + QStringLiteral("Rome/Bridge 05-03-2014 17.04.09.trc"));
}

TEST_F(FileNamesTest, EachKindHasItsExtensionAndItsOwnState)
{
    const std::string_view site = "Rome";
    EXPECT_EQ(names().buildFilePath(FileNames::kAlarmFile, site, "Alarms", kCode),
              root() + QStringLiteral("Rome/Alarms 05-03-2014 17.04.09.zvk"));
    EXPECT_EQ(names().alarmFileName(), QStringLiteral("Alarms 05-03-2014 17.04.09.zvk"));
    EXPECT_EQ(names().buildFilePath(FileNames::kAlarmTextFile, site, "Events", kCode),
              root() + QStringLiteral("Rome/Events 05-03-2014 17.04.09.alm"));
    EXPECT_EQ(names().alarmTextName(), QStringLiteral("Events 05-03-2014 17.04.09.alm"));
    // No extension belongs to this kind, so the build gives nothing, and the checks below show
    // that it left the other kinds' names alone.
    EXPECT_EQ(names().buildFilePath(4, site, "Other", kCode), QString());
    // Still empty after two alarm builds: each kind remembers its own last path.
    EXPECT_EQ(names().tracePath(), QString());
    EXPECT_EQ(names().alarmFilePath(), root() + QStringLiteral("Rome/Alarms 05-03-2014 17.04.09.zvk"));
}

TEST_F(FileNamesTest, AlarmTextFilesLieUnderTheSiteAndThePartPath)
{
    ASSERT_TRUE(QDir().mkpath(root()));
    const std::string_view code = FileNames::field(state_.instrument.nameData.code);
    // This path, too, joins the root and the site with a slash of its own.
    EXPECT_EQ(names().buildAlarmTextPath("SIM00001", code),
              root() + QStringLiteral("/Rome/SIM00001 05-03-2014 17.04.09.alm"));
    state_.defaultName = true;
    // The folder carries the full part path with the serial number, the file just the text passed
    // in and the code.
    EXPECT_EQ(names().buildAlarmTextPath("Bridge", code),
              root() + QStringLiteral("/Rome/Bridge (SIM00001) 05-03-2014 17.04.09/Bridge 05-03-2014 17.04.09.alm"));
    EXPECT_EQ(names().alarmTextName(), QStringLiteral("Bridge 05-03-2014 17.04.09.alm"));
    EXPECT_TRUE(QFileInfo(root() + QStringLiteral("Rome/Bridge (SIM00001) 05-03-2014 17.04.09")).isDir());
}

// Whatever the texts, the file lands below the root and no folder level is empty, "." or "..".
TEST_F(FileNamesTest, HostileTextsStayUnderTheRoot)
{
    struct Case {
        const char* site;
        const char* alias;
        const char* code;
        const char* serial;
    };
    // Climbing levels, both separators, control characters, blanks and empty texts, put into each
    // of the fields that end up in a path.
    const Case cases[] = {
        {"..", "Bridge", kCode, "SIM00001"},       {"Rome", "../x", kCode, "SIM00001"},
        {"Rome", "a\\b", kCode, "SIM00001"},       {"Ro\nme", "Bridge", kCode, "SIM00001"},
        {"", "", "", ""},                          {".", "..", "..", ".."},
        {"/", "../../..", "/../../etc", "../.."},  {" .. ", "\t", "\x01\x02", "*?<>|"},
        {"Rome/../../..", "x/../../y", "..\\..", "\\\\server"},
    };
    // The alias is part of the file name in one mode and part of a folder name in the other, so
    // each row runs in both.
    for (const bool defaultName : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << '[' << c.site << "] [" << c.alias << "] [" << c.code << "] ["
                                            << c.serial << "] " << defaultName);
            siteBlock(c.site, c.alias, "001 1", c.code);
            state_.instrument.serialNumber = c.serial;
            state_.defaultName = defaultName;

            expectSafeBelow(traceFile(), root());
            const shared::NameData& block = state_.instrument.nameData;
            // The prefix has one slash more than for traces, since these paths join with a double
            // slash; otherwise the first level would count as empty and fail.
            expectSafeBelow(names().buildAlarmTextPath(FileNames::field(block.alias), FileNames::field(block.code)),
                            root() + u'/');
        }
    }
    // Had a text climbed out of the root by one or two levels, its folder would show up here
    // beside Data.
    EXPECT_EQ(QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Data"});
    EXPECT_TRUE(logged_.empty());
}

TEST_F(FileNamesTest, AFolderLinkLeadingOutOfTheRootIsRefused)
{
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(root()));
    // The site folder already exists, but as a link to a directory elsewhere.
    ASSERT_TRUE(QFile::link(outside.path(), root() + QStringLiteral("Rome")));
    // Default naming needs one more folder below the site. If the link were followed, that folder
    // would be made outside, which the isEmpty() check would notice.
    state_.defaultName = true;

    EXPECT_EQ(traceFile(), QString());
    EXPECT_EQ(names().nameTRC(), QString());
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_EQ(logged_, (std::vector<LoggedLine>{{QStringLiteral("existFolder(\"%1Rome\") => false").arg(root()), 0}}));
}

TEST_F(FileNamesTest, ARootBelowARegularFileIsLoggedOnceAndLeavesThePathEmpty)
{
    // A successful build first, so that the empty names below prove that a failure clears what was
    // remembered.
    ASSERT_FALSE(traceFile().isEmpty());
    QFile plain(tmp_.path() + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString blocked = tmp_.path() + QStringLiteral("/plain/Files/");
    names().setPathFile(blocked);

    EXPECT_EQ(traceFile(), QString());
    EXPECT_EQ(names().tracePath(), QString());
    EXPECT_EQ(names().nameTRC(), QString());
    // One line only: the build stops at the root and does not go on to report the site folder as
    // well.
    EXPECT_EQ(logged_, (std::vector<LoggedLine>{{QStringLiteral("existFolder(\"%1\") => false").arg(blocked), 0}}));
    EXPECT_FALSE(QFileInfo(tmp_.path() + QStringLiteral("/plain")).isDir());
}

TEST_F(FileNamesTest, ASiteFolderThatCannotBeMadeIsLogged)
{
    QFile plain(tmp_.path() + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Here the root is itself the regular file, so the folder reported is the site one level below
    // it, unlike in the test before.
    names().setPathFile(tmp_.path() + QStringLiteral("/plain/"));

    EXPECT_EQ(traceFile(), QString());
    EXPECT_EQ(logged_, (std::vector<LoggedLine>{{QStringLiteral("existFolder(\"%1/plain/Rome\") => false").arg(tmp_.path()), 0}}));
}

// A new recording's name is free of every entry, a link that leads nowhere and a series of
// parts included, so that its file and its own series can be created.
TEST_F(FileNamesTest, ARecordingTakesANameThatNothingHolds)
{
    ASSERT_TRUE(QDir().mkpath(root()));
    const QString built = root() + QStringLiteral("Rec.trc");
    // The name asked for is always Rec.trc; a row lists what is already there. Each taken name
    // moves the number on by one, so Rec.trc and Rec #2.trc lead to Rec #3.trc. In the series row
    // Rec.trc itself is free, but the parts of a new recording would meet Rec (1).trc and Rec
    // (2).trc, so the whole series moves to Rec #2.
    const struct {
        const char* name;
        QStringList folders;
        QStringList files;
        QStringList danglingLinks;
        const char* expected;
    } cases[] = {
        {"Free", {}, {}, {}, "Rec.trc"},
        {"File", {}, {"Rec.trc"}, {}, "Rec #2.trc"},
        {"DanglingLink", {}, {}, {"Rec.trc"}, "Rec #2.trc"},
        {"FoldersOfBoth", {"Rec.trc", "Rec #2.trc"}, {}, {}, "Rec #3.trc"},
        {"AnEarlierSeries", {}, {"Rec (1).trc", "Rec (2).trc"}, {}, "Rec #2.trc"},
        {"LinkAfterAFile", {}, {"Rec.trc"}, {"Rec #2.trc"}, "Rec #3.trc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries of the row before would otherwise count as taken names.
        ASSERT_TRUE(QDir(root()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(root()));
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir(root()).mkdir(folder));
        for (const QString& file : c.files) {
            QFile plain(root() + file);
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        }
        // The target is never made. A plain existence check follows the link and reports nothing
        // there, so the search has to look at the link itself.
        for (const QString& link : c.danglingLinks)
            ASSERT_TRUE(QFile::link(root() + QStringLiteral("nowhere"), root() + link));
        const QString own = names().ownTracePath(built);
        EXPECT_EQ(own, root() + QString::fromLatin1(c.expected));
        // The name finally chosen is the one remembered, not the one asked for.
        EXPECT_EQ(names().tracePath(), own);
        EXPECT_EQ(names().nameTRC(), QString::fromLatin1(c.expected));
    }
}

// A recording's name taken by a link that leads out of the root, to nothing or to a file,
// leads to the next free name as any taken name does; the link is never followed.
TEST_F(FileNamesTest, ANameTakenByALinkOutOfTheRootLeadsToTheNextFreeName)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // Gives the name the recording would get and makes the site folder, in which the links are
    // then placed.
    const QString built = traceFile();
    ASSERT_FALSE(built.isEmpty());
    const QString kept = outside.path() + QStringLiteral("/kept.trc");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Four known bytes: their count is checked after each row to show that nothing was written
        // through the link.
        ASSERT_EQ(file.write("kept"), 4);
    }
    const struct {
        const char* name;
        QString target;
    } cases[] = {
        {"Dangling", outside.path() + QStringLiteral("/nowhere.trc")},
        {"ToAFile", kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link of the row before, not its target. In the first row there is nothing to
        // remove, so the result is not checked.
        QFile::remove(built);
        ASSERT_TRUE(QFile::link(c.target, built));
        // Builds the path and looks for a free name in one call, where the test above hands a
        // finished path to ownTracePath().
        const QString own = names().buildNewTracePath(FileNames::field(state_.instrument.nameData.site),
                                                      FileNames::field(state_.instrument.nameData.alias),
                                                      FileNames::field(state_.instrument.nameData.code));
        // chopped(4) takes off ".trc", so that the number lands between the code and the
        // extension.
        EXPECT_EQ(own, built.chopped(4) + QStringLiteral(" #2.trc"));
        EXPECT_EQ(names().tracePath(), own);
        EXPECT_FALSE(QFileInfo::exists(outside.path() + QStringLiteral("/nowhere.trc")));
        EXPECT_EQ(QFileInfo(kept).size(), 4);
    }
    EXPECT_TRUE(logged_.empty());
}

TEST_F(FileNamesTest, ExistFolderMakesOneLevelOnly)
{
    const QString base = tmp_.path();
    // The parent is missing, so the call fails and makes neither level.
    EXPECT_FALSE(FileNames::existFolder(base + QStringLiteral("/a/b")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/a")));
    // A final slash does not count as a further level. With this folder in place the call that
    // failed above succeeds.
    EXPECT_TRUE(FileNames::existFolder(base + QStringLiteral("/a/")));
    EXPECT_TRUE(FileNames::existFolder(base + QStringLiteral("/a/b")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/a/b")).isDir());
    EXPECT_FALSE(FileNames::existFolder(QString()));
}

TEST_F(FileNamesTest, SanitizeDropsTheNineCharacters)
{
    // Dropped without a substitute, so the letters close up; the dot and the blank stay.
    EXPECT_EQ(FileNames::sanitizeFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j.k l")), QStringLiteral("abcdefghij.k l"));
    EXPECT_EQ(FileNames::sanitizeFileName(QString()), QString());
}

TEST_F(FileNamesTest, SelectingATraceFileTakesEitherSeparator)
{
    QFile file(tmp_.path() + QStringLiteral("/Data/rec.trc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = tmp_.path() + QStringLiteral("/Data");
    QString backslashed = folder;
    backslashed.replace(u'/', u'\\');

    EXPECT_TRUE(names().setFileNameTRC(backslashed, QStringLiteral("rec.trc")));
    // A selection makes the file's folder the root, without a final slash; tracePath() supplies
    // the one in between.
    EXPECT_EQ(names().pathFile(), folder);
    EXPECT_EQ(names().nameTRC(), QStringLiteral("rec.trc"));
    EXPECT_EQ(names().tracePath(), folder + QStringLiteral("/rec.trc"));

    struct Case {
        QString folder;
        QString name;
    };
    // A missing file, a missing folder and an empty name. The empty name joined to the folder
    // would point at the folder itself, which exists but is no file.
    const Case missing[] = {
        {folder, QStringLiteral("other.trc")},
        {folder + QStringLiteral("/none"), QStringLiteral("rec.trc")},
        {folder, QString()},
    };
    for (const Case& c : missing) {
        SCOPED_TRACE(c.folder.toStdString() + " " + c.name.toStdString());
        // A root is set first, so that finding it empty afterwards shows that the failed selection
        // cleared it.
        names().setPathFile(root());
        EXPECT_FALSE(names().setFileNameTRC(c.folder, c.name));
        EXPECT_EQ(names().pathFile(), QString());
        EXPECT_EQ(names().nameTRC(), QString());
    }
}

}  // namespace
