/*
 * Tests the control's file naming and time members as a host reaches them, by dispatch id, and
 * beside that through the control's own methods. Some tests open the simulated instrument first,
 * because part paths need its serial number and start code; the others work on the control's state
 * alone. The last two cross threads or wait for an event, so they have to run the Qt event loop
 * before they look at the result.
 */
#include "iozelvark/naming/FileTime.h"
#include "tests/engine/link/ControlOnSimFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

using zvtest::ControlOnSimFixture;

namespace {

// Id of the event that carries a log line: the text first, then its debug mode.
constexpr qint32 kLog = 13;

class ControlNamingTest : public ControlOnSimFixture {
protected:
    // Alias and serial number are equal on purpose: the part path then starts without parentheses,
    // and a test gets them by changing the alias.
    static constexpr const char* kOneInstrument =
        "nodes = 1\nnode.0.model = 192\nnode.0.serial = SIM00001\nnode.0.site = Rome\nnode.0.alias = SIM00001\n"
        "node.0.group = 001 1\nnode.0.code = 05-03-2014 17.04.09\n";

    void openInstrument()
    {
        configure(kOneInstrument);
        // A 0 from Open() does not end the opening; the pump waits for the kInfoError event that
        // follows. A failed assertion here leaves just this helper, not the test that called it.
        ASSERT_EQ(control().Open(QStringLiteral("SIM00001"), 1), 0);
        zvtest::pumpFor([this] { return !fired(zvtest::kInfoError).empty(); });
    }

    QVariant get(qint32 dispid) { return control().members().get(dispid); }
    QVariant call(qint32 dispid, const QVariantList& args) { return control().members().call(dispid, args); }

    QTemporaryDir tmp_;
};

TEST_F(ControlNamingTest, FileNameMembersByDispId)
{
    ASSERT_TRUE(tmp_.isValid());
    QString backslashed = tmp_.path() + QStringLiteral("/Data/Files/");
    backslashed.replace(u'/', u'\\');
    control().members().set(26, backslashed);
    EXPECT_EQ(get(26), tmp_.path() + QStringLiteral("/Data/Files/"));
    EXPECT_EQ(control().pathFile(), tmp_.path() + QStringLiteral("/Data/Files/"));
    // The double slash is expected: the alarm file's name is joined with its own slash to a root
    // that already ends in one.
    EXPECT_EQ(get(28), tmp_.path() + QStringLiteral("/Data/Files//All alarms.alm"));
    EXPECT_EQ(get(29), QString());
    EXPECT_EQ(get(35), QString());

    QFile file(tmp_.filePath(QStringLiteral("rec.trc")));
    // An empty file will do, because selecting it asks for a file of that name and not for a valid
    // header.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(call(88, {tmp_.path(), QStringLiteral("rec.trc")}), QVariant(true));
    EXPECT_EQ(get(35), QStringLiteral("rec.trc"));
    EXPECT_EQ(get(26), tmp_.path());
    // A failed selection also clears the name and the root that the successful one before it had
    // set.
    EXPECT_EQ(call(88, {tmp_.path(), QStringLiteral("missing.trc")}), QVariant(false));
    EXPECT_EQ(get(35), QString());
    EXPECT_EQ(get(26), QString());
}

TEST_F(ControlNamingTest, TimeMembersByDispId)
{
    // The weekday stands between month and day in this structure, so the values mean 5 March with
    // weekday 0, and the conversion takes no notice of that 0.
    control().state().startFileTime = iozelvark::systemTimeToFileTime({2014, 3, 0, 5, 10, 0, 0, 0});
    // Tenths are cut, not rounded: 0.25 s shows as .2.
    EXPECT_EQ(call(66, {0.25}), QStringLiteral("10:00:00.2"));
    EXPECT_EQ(call(67, {0.0}), QStringLiteral("05/03/2014"));
    EXPECT_EQ(call(68, {0.0}).toInt(), 3);
    EXPECT_DOUBLE_EQ(call(86, {1.5}).toDouble(), 13'038'487'201.5);
    EXPECT_DOUBLE_EQ(call(87, {13'038'487'201.5}).toDouble(), 1.5);
    EXPECT_EQ(call(87, {-1.0}).toDouble(), 0.0);

    // A start of 0 means that there is no time base: texts come back empty, the weekday as -1 and
    // the absolute time as 0.
    control().state().startFileTime = 0;
    EXPECT_EQ(call(66, {0.25}), QString());
    EXPECT_EQ(call(67, {0.25}), QString());
    EXPECT_EQ(call(68, {0.25}).toInt(), -1);
    EXPECT_EQ(call(86, {0.25}).toDouble(), 0.0);
}

// The control starts its time base at the local time of its making, to the millisecond.
TEST_F(ControlNamingTest, TheStartIsTheLocalTimeOfCreation)
{
    // The clock must be set before makeControl(), since the control reads it while it is made. The
    // value is 5 March 2014, 10:04:09.250 UTC.
    clock_.setSystemNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(1'394'013'849'250)));
    makeControl();
    const QDateTime local = clock_.localNow();
    EXPECT_EQ(control().getDateFromStart(0), local.toString(QStringLiteral("dd/MM/yyyy")));
    // Ten characters keep one decimal, so .250 is compared as .2, cut as the control cuts it.
    EXPECT_EQ(control().getTimeFromStart(0), local.toString(QStringLiteral("hh:mm:ss.zzz")).left(10));
    // Qt numbers Sunday 7, the control 0.
    EXPECT_EQ(control().getDayOfWeekFromStart(0), local.date().dayOfWeek() % 7);
    EXPECT_EQ(control().state().creationTime, control().state().startFileTime);
}

TEST_F(ControlNamingTest, SiteAndAliasSettersRebuildThePartPath)
{
    openInstrument();
    control().setAlias(QStringLiteral("Bridge"));
    // The alias now differs from the serial number, so the serial number is added in parentheses.
    EXPECT_EQ(control().partPath(), QStringLiteral("Bridge (SIM00001) 05-03-2014 17.04.09"));
    control().setAlias(QStringLiteral("SIM00001"));
    EXPECT_EQ(get(29), QStringLiteral("SIM00001 05-03-2014 17.04.09"));
    control().setAlias(QStringLiteral("Br:id?ge"));
    control().setSite(QStringLiteral("Milan"));
    // Characters that no file name may hold are dropped from the alias, and the site has no place
    // in the part path.
    EXPECT_EQ(control().partPath(), QStringLiteral("Bridge (SIM00001) 05-03-2014 17.04.09"));
}

// The link thread builds paths while the host changes the root: each build uses one root.
TEST_F(ControlNamingTest, PathsBuiltOnTheLinkThreadWhileTheHostMovesTheRoot)
{
    ASSERT_TRUE(tmp_.isValid());
    const QString first = tmp_.path() + QStringLiteral("/");
    const QString second = tmp_.path() + QStringLiteral("/Second/");
    control().setPathFile(first);
    std::atomic<int> built{0};
    std::atomic<int> strays{0};
    const auto build = [this, &built, &strays, &first, &second] {
        auto& names = control().state().fileNames;
        const QString path = names.buildFilePath(iozelvark::FileNames::kAlarmFile, "Rome", "Alarms", "x");
        // A root read halfway through a change would give a path that begins with neither of the
        // two.
        if (!path.startsWith(first + QStringLiteral("Rome/")) && !path.startsWith(second + QStringLiteral("Rome/")))
            ++strays;
        // Counted last, so that once the loop below sees 200 no build can still touch strays or
        // the captured strings.
        ++built;
    };
    constexpr int kBuilds = 200;
    for (int i = 0; i < kBuilds; ++i)
        ASSERT_TRUE(control().linkThread().enqueue(build));
    for (int i = 0; built < kBuilds; ++i) {
        control().setPathFile(i % 2 == 0 ? second : first);
        control().fileNameALM();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(strays, 0);
}

TEST_F(ControlNamingTest, AFailedRootReachesTheHostAsOneLogLine)
{
    ASSERT_TRUE(tmp_.isValid());
    QFile plain(tmp_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Files cannot be made here because its parent is a regular file.
    const QString blocked = tmp_.path() + QStringLiteral("/plain/Files/");
    control().setPathFile(blocked);

    EXPECT_EQ(control().state().fileNames.buildFilePath(iozelvark::FileNames::kTraceFile, "Rome", "Traces", "x"),
              QString());
    const QString expected = QStringLiteral("existFolder(\"%1\") => false").arg(blocked);
    ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kLog).empty(); }));
    // One more round of events gives a surplus second line the chance to arrive before the lines
    // are counted.
    QCoreApplication::processEvents();
    const std::vector<QVariantList> lines = fired(kLog);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at(0).toString(), expected);
    EXPECT_EQ(lines[0].at(1).toInt(), 0);
}

}  // namespace
