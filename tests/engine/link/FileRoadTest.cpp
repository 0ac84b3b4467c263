/*
 * Builds small recordings with TraceFileBuilder and opens them through the control, checking which
 * headers are accepted and what the control then reports. openFile writes the built file into a
 * temporary directory and passes its path to Open, whose result code the tests compare. The
 * late-bound test writes its own file and reaches Open by name instead.
 */
#include "tests/engine/link/ControlOnSimFixture.h"
#include "tests/engine/link/TraceFileBuilder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>

using zvtest::ControlOnSimFixture;
using zvtest::TraceFileBuilder;

namespace {

class FileRoadTest : public ControlOnSimFixture {
protected:
    qint32 openFile(const TraceFileBuilder& file)
    {
        // The name is the same for each call, so in a loop every round writes over the previous
        // round's recording.
        const QString path = dir_.filePath("recording.trc");
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function with a
        // result cannot do.
        EXPECT_TRUE(file.write(path));
        return control().Open(path, 0);
    }

    QTemporaryDir dir_;
};

}  // namespace

TEST_F(FileRoadTest, AGoodRecordingOpensWithoutAnyEvent)
{
    constexpr int kSeconds = 10;
    // Three channels of two bytes at 128 Hz take 768 bytes a second, so 7,680 bytes last 10 s. The
    // 4 extra bytes are less than one six-byte set and must not lengthen the recording. The 256
    // lost samples make 2 s at 128 Hz.
    const TraceFileBuilder file = TraceFileBuilder()
                                      .channels(3)
                                      .rate(128)
                                      .serial("QMA/0077")
                                      .lostSamples(256)
                                      .site("ROOF")
                                      .sampleBytes(kSeconds * 128 * 3 * 2 + 4);

    ASSERT_EQ(openFile(file), 0);

    // Events still waiting in the queue are delivered here, so the empty recorder covers posted
    // events too.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder().fired().empty());
    EXPECT_FALSE(control().linked());
    // An open recording holds readyToClose() back although no instrument is linked.
    EXPECT_FALSE(control().readyToClose());
    EXPECT_EQ(control().serialNumber(), "QMA/0077");
    EXPECT_EQ(control().channels(), 3);
    EXPECT_EQ(control().frequency(), 128);
    EXPECT_EQ(control().kindOfChannels(), 1);
    EXPECT_DOUBLE_EQ(control().totalLengthTime(), kSeconds);
    EXPECT_DOUBLE_EQ(control().lostSamples(), 256);
    EXPECT_DOUBLE_EQ(control().lostTime(), 2.0);
    EXPECT_EQ(control().site(), "ROOF                  ");
    EXPECT_EQ(control().device(), 192);
    EXPECT_EQ(control().state().fileNames.tracePath(), dir_.filePath("recording.trc"));
}

TEST_F(FileRoadTest, HeadersThatCannotBeReadSafelyAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(TraceFileBuilder&)> craft;
        qint32 result;
    };
    // A wrong marker or a sample position past the end gives 42; an unusable channel count, rate
    // or set of labels gives 17.
    const Case cases[] = {
        {"identity marker wrong", [](TraceFileBuilder& f) { f.unmarked(); }, 42},
        {"no channels", [](TraceFileBuilder& f) { f.channels(0); }, 17},
        {"17 channels", [](TraceFileBuilder& f) { f.channels(17); }, 17},
        {"40 channels", [](TraceFileBuilder& f) { f.channels(40); }, 17},
        {"rate 0", [](TraceFileBuilder& f) { f.rate(0); }, 17},
        {"labels unrecognised",
         [](TraceFileBuilder& f) { f.label(0, "NORTH").label(1, "east ").label(2, "SYNC +"); }, 17},
        {"samples past the end", [](TraceFileBuilder& f) { f.polyDataSector(0xFFFFFFF0u); }, 42},
    };
    for (const Case& c : cases) {
        // A new builder each round keeps one case's bad field out of the next.
        TraceFileBuilder file;
        file.sampleBytes(600);
        c.craft(file);
        EXPECT_EQ(openFile(file), c.result) << c.name;
        EXPECT_FALSE(control().linked()) << c.name;
        EXPECT_TRUE(control().readyToClose()) << c.name;
    }
    EXPECT_EQ(control().Open(dir_.filePath("missing.trc"), 0), 1);
}

TEST_F(FileRoadTest, ModelComesFromTheSerialWhenTheHeaderNamesNone)
{
    struct Case {
        std::uint16_t field;
        const char* serial;
        qint16 model;
    };
    // 0x2020 is two space characters and counts as no model, like 0. The serial's prefix then
    // decides, even after a leading space or without a slash; an unknown prefix gives model 0 and
    // the file still opens.
    for (const Case& c : {Case{0x2020, "QN3/0005", 194}, Case{0, " QMC/1", 200}, Case{0x2020, "QMB", 192},
                          Case{0, "XYZ/0001", 0}, Case{194, "QMA/0001", 194}}) {
        ASSERT_EQ(openFile(TraceFileBuilder().model(c.field).serial(c.serial).sampleBytes(6)), 0) << c.serial;
        EXPECT_EQ(control().device(), c.model) << c.serial;
    }
}

TEST_F(FileRoadTest, LateBoundOpenTakesTheSameRoad)
{
    const QString path = dir_.filePath("late.trc");
    ASSERT_TRUE(TraceFileBuilder().serial("QN3/0009").sampleBytes(6).write(path));

    // The result comes back as a QVariant holding the same codes as the direct call: 0 for
    // success, 1 for a missing file.
    EXPECT_EQ(control().members().call("Open", {path, 0}), QVariant(0));
    EXPECT_EQ(control().serialNumber(), "QN3/0009");
    EXPECT_EQ(control().members().call("Open", {dir_.filePath("none.trc"), 0}), QVariant(1));
}
