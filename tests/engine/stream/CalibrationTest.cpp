/*
 * Checks that channel count, scaling and units follow from the mask set on a simulated instrument
 * or from the header of a trace file. The mask tests also look at the wire and the fired events.
 * The file tests write a small recording to a temporary folder, open it through the control and
 * read the coefficients from its channel model.
 */
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/engine/stream/StreamFixture.h"

#include "iozelvark/protocol/ByteOrder.h"

#include <QTemporaryDir>

namespace {

using zvtest::kDurationLoop;
using zvtest::TraceFileBuilder;

class CalibrationTest : public zvtest::StreamFixture {
protected:
    // Gives back the result of Open, 0 in the tests here. A failed write is noted without ending
    // the test, so Open is called either way.
    qint32 openFile(const TraceFileBuilder& file)
    {
        const QString path = dir_.filePath("recording.trc");
        EXPECT_TRUE(file.write(path));
        return control().Open(path, 0);
    }

    static TraceFileBuilder velocityFile()
    {
        return TraceFileBuilder().channels(3).rate(128).serial("QMA/0077").label(0, "NORTH ").label(1, "EAST  ").label(2, "UP    ");
    }

    QTemporaryDir dir_;
};

TEST_F(CalibrationTest, MasksOutsideTheGroupsChangeNothing)
{
    openInstrument();
    for (const qint16 mask : {0, 16, -1}) {
        control().setKindOfChannels(mask);
        EXPECT_EQ(control().kindOfChannels(), 1);
    }
    EXPECT_TRUE(wire(0).empty());
    EXPECT_TRUE(fired(kDurationLoop).empty());
}

TEST_F(CalibrationTest, AMaskIsSentCountedAndCalibrated)
{
    openInstrument();
    control().setKindOfChannels(3);
    EXPECT_EQ(control().kindOfChannels(), 3);
    EXPECT_EQ(control().channels(), 6);
    const std::vector<std::uint8_t> packet = sim().parameter(0, 17);
    ASSERT_EQ(packet.size(), 11u);
    EXPECT_EQ(packet[5], 2) << "the code of 128 Hz";
    EXPECT_EQ(packet[7], 3);
    EXPECT_EQ(fired(kDurationLoop).size(), 1u);
    // Mask 3 has two groups of three channels, so channel 3 is the first of the second group and
    // has that group's coefficient.
    EXPECT_EQ(control().channelModel().coefficient(3), 1.7065312500000002e-06);
    EXPECT_EQ(control().read2PlotUnit(0), "[mm/s]");
}

TEST_F(CalibrationTest, FileMarkedAsCalibratedScalesAsModel194)
{
    ASSERT_EQ(openFile(velocityFile().calibrated()), 0);
    EXPECT_EQ(control().channelModel().coefficient(0), 3.6406e-08);
}

TEST_F(CalibrationTest, FileWithoutDescriptorNumbersGetsModel192Defaults)
{
    ASSERT_EQ(openFile(velocityFile()), 0);
    EXPECT_EQ(control().channelModel().coefficient(2), 4.3687200000000004e-08);
    const auto table = control().state().instrument.header.channelTable();
    // Offsets 12 and 20 lie in the first channel's descriptor, as each descriptor takes 32 bytes.
    EXPECT_EQ(iozelvark::protocol::readW32(table.data() + 12), 65535u) << "descriptors rebuilt";
    EXPECT_EQ(iozelvark::protocol::readW32(table.data() + 20), 51200u);
}

}  // namespace
