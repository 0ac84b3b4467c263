#include "tests/engine/recording/RecordingFixture.h"

#include "platform/files/File.h"
#include "standin/exports/SimControl.h"
#include "tools/zvhost/RecordingRun.h"

#include <QRegularExpression>
#include <QStringList>

#include <sstream>
#include <string>

#include <dlfcn.h>

namespace {

using zvtest::Watchdog;

constexpr qint32 kRecordingOnFile = 8;
constexpr int kSeconds = 3;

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

}  // namespace
