/*
 * Changes settings on the opened second instrument and checks the exact frames sent, the values
 * the control then reports and what the simulated instrument stored. Clock setting works in two
 * steps: the date and time of a coming second are staged on the link thread, then a timer sends
 * the commit when that second should begin. The tests move the manual clock between the steps to
 * make a commit arrive on time, late or early. Most begin by clearing the wire log and events,
 * since frames are compared by position.
 */
#include "tests/engine/link/ControlOnSimFixture.h"
#include "tests/engine/link/TraceFileBuilder.h"

#include "iozelvark/link/ClockCommit.h"
#include "iozelvark/naming/SerialAlias.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using zvtest::ControlOnSimFixture;
using zvtest::kDurationLoop;
using zvtest::kLog;
using zvtest::kStatusChange;

namespace {

// The first staging plus the new seconds allowed after it.
constexpr auto kMostStagings = static_cast<std::size_t>(iozelvark::ClockCommit::kMostNewSeconds + 1);

using Strings = std::vector<std::string>;

class SettingsTest : public ControlOnSimFixture {
protected:
    void SetUp() override
    {
        ControlOnSimFixture::SetUp();
        // The base SetUp has to come first. The wire log is cleared after the open, so tests see
        // only their own frames.
        openSecondInstrument();
    }

    Strings sent() const { return wireFramesAndPackets(1); }

    // Clears node 1's log and the recorded events only; settings made earlier stay in the control
    // and in the instrument.
    void resetWire()
    {
        sim().clearWireLog(1);
        clearFired();
    }

    // On 1 June 2015.
    void setClockTo(const QTime& time)
    {
        clock_.setSystemNow(std::chrono::system_clock::time_point(
            std::chrono::milliseconds(QDateTime(QDate(2015, 6, 1), time).toMSecsSinceEpoch())));
    }

    // Time packets (parameter 14) received.
    std::size_t timesStaged() const
    {
        // Each byte takes three characters, so position 18 is the seventh byte, the parameter
        // number. The prefix test comes first because substr would throw on a short entry such as
        // "24,1".
        const Strings frames = sent();
        return static_cast<std::size_t>(std::ranges::count_if(
            frames, [](const std::string& f) { return f.starts_with("0D 0A 03") && f.substr(18, 2) == "0E"; }));
    }

    // Compares only the start of a line and does not pump, so the caller must have let the log
    // events arrive.
    bool logSays(const QString& text)
    {
        for (const QVariantList& line : fired(kLog)) {
            if (line.at(0).toString().startsWith(text))
                return true;
        }
        return false;
    }

    // Waits for the first change only. If none comes in time the list is empty and the caller's
    // comparison fails.
    std::vector<QVariantList> statusChanges()
    {
        zvtest::pumpFor([this] { return !fired(kStatusChange).empty(); });
        return fired(kStatusChange);
    }
};

// Takes the six bytes between header and trailer; the fourth is the parameter number. In "00 00 01
// 0C 04 B0" that is 12, with 0x04B0 = 1200 minutes behind it.
std::string parameterPacket(const std::string& bytes)
{
    return "0D 0A 03 " + bytes + " 0D 0A";
}

}  // namespace

TEST_F(SettingsTest, ParameterWritesCarryTheirValues)
{
    struct Case {
        const char* name;
        std::function<void(iozelvark::IOZelvark&)> set;
        Strings frames;
        std::size_t durationLoops;
    };
    // Values are brought into range before they are sent: 90,000 s becomes 1,200 minutes, 30 s
    // becomes 0 minutes, site 9 becomes 4 and 300 Hz becomes code 2 for 128 Hz. The third byte is
    // 1 for a plain duration and 2 for a loop.
    const Case cases[] = {
        {"duration above 1,200 minutes", [](auto& c) { c.setDuration(90000, 0); },
         {"24,1", parameterPacket("00 00 01 0C 04 B0"), "23,1"}, 0},
        {"loop without minutes", [](auto& c) { c.setDuration(30, 1); },
         {"18,2", "24,1", parameterPacket("00 00 02 0C 00 00"), "23,1"}, 1},
        {"site number beyond the sites", [](auto& c) { c.setSiteNumber(9); },
         {"24,1", parameterPacket("00 00 00 12 00 04"), "23,1"}, 0},
        {"rate the instrument does not know", [](auto& c) { c.setFrequency(300); },
         {"24,1", parameterPacket("00 00 02 11 01 00"), "23,1", "18,2"}, 1},
        {"rate of 1,024 Hz", [](auto& c) { c.setFrequency(1024); },
         {"24,1", parameterPacket("00 00 05 11 01 00"), "23,1", "18,2"}, 1},
    };
    for (const Case& c : cases) {
        resetWire();
        c.set(control());
        EXPECT_EQ(sent(), c.frames) << c.name;
        EXPECT_EQ(fired(kDurationLoop).size(), c.durationLoops) << c.name;
    }
    EXPECT_EQ(control().siteNumber(), 4);
    EXPECT_EQ(control().frequency(), 1024);
    // Set again because the loop case has since replaced the first duration.
    control().setDuration(90000, 0);
    EXPECT_EQ(control().duration(), 72000);
    // Byte 8 of the stored packet is the low byte of 1200 = 0x04B0.
    EXPECT_EQ(sim().parameter(1, 12)[8], 0xB0);
}

TEST_F(SettingsTest, RateOfAnUnknownCodeIsStoredAs128)
{
    // The control reports the rate really sent, not the 300 asked for.
    control().setFrequency(300);
    EXPECT_EQ(control().frequency(), 128);
}

TEST_F(SettingsTest, SiteTextsAreCutPaddedOrDefaultedAndWritten)
{
    const auto aliasIsSerial = [this] {
        return iozelvark::SerialAlias::aliasIsSerial(control().alias().toLatin1().toStdString(),
                                                     control().serialNumber().toLatin1().toStdString());
    };
    control().setSite("");
    EXPECT_EQ(control().site(), "SITE NAME             ");
    // Writing the names starts with 30,4 and ends with 29,1.
    EXPECT_EQ(sent().at(0), "30,4");
    EXPECT_EQ(sent().back(), "29,1");
    EXPECT_EQ(sim().nameData(1).substr(0, 22), "SITE NAME             ");

    // Thirty characters are cut to the 22 of the field. The alias lies directly behind the site,
    // which is why it is read from offset 22.
    control().setAlias("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    EXPECT_EQ(control().alias(), "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_EQ(sim().nameData(1).substr(22, 22), "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_FALSE(aliasIsSerial());

    control().setAlias("");
    EXPECT_EQ(control().alias(), "Alias                 ");

    // A dash in place of the serial's slash still counts as the same name.
    control().setAlias("QMA-0002");
    EXPECT_TRUE(aliasIsSerial());
}

// "€" and "™" are single bytes of the instrument's code page, not "?".
TEST_F(SettingsTest, SiteTextsKeepTheInstrumentsCodePage)
{
    control().setSite(QStringLiteral("Café € 5"));
    EXPECT_EQ(sim().nameData(1).substr(0, 8), "Caf\xe9 \x80 5");
    EXPECT_EQ(control().site().trimmed(), QStringLiteral("Café € 5"));
    // The code page has no Ж, so it is stored as "?", and the control reports the stored text, not
    // the one passed in.
    control().setAlias(QStringLiteral("Pier™ Ж"));
    EXPECT_EQ(sim().nameData(1).substr(22, 7), "Pier\x99 ?");
    EXPECT_EQ(control().alias().trimmed(), QStringLiteral("Pier™ ?"));
}

TEST_F(SettingsTest, RadioBeepAndKeysSendTheirFrames)
{
    control().setRadio(true);
    EXPECT_EQ(sent(), Strings{"22,1"});
    EXPECT_EQ(statusChanges(), (std::vector<QVariantList>{{19, 0}}));
    EXPECT_TRUE(control().radio());

    resetWire();
    control().beep();
    EXPECT_EQ(sent(), Strings{"1,3"});
    EXPECT_EQ(statusChanges(), (std::vector<QVariantList>{{24, 1}}));

    resetWire();
    control().ButtonLeft();
    control().ButtonRight();
    control().ButtonUp();
    control().ButtonDown();
    control().sendStartQuery();
    // The key codes do not follow the order of the calls: left is 1, right 3, up 2 and down 0.
    EXPECT_EQ(sent(), (Strings{"3,1", "3,3", "3,2", "3,0", "1,8"}));

    ASSERT_TRUE(control().Close());
    ASSERT_TRUE(zvtest::pumpFor([this] { return control().readyToClose(); }));
    // Removes the events of the close, so that only the beep's own status is compared.
    resetWire();
    control().beep();
    // The second argument was 1 while linked and is 0 now that nothing can be sent.
    EXPECT_EQ(statusChanges(), (std::vector<QVariantList>{{24, 0}}));
}

TEST_F(SettingsTest, ModelWithoutRateSettingSendsNothing)
{
    configure("nodes = 1\nnode.0.model = 200\nnode.0.serial = QMC/0001\n");
    ASSERT_EQ(control().Open("QMC/0001", 1), 0);
    // The new bus has a single node, so its log is cleared here; resetWire() clears node 1.
    sim().clearWireLog(0);

    control().setFrequency(256);

    EXPECT_TRUE(wireFramesAndPackets(0).empty());
}

TEST_F(SettingsTest, LocalTimeStagesTheSecondTwoAheadAndCommitsWhenItBegins)
{
    struct Case {
        QDateTime now;
        std::string datePacket;
        std::string timePacket;
        int delayMs;
        std::string committed;
    };
    // From 10:00:00.700 the staged second is 10:00:02, 1,300 ms away. The second case crosses the
    // year: 23:59:58.500 plus 1,500 ms is midnight, so the date sent must be 1 January 2014 (01,
    // 0E, 01), not today's. The date packet holds day, 0D, year and month; the time packet second,
    // 0E, hour and minute.
    const Case cases[] = {
        {QDateTime(QDate(2015, 6, 1), QTime(10, 0, 0, 700)), parameterPacket("00 00 01 0D 0F 06"),
         parameterPacket("00 00 02 0E 0A 00"), 1300, "2015-06-01 10:00:02"},
        {QDateTime(QDate(2013, 12, 31), QTime(23, 59, 58, 500)), parameterPacket("00 00 01 0D 0E 01"),
         parameterPacket("00 00 00 0E 00 00"), 1500, "2014-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        resetWire();
        clock_.setSystemNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(c.now.toMSecsSinceEpoch())));

        control().setLocalTime();

        // Staging happens on the link thread, so the frames are complete only some time after the
        // call.
        ASSERT_TRUE(zvtest::pumpFor([this] { return timesStaged() == 1; }));
        EXPECT_EQ(sent(), (Strings{"24,1", c.datePacket, "23,1", "24,1", c.timePacket, "23,1"}));
        EXPECT_TRUE(control().clockCommitTimer().isActive());
        EXPECT_TRUE(control().clockCommitTimer().isSingleShot());
        EXPECT_EQ(control().clockCommitTimer().interval(), c.delayMs);

        // Brings the manual clock exactly to the start of the staged second; without this the
        // commit would be judged early.
        clock_.advance(std::chrono::milliseconds(c.delayMs));
        ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kStatusChange).empty(); }));
        EXPECT_EQ(fired(kStatusChange), (std::vector<QVariantList>{{23, 0}}));
        // Entries 0 to 5 are the date and time writes; the commit, parameter 15 without a value,
        // follows them.
        EXPECT_EQ(sent().at(6), "24,1");
        EXPECT_EQ(sent().at(7), parameterPacket("00 00 00 0F 00 00"));
        EXPECT_EQ(sim().clock(1), c.committed);
    }
}

// The member stages on the link thread and returns: a host that waited here would run what was
// posted meanwhile inside the wait, another window's clock setting among it.
TEST_F(SettingsTest, LocalTimeReturnsBeforeTheLinkThreadStagesIt)
{
    setClockTo(QTime(10, 0, 0, 700));
    resetWire();
    bool ranInside = false;
    // Queued on the control's own thread, so it can run during setLocalTime() only if that call
    // runs the event loop. Otherwise it runs in the first pumpFor below, while ranInside still
    // exists.
    QMetaObject::invokeMethod(&control(), [&ranInside] { ranInside = true; }, Qt::QueuedConnection);

    control().setLocalTime();

    EXPECT_FALSE(ranInside) << "the member waited and ran what was posted";
    // The timer is started by the member itself and does not wait for the staging.
    EXPECT_TRUE(control().clockCommitTimer().isActive());
    ASSERT_TRUE(zvtest::pumpFor([this] { return timesStaged() == 1; }));
    // The commit goes out only within the staged second by the PC's clock.
    clock_.advance(std::chrono::milliseconds(1300));
    ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kStatusChange).empty(); }));
    EXPECT_EQ(fired(kStatusChange), (std::vector<QVariantList>{{23, 0}}));
    EXPECT_EQ(timesStaged(), 1U);
    EXPECT_EQ(sim().clock(1), "2015-06-01 10:00:02");
}

// The control's clock moves 40 s at once while the commit is pending, as a stopped process sees it.
TEST_F(SettingsTest, LateCommitStagesANewSecondAndCommitsThatOne)
{
    setClockTo(QTime(10, 0, 0, 700));
    control().setLocalTime();
    // The clock now reads 10:00:40.700, which is 38.7 s past the staged second. The new one is
    // 10:00:42, 0x2A in the packet, again 1,300 ms ahead.
    clock_.advance(std::chrono::seconds(40));
    ASSERT_TRUE(zvtest::pumpFor([this] { return timesStaged() == 2; }));
    clock_.advance(std::chrono::milliseconds(1300));

    ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kStatusChange).empty(); }));
    EXPECT_EQ(fired(kStatusChange), (std::vector<QVariantList>{{23, 0}}));
    const std::string date = parameterPacket("00 00 01 0D 0F 06");
    // Every staging sends the date again, even when the day is unchanged, and only one commit
    // follows the two stagings.
    EXPECT_EQ(sent(), (Strings{"24,1", date, "23,1", "24,1", parameterPacket("00 00 02 0E 0A 00"), "23,1",
                               "24,1", date, "23,1", "24,1", parameterPacket("00 00 2A 0E 0A 00"), "23,1",
                               "24,1", parameterPacket("00 00 00 0F 00 00"), "23,1"}));
    EXPECT_EQ(sim().clock(1), "2015-06-01 10:00:42");
    EXPECT_TRUE(logSays("Clock: the commit for 10:00:02 came 38.7 s late"));
    EXPECT_TRUE(logSays("Clock: 10:00:42 sent instead, to commit when it begins"));
}

// The commit timer runs on the machine's steady time; the PC's clock, which the commit is judged
// by, is set while the commit of 10:00:02 is pending. The second staged instead is committed.
TEST_F(SettingsTest, CommitOutsideItsSecondByThePCsClockStagesANewSecond)
{
    struct Case {
        const char* name;
        QTime clockSetTo;
        const char* logLine;
        std::string timePacket;
        QTime restaged;
    };
    // The new second is two ahead of the clock as it was set: 9:00:02 gives 9:00:04, and 11:00:02
    // gives 11:00:04 with hour 0B.
    const Case cases[] = {
        {"set back an hour", QTime(9, 0, 2), "Clock: the commit for 10:00:02 came 3600.0 s early",
         parameterPacket("00 00 04 0E 09 00"), QTime(9, 0, 4)},
        {"set forward an hour", QTime(11, 0, 2), "Clock: the commit for 10:00:02 came 3600.0 s late",
         parameterPacket("00 00 04 0E 0B 00"), QTime(11, 0, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count of staged times has to start from zero in each round, as both rounds use the
        // same control.
        resetWire();
        setClockTo(QTime(10, 0, 0, 700));
        control().setLocalTime();

        setClockTo(c.clockSetTo);
        // The log line reaches the control after the link thread has staged the new second.
        ASSERT_TRUE(zvtest::pumpFor([&] { return timesStaged() == 2 && logSays(QString::fromLatin1(c.logLine)); }));
        // The first staging fills entries 0 to 5, the new date 6 to 8 and 24,1 entry 9, so the new
        // time is entry 10.
        EXPECT_EQ(sent().at(10), c.timePacket);
        EXPECT_TRUE(fired(kStatusChange).empty()) << "nothing committed";

        setClockTo(c.restaged);
        ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kStatusChange).empty(); }));
        EXPECT_EQ(fired(kStatusChange), (std::vector<QVariantList>{{23, 0}}));
        EXPECT_EQ(sent().back(), "23,1");
        EXPECT_EQ(sent().at(sent().size() - 2), parameterPacket("00 00 00 0F 00 00"));
        EXPECT_EQ(sim().clock(1), "2015-06-01 " + c.restaged.toString(QStringLiteral("hh:mm:ss")).toStdString());
    }
}

TEST_F(SettingsTest, CommitsLateTimeAfterTimeLeaveTheClockAsItWas)
{
    // Each commit is timed a second ahead, the shortest wait.
    setClockTo(QTime(10, 0, 0, 999));
    control().setLocalTime();
    // From .999 the second after next is 1,001 ms away, and steps of 40 whole seconds keep that
    // fraction, so every wait is equally short and every commit misses.
    for (std::size_t staged = 1; staged <= kMostStagings; ++staged) {
        ASSERT_TRUE(zvtest::pumpFor([this, staged] { return timesStaged() == staged; })) << staged;
        clock_.advance(std::chrono::seconds(40));
    }

    ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kStatusChange).empty(); }));
    // The same event ends a successful setting, so only the instrument's clock and the log tell
    // that this one failed.
    EXPECT_EQ(fired(kStatusChange), (std::vector<QVariantList>{{23, 0}})) << "the setting is over";
    EXPECT_EQ(timesStaged(), kMostStagings);
    EXPECT_TRUE(sim().clock(1).empty()) << "no commit";
    // The 4 is written out and counts all stagings, so it must be kept in step with kMostStagings.
    EXPECT_TRUE(logSays("Clock not set: 4 commits in a row missed their second"));
}

TEST_F(SettingsTest, LocalTimeSendsNothingOnARecording)
{
    ASSERT_TRUE(control().Close());
    ASSERT_TRUE(zvtest::pumpFor([this] { return control().readyToClose(); }));
    const QTemporaryDir dir;
    const QString path = dir.filePath("recording.trc");
    ASSERT_TRUE(zvtest::TraceFileBuilder().sampleBytes(6).write(path));
    ASSERT_EQ(control().Open(path, 0), 0);
    // Takes the open and close of the instrument out of the log, so an empty log means the call
    // sent nothing.
    resetWire();

    control().setLocalTime();

    EXPECT_FALSE(control().clockCommitTimer().isActive());
    EXPECT_TRUE(sent().empty());
}
