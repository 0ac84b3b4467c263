// A run that ends its recording into memory with the acquisition owes the instrument a new
// start: the debt outlives a program killed before it is paid, and a window closed meanwhile
// leaves the operator told that the instrument stays stopped. The note that keeps the debts is
// read at every start, whatever stands under its name.

#include "manager/scheduler/steps/OwedRestarts.h"
#include "platform/sync/PumpUntil.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/StepsHarness.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace F = shared::ScheduleFlags;
using namespace std::chrono_literals;
using scheduletest::StepsHarness;

constexpr std::uint32_t kOwedBoth = F::kByTime | F::kRecordOnInstrument | F::kRecordOnFile;
const QString kOwedKey = StepsHarness::kSerial;
const QString kOwedStop = QStringLiteral("setAcquisition(%1, 0)").arg(kOwedKey);
const QString kOwedStart = QStringLiteral("setAcquisition(%1, 1)").arg(kOwedKey);
const QString kResumed = kOwedKey + QStringLiteral(": the program ended before the acquisition that a planned recording "
                                               "stopped started again; it starts once its window shows");

// Virtual time in the watches' steps until what the test judges has come.
bool lookUntil(StepsHarness& harness, const std::function<bool()>& came)
{
    return platform::pumpUntil(
        [&] {
            harness.base.clock.advance(200ms);
            return came();
        },
        30s);
}

// An instrument acquiring before its run, which recorded into its memory and has just been
// stopped at the planned end: its acquisition has not ended yet.
class OwedRestartTest : public ::testing::Test {
protected:
    OwedRestartTest() : window_(harness_.bindWindow())
    {
        engine().isAcquiring = true;
        const int slot = harness_.addEntry(kOwedBoth, 1h, 60);
        harness_.handle(shared::WEPM_SCHEDULE_DURATION_TIME, slot);
        harness_.handle(shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, slot);
        engine().isSaving = engine().onZelvark = true;
        harness_.base.clock.advance(1h + 62s);
        harness_.handle(shared::WEPM_SCHEDULE_STOP_ACQUIRE, slot);
        harness_.newLogLines();
    }

    shelltest::ScriptedEngine& engine() { return window_.engine; }
    bool owed() const { return QFileInfo::exists(harness_.base.folderPath + scheduler::OwedRestarts::kFileName); }
    bool lookUntil(const std::function<bool()>& came) { return ::lookUntil(harness_, came); }
    bool logged(const QString& line) { return harness_.base.log.lines.contains(line); }
    // The instrument as a kill leaves it: stopped, and the program gone before its restart.
    void killAndStartAgain()
    {
        engine().isAcquiring = engine().isSaving = engine().onZelvark = false;
        harness_.restartProgram();
    }

    StepsHarness harness_;
    shelltest::FakeDeviceWindow& window_;
};

TEST_F(OwedRestartTest, ARestartOwedWhenTheProgramIsKilledIsCarriedOutAtItsNextStart)
{
    ASSERT_EQ(harness_.fleet.journal, QStringList{kOwedStop});
    EXPECT_TRUE(owed());
    killAndStartAgain();
    EXPECT_TRUE(logged(kResumed)) << harness_.base.log.lines.join(u'\n').toStdString();

    ASSERT_TRUE(lookUntil([&] { return harness_.fleet.journal.size() == 2; }));
    EXPECT_EQ(harness_.fleet.journal, (QStringList{kOwedStop, kOwedStart}));
    EXPECT_TRUE(owed()) << "settled before the acquisition runs";
    engine().isAcquiring = true;
    ASSERT_TRUE(lookUntil([&] { return !owed(); }));

    // Paid: the next start owes nothing.
    harness_.base.log.lines.clear();
    harness_.restartProgram();
    EXPECT_FALSE(logged(kResumed));
}

TEST_F(OwedRestartTest, ARestartOwedWithoutAWindowAtTheNextStartIsToldLeftStopped)
{
    harness_.unbindWindow();
    killAndStartAgain();
    EXPECT_TRUE(logged(kResumed)) << harness_.base.log.lines.join(u'\n').toStdString();

    ASSERT_TRUE(lookUntil([&] { return !owed(); }));

    EXPECT_TRUE(logged(kOwedKey + QStringLiteral(": a planned recording stopped the acquisition and the program ended before "
                                             "starting it again; no window shows it: the instrument is left stopped")))
        << harness_.base.log.lines.join(u'\n').toStdString();
    EXPECT_EQ(harness_.fleet.journal, QStringList{kOwedStop});
}

// The close leaves the device list the state the window last had, recording, for half a
// second: the list shows the instrument stopped instead, as it is.
TEST_F(OwedRestartTest, AWindowClosedBeforeTheRestartLeavesTheOperatorToldTheInstrumentStaysStopped)
{
    harness_.unbindWindow();
    harness_.deviceList.setStatusDelay(kOwedKey, 7, 500);

    ASSERT_TRUE(lookUntil([&] { return !owed(); }));

    EXPECT_TRUE(logged(kOwedKey + QStringLiteral(": a planned recording stopped the acquisition and no window shows it to "
                                             "start its acquisition again: the instrument is left stopped")))
        << harness_.base.log.lines.join(u'\n').toStdString();
    EXPECT_EQ(harness_.fleet.journal, QStringList{kOwedStop});
    ASSERT_FALSE(harness_.deviceList.calls.isEmpty());
    EXPECT_EQ(harness_.deviceList.calls.back(), QStringLiteral("setStatusDelay(%1, 2, 500)").arg(kOwedKey));
}

// A reader that opens a pipe with no writer waits for one: should the program's start do so,
// this gives it a writer after a while, and says so.
class StuckOpenWatch {
public:
    explicit StuckOpenWatch(QString fifo) : fifo_(std::move(fifo)), thread_([this] { watch(); }) {}
    ~StuckOpenWatch()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    StuckOpenWatch(const StuckOpenWatch&) = delete;
    StuckOpenWatch& operator=(const StuckOpenWatch&) = delete;

    bool intervened() const { return intervened_; }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; }))
            return;
        // Succeeds only while a reader waits in its open.
        const int fd = ::open(QFile::encodeName(fifo_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            intervened_ = true;
            ::close(fd);
        }
    }

    const QString fifo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> intervened_{false};
    std::thread thread_;
};

// The note of restarts owed is the program's own, but whatever stands under its name is read
// at every start: what is not a short regular file owes nothing, holds nothing up and takes one
// short line of the log.
class OwedRestartNoteTest : public ::testing::Test {
protected:
    QString notePath() const { return harness_.base.folderPath + scheduler::OwedRestarts::kFileName; }
    void writeNote(const QByteArray& bytes)
    {
        QFile note(notePath());
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        ASSERT_EQ(note.write(bytes), bytes.size());
    }
    // The program started again on a note of these bytes, the log holding what it said since.
    void startOnNote(const QByteArray& bytes)
    {
        writeNote(bytes);
        harness_.base.log.lines.clear();
        harness_.newLogLines();
        harness_.restartProgram();
    }
    // The serials whose restart the start took up.
    QStringList resumed()
    {
        QStringList serials;
        for (const QString& line : harness_.newLogLines()) {
            if (line.endsWith(QStringLiteral(": the program ended before the acquisition that a planned recording stopped "
                                              "started again; it starts once its window shows")))
                serials.append(line.section(u':', 0, 0));
        }
        return serials;
    }
    QStringList refusals() const
    {
        return harness_.base.log.lines.filter(QStringLiteral("\" refused, no restart owed is read from it"));
    }
    QStringList passed() const { return harness_.base.log.lines.filter(QStringLiteral(" passed by, no restart owed")); }

    StepsHarness harness_;
};

TEST_F(OwedRestartNoteTest, APipeInTheNotesPlaceHoldsNoStartAndIsRefused)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(notePath()).constData(), 0600), 0);
    harness_.newLogLines();
    {
        const StuckOpenWatch watch(notePath());
        harness_.restartProgram();
        EXPECT_FALSE(watch.intervened()) << "the start waited for a writer to the pipe";
    }

    EXPECT_EQ(resumed(), QStringList{});
    ASSERT_EQ(refusals().size(), 1) << harness_.base.log.lines.join(u'\n').toStdString();
    EXPECT_TRUE(refusals().front().endsWith(QStringLiteral("not a regular file")));
}

TEST_F(OwedRestartNoteTest, ANoteLargerThanAnyListOfSerialsIsRefusedInOneShortLine)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"one long line", QByteArray(5 * 1024 * 1024, 'Q')},
        {"many lines", QByteArray("QM3/1001        \n").repeated(20000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOnNote(c.bytes);

        EXPECT_EQ(resumed(), QStringList{});
        ASSERT_EQ(refusals().size(), 1) << harness_.base.log.lines.join(u'\n').left(2000).toStdString();
        EXPECT_TRUE(refusals().front().endsWith(QStringLiteral("larger than 4096 bytes")));
        EXPECT_LT(refusals().front().size(), notePath().size() + 100);
    }
}

// A note edited on another system ends its lines in CR LF; a line that cannot be a serial owes
// nothing, and the log says which, in one line for the whole note.
TEST_F(OwedRestartNoteTest, OnlyTheLinesThatCanBeSerialsAreOwedAndTheOthersAreSaid)
{
    const QByteArray serial = kOwedKey.toUtf8();
    const QByteArray bare = kOwedKey.trimmed().toUtf8();
    const QString passedOne = QStringLiteral("\": line %1 passed by, no restart owed is read from it: %2");
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList owed;
        QString said;
    };
    const Case cases[] = {
        {"CR LF", serial + "\r\nQMA/1002\r\n\r\n", {kOwedKey, QStringLiteral("QMA/1002        ")}, {}},
        {"a NUL after the serial", bare + '\0' + "\r\n", {},
            passedOne.arg(1).arg(QStringLiteral("it holds \\x00 at character 9, which no instrument's serial has"))},
        {"a NUL after the padded serial", serial + '\0' + "\nQMA/1002\n", {QStringLiteral("QMA/1002        ")},
            passedOne.arg(1).arg(QStringLiteral("it holds \\x00 at character 17, which no instrument's serial has"))},
        {"a CR alone", "QMA/1002\n" + bare + "\rQMA/1002\n", {QStringLiteral("QMA/1002        ")},
            passedOne.arg(2).arg(QStringLiteral("it holds \\x0d at character 9, which no instrument's serial has"))},
        {"several", serial + "\n" + QByteArray(40, 'A') + "\nQM3/\x01" + "\n\n../../etc\n" + serial + "\nQMA/1002\n",
            {kOwedKey, QStringLiteral("QMA/1002        ")},
            QStringLiteral("\": 3 lines passed by, no restart owed is read from them; the first, line 2: longer than the 16 "
                           "characters of a serial")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOnNote(c.bytes);

        EXPECT_EQ(passed().join(u'\n').toStdString(),
            c.said.isEmpty() ? std::string() : (QStringLiteral("Schedule: \"") + notePath() + c.said).toStdString());
        EXPECT_EQ(resumed(), c.owed);
        EXPECT_TRUE(refusals().isEmpty());
    }
}

// A note as a person types it, or as an editor that trims trailing blanks leaves it, owes the
// restart of the window whose key is the serial padded, once that window shows.
TEST_F(OwedRestartNoteTest, ASerialIsOwedWithOrWithoutItsPadding)
{
    const QByteArray padded = kOwedKey.toUtf8();
    const QByteArray bare = kOwedKey.trimmed().toUtf8();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"padded", padded + "\n"},
        {"bare with LF", bare + "\n"},
        {"bare with CR LF", bare + "\r\n"},
        {"bare without a line end", bare},
        {"blanks past the padding", bare + QByteArray(12, ' ') + "\r\n"},
        {"bare and padded", bare + "\n" + padded + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness_.unbindWindow();
        startOnNote(c.bytes);
        EXPECT_EQ(resumed(), QStringList{kOwedKey});

        shelltest::ScriptedEngine& engine = harness_.bindWindow().engine;
        engine.isAcquiring = false;
        harness_.fleet.journal.clear();
        const auto leftStopped = [&] { return !harness_.base.log.lines.filter(QStringLiteral("left stopped")).isEmpty(); };
        ASSERT_TRUE(lookUntil(harness_, [&] { return !harness_.fleet.journal.isEmpty() || leftStopped(); }));
        EXPECT_EQ(harness_.fleet.journal, QStringList{kOwedStart});
        engine.isAcquiring = true;
        EXPECT_TRUE(lookUntil(harness_, [&] { return !QFileInfo::exists(notePath()); }));
        EXPECT_FALSE(leftStopped()) << harness_.base.log.lines.join(u'\n').toStdString();
    }
}

// Read at every step that owes or settles a restart: what the note shows is said once, and again
// only once it has read clean in between.
TEST_F(OwedRestartNoteTest, ALineThatCannotBeASerialIsSaidOnce)
{
    const scheduler::OwedRestarts owed(harness_.base.folder, harness_.base.log);
    const QByteArray serial = kOwedKey.toUtf8();
    writeNote(serial + "\nQM3/2002\x7f\n");
    harness_.base.log.lines.clear();

    EXPECT_EQ(owed.owed(), QStringList{kOwedKey});
    EXPECT_EQ(owed.owed(), QStringList{kOwedKey});
    EXPECT_EQ(passed().size(), 1) << harness_.base.log.lines.join(u'\n').toStdString();

    writeNote(serial + "\n");
    EXPECT_EQ(owed.owed(), QStringList{kOwedKey});
    writeNote(serial + "\nQM3/2002\x7f\n");
    EXPECT_EQ(owed.owed(), QStringList{kOwedKey});
    EXPECT_EQ(passed().size(), 2);
}

}  // namespace
