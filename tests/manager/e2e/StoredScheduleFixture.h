#pragma once
// The program as main starts it, with entries stored before its start, run by the bridge's
// scheduler in virtual time on the simulated instruments. Virtual time keeps the wall's pace
// while a run is under way (from before it opens its window to past its stop), while the
// bridge waits for the program's report on an entry and while the program owes an instrument
// a restart; otherwise it moves on to a second before the bridge's next timer. A run's
// recording thus lasts as long as planned on the wall, and its planned moments are known on
// the wall clock the instruments' clocks are set to.

#include "tests/engine/recording/TraceContent.h"
#include "tests/manager/e2e/ScheduleRecordings.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/manager/e2e/VirtualScheduleBridge.h"
#include "tests/manager/scheduler/PackedBuilder.h"

#include "iozelvark/naming/BcdConversion.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/program/ProgramWiring.h"
#include "manager/scheduler/FormSchedule.h"
#include "manager/scheduler/ProgramSchedule.h"
#include "manager/scheduler/steps/OwedRestarts.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/ManualClock.h"
#include "platform/timers/TimerHost.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace e2etest {

class StoredScheduleFixture : public ProgramFixture {
protected:
    // The flags the entry panel gives by default: set the clock, record on the instrument and on
    // file, delete the entry when done.
    static constexpr std::uint32_t kPanelDefaults = 0x20362;
    // An entry loaded less than 20 s ahead of its start is expired.
    static constexpr std::chrono::seconds kLead{40};

    // A run's planned interval in virtual time, and its moments on the wall once passed.
    struct Run {
        QDateTime start;
        double duration = 0;
        std::optional<QDateTime> wallStart;
        std::optional<QDateTime> wallEnd;

        QDateTime end() const { return start.addMSecs(std::llround(duration * 1000.0)); }
    };

    void SetUp() override
    {
        productionSchedule_ = true;
        folder_ = emptySchedulesFolder();
        start_ = clock_.localNow().addSecs(kLead.count());
    }

    // An entry of the serial stored as the panel saves one, later seconds after the first start.
    void storeEntry(const QString& serial, double duration, std::chrono::seconds later = {},
        std::uint32_t flags = kPanelDefaults)
    {
        scheduletest::PackedFields fields;
        fields.flags = flags;
        fields.serial = serial.toLatin1();
        fields.id = QStringLiteral("2020-01-01 00.%1.%2")
                        .arg(static_cast<int>(runs_.size()), 2, 10, QChar(u'0'))
                        .arg(later.count() % 60, 2, 10, QChar(u'0'))
                        .toLatin1();
        fields.start = start_.addSecs(later.count());
        fields.duration = duration;
        QFile file(folder_ + QStringLiteral("Schedule ") + QString::fromLatin1(fields.id) + QStringLiteral(".schedule"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scheduletest::packed(fields));
        runs_.push_back({fields.start, duration, {}, {}});
    }

    void startProgram()
    {
        program_ = std::make_unique<manager::ManagerProgram>(QStringList{QStringLiteral("/nopresentation")}, nullptr,
            shortTiming(), manager::ProgramSubstitutes{&clock_, &bridge_, &scheduleTimers_});
        context().setOnShutdown({});
        context().messages().setDefaultLanguage();
        ASSERT_EQ(program_->start(), shell::Startup::Outcome::Running);
        bridge_.setTarget(&main());
        closeFirstRunBox();
        main().resize(1400, 900);
        before_ = traceFiles();
    }

    int entries() { return program_->wiring().schedule().form()->MSFlexGridSchedule.Rows() - 1; }
    QString status(int row)
    {
        return program_->wiring().schedule().form()->MSFlexGridSchedule.TextMatrix(row, scheduler::ScheduleGrid::kStatusColumn);
    }

    // Virtual time runs until done holds; false when the limit passed first.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit)
    {
        const QDateTime until = clock_.localNow().addSecs(limit.count());
        auto last = std::chrono::steady_clock::now();
        while (!done()) {
            if (clock_.localNow() > until)
                return false;
            QTest::qWait(kTick);
            const auto now = std::chrono::steady_clock::now();
            std::chrono::steady_clock::duration step = now - last;
            last = now;
            if (const auto next = bridge_.timers().untilNext(); next && calm() && *next > kJumpMargin)
                step = std::max(step, *next - kJumpMargin);
            bridge_.timers().advance(step);
            noteWallMoments();
        }
        return true;
    }

    // The runs are over once the bridge has had every entry deleted.
    bool runsEnded()
    {
        double longest = 0;
        for (const Run& run : runs_)
            longest = std::max(longest, clock_.localNow().msecsTo(run.end()) / 1000.0);
        return runUntil([&] { return entries() == 0; }, std::chrono::seconds(static_cast<int>(longest) + 60));
    }

    bool restartOwed() const
    {
        return QFileInfo::exists(folder_ + scheduler::OwedRestarts::kFileName);
    }

    QSet<QString> traceFiles() { return traceFilesUnder(context().settings().tracePath.folder); }

    // The recordings made since the start, by the serial their headers carry.
    std::map<QString, QStringList> newRecordings() { return recordingsBySerial(traceFiles() - before_); }

    // A window finishes its file a while after the run has ended.
    bool recordingsFinished()
    {
        return platform::pumpUntil(
            [&] {
                for (const QString& file : traceFiles() - before_) {
                    if (zvtest::readTraceContent(file).header.finishedFlag() != 1)
                        return false;
                }
                return true;
            },
            kGenerous);
    }

    // A recording's span by its own times: its whole-second start, and its samples at its rate.
    struct Span {
        QDateTime begins;
        QDateTime ends;
    };
    static Span spanOf(const zvtest::TraceContent& trace)
    {
        const shared::SystemTime t = iozelvark::bcdToSystemTime(trace.header.startTime());
        const QDateTime begins(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
        const double seconds =
            static_cast<double>(trace.header.lostSamples() + trace.header.samplesPerChannel()) / trace.header.rate();
        return {begins, begins.addMSecs(std::llround(seconds * 1000.0))};
    }

    // The recording's files, oldest first, each finished with its counts.
    std::vector<zvtest::TraceContent> finishedTraces(const QStringList& files)
    {
        std::vector<zvtest::TraceContent> traces;
        for (const QString& file : files)
            traces.push_back(zvtest::readTraceContent(file));
        std::ranges::sort(traces, {}, [](const zvtest::TraceContent& trace) { return spanOf(trace).begins; });
        for (const zvtest::TraceContent& trace : traces) {
            EXPECT_EQ(trace.header.finishedFlag(), 1);
            EXPECT_GT(trace.header.channels(), 0);
            EXPECT_EQ(trace.samples.size(), trace.header.samplesPerChannel() * std::size_t{trace.header.channels()});
        }
        return traces;
    }

    // The run's interval, on the wall, lies in the recording; its start may come late by lateMs.
    void expectCovers(const zvtest::TraceContent& trace, const Run& run, qint64 lateMs = 0)
    {
        ASSERT_TRUE(run.wallStart && run.wallEnd) << "the run's interval did not pass at the wall's pace";
        const Span span = spanOf(trace);
        EXPECT_LE(span.begins, run.wallStart->addMSecs(lateMs)) << span.begins.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_GE(span.ends, *run.wallEnd) << "ends " << span.ends.msecsTo(*run.wallEnd) << " ms before the planned end";
    }

    // No second of one recording lies in the next: a header dates its start in whole seconds, at
    // or before its first sample.
    static void expectNoMinuteTwice(const std::vector<zvtest::TraceContent>& traces)
    {
        for (std::size_t i = 1; i < traces.size(); ++i)
            EXPECT_LE(spanOf(traces[i - 1]).ends, spanOf(traces[i]).begins.addSecs(1)) << "recording " << i;
    }

    QStringList logLinesWith(const QString& text) { return logLines().filter(text); }

    platform::ManualClock clock_{std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())};
    platform::TimerHost scheduleTimers_{clock_, std::chrono::milliseconds(1)};
    VirtualScheduleBridge bridge_{clock_};
    QString folder_;
    QDateTime start_;
    std::vector<Run> runs_;
    QSet<QString> before_;

private:
    static constexpr int kTick = 10;
    static constexpr std::chrono::seconds kJumpMargin{1};
    // From before a run opens its window to past its stop, a second after its planned end.
    static constexpr qint64 kOpensBeforeStartMs = 16'000;
    static constexpr qint64 kStopsAfterEndMs = 1'500;

    // Nothing under way that takes time on the wall.
    bool calm()
    {
        const QDateTime now = clock_.localNow();
        for (const Run& run : runs_) {
            if (now >= run.start.addMSecs(-kOpensBeforeStartMs) && now <= run.end().addMSecs(kStopsAfterEndMs))
                return false;
        }
        // An entry without a timer waits for the program's report.
        return !restartOwed() && bridge_.timers().armedCount() >= bridge_.scheduler().scheduleCount();
    }

    // Each passes at the wall's pace: the wall's moment is now less what virtual time passed since.
    void noteWallMoments()
    {
        const QDateTime now = clock_.localNow();
        const QDateTime wall = QDateTime::currentDateTime();
        for (Run& run : runs_) {
            if (!run.wallStart && now >= run.start)
                run.wallStart = wall.addMSecs(-run.start.msecsTo(now));
            if (!run.wallEnd && now >= run.end())
                run.wallEnd = wall.addMSecs(-run.end().msecsTo(now));
        }
    }
};

}  // namespace e2etest
