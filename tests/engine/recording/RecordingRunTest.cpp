#include "tests/engine/recording/RecordingFixture.h"

#include "platform/files/File.h"
#include "standin/exports/SimControl.h"
#include "tools/zvhost/RecordingRun.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <sstream>
#include <string>

#include <dlfcn.h>

namespace {

using zvtest::pumpFor;
using zvtest::Watchdog;

constexpr qint32 kRecordingOnFile = 8;
constexpr qint32 kSavingFailed = 14;
constexpr int kSeconds = 3;
constexpr int kRate = 128;
constexpr std::int64_t kHeaderBytes = 0xC000;
constexpr std::int64_t kFrameBytes = 6;

// zvhost's recording on file, run on the instrument of the fixture; what it printed, line by line.
class RecordingRunTest : public zvtest::RecordingFixture {
protected:
    bool record()
    {
        zvhost::RecordingRun run(control(), out_, err_);
        return run.record(zvhost::RecordOptions::Mode::Pc, kSeconds);
    }

    QStringList printed() const { return QString::fromStdString(out_.str()).split(u'\n', Qt::SkipEmptyParts); }
    QStringList printedFrom(const QString& start) const { return printed().filter(QRegularExpression(u'^' + QRegularExpression::escape(start))); }

    void setStrays(int bytes, int everyBlocks) const
    {
        void* module = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        const auto set = reinterpret_cast<decltype(&ZvSim_SetStrayBytes)>(dlsym(module, "ZvSim_SetStrayBytes"));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set(0, bytes, everyBlocks, 0, 7), 0);
        dlclose(module);
    }

    std::ostringstream out_;
    std::ostringstream err_;
};

// The engine's word on what the stream dropped reaches zvhost's output, one line each.
TEST_F(RecordingRunTest, PrintsWhatTheEngineLogsOfTheRecordingsLosses)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(sim().setTimeScale(1.0));
    setStrays(5, 4);
    EXPECT_TRUE(record()) << err_.str();
    setStrays(0, 0);
    EXPECT_FALSE(printedFrom(QStringLiteral("log Stream out of step before frame ")).isEmpty()) << out_.str();
}

// A write error ends the recording; the file finished with what it holds is not called
// unfinished, and the engine's reason is printed.
TEST_F(RecordingRunTest, AWriteErrorIsToldAndAFinishedFileIsNotCalledUnfinished)
{
    const Watchdog watchdog;
    openAndAcquire();
    QObject::connect(&control(), &iozelvark::IOZelvark::message, &control(), [](qint32 msg, qint32) {
        if (msg == kRecordingOnFile)
            platform::File::failNextWrite();
    });
    EXPECT_FALSE(record());
    const QString path = tracePath();
    EXPECT_EQ(read(path).header.finishedFlag(), 1);
    EXPECT_EQ(err_.str().find("the trace file was not finished"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("zvhost: saving failed"), std::string::npos) << err_.str();
    const QStringList told = printedFrom(QStringLiteral("log Save failed: the recording file \"%1\" cannot be written (").arg(path));
    ASSERT_EQ(told.size(), 1) << out_.str();
    EXPECT_TRUE(told.front().endsWith(QStringLiteral(" and is finished"))) << told.front().toStdString();
}

enum class Refusal { LiftedWithinTheRun, KeptToTheClose };

struct RefusalCase {
    const char* name;
    Refusal refusal;
    std::uint16_t finishedAtTheEnd;
    const char* saidAtTheClose;  // nullptr: nothing
};

// Refuses the writes of the recording's file once it holds a second of samples, as a file made
// immutable does, and lifts the refusal as the Save fails, unless it is kept.
class WriteRefusal {
public:
    WriteRefusal(iozelvark::IOZelvark& control, Refusal refusal)
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, &control] {
            const QString path = control.state().fileNames.tracePath();
            if (!path.isEmpty() && QFileInfo(path).size() > kHeaderBytes + kRate * kFrameBytes) {
                timer_.stop();
                platform::File::failWritesOf(path.toStdString());
            }
        });
        if (refusal == Refusal::LiftedWithinTheRun)
            QObject::connect(&control, &iozelvark::IOZelvark::message, &timer_, [this](qint32 msg, qint32) {
                if (msg == kSavingFailed)
                    lift();
            });
        timer_.start(5);
    }
    ~WriteRefusal() { lift(); }
    WriteRefusal(const WriteRefusal&) = delete;
    WriteRefusal& operator=(const WriteRefusal&) = delete;

    void lift()
    {
        timer_.stop();
        platform::File::failWritesOf({});
    }

private:
    QTimer timer_;
};

// A Save that fails keeps the run, and so the control, going until the planned end, as the
// program keeps the window: a file writable again by then is finished. One that is not is
// said to be left unfinished as the control closes, while the run still listens.
TEST_F(RecordingRunTest, AFailedSaveRunsOnToThePlannedEndAndTheCloseSaysWhatWasLeftUnfinished)
{
    const RefusalCase cases[] = {
        {"LiftedWithinTheRun", Refusal::LiftedWithinTheRun, 1, nullptr},
        {"KeptToTheClose", Refusal::KeptToTheClose, 0, "cannot be finished (Operation not permitted): it holds "},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog;
        openAndAcquire();
        // In real time, the run's planned end lies seconds after the lift.
        ASSERT_TRUE(sim().setTimeScale(1.0));
        out_.str({});
        {
            zvhost::RecordingRun run(control(), out_, err_);
            WriteRefusal refusal(control(), c.refusal);
            const qint32 start = control().currentSamples();
            EXPECT_FALSE(run.record(zvhost::RecordOptions::Mode::Pc, kSeconds));
            EXPECT_GE(control().currentSamples(), start + kSeconds * kRate) << "the run went on to its planned end";
            const QString path = tracePath();
            EXPECT_EQ(read(path).header.finishedFlag(), c.finishedAtTheEnd);
            ASSERT_TRUE(control().Close());
            ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
            refusal.lift();
            const QString file = QStringLiteral("log The recording file \"%1\" ").arg(path);
            EXPECT_EQ(printedFrom(file + "is finished: it holds ").size(), c.finishedAtTheEnd) << out_.str();
            const QStringList unfinished = printedFrom(file + "cannot be finished");
            ASSERT_EQ(unfinished.size(), c.saidAtTheClose ? 1 : 0) << out_.str();
            if (c.saidAtTheClose) {
                EXPECT_TRUE(unfinished.front().startsWith(file + c.saidAtTheClose)) << unfinished.front().toStdString();
                EXPECT_TRUE(unfinished.front().endsWith(", which its header does not count")) << unfinished.front().toStdString();
            }
        }
        EXPECT_NE(err_.str().find("zvhost: saving failed"), std::string::npos) << err_.str();
        recorder_.reset();
        control_.reset();
    }
}

}  // namespace
