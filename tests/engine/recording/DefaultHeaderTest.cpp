/*
 * Builds default trace headers in memory from fixed inputs and checks them in two ways. The bytes
 * are compared with stored golden files or with expected values at set offsets, and the header
 * alone is written to a file which the control is asked to open. The images come from
 * defaultHeader; openAsFile hands back the control's result code, 0 for an accepted header and 42
 * for a changed identity text.
 */
#include "tests/engine/link/ControlOnSimFixture.h"

#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/protocol/DefaultHeader.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using iozelvark::protocol::HeaderImage;
using Bytes = std::vector<std::uint8_t>;

// The compared span runs from 0x4000 up to but not including 0x4870, which is 2,160 bytes; a
// golden file must hold exactly these and nothing before them.
constexpr std::size_t kGoldenFrom = 0x4000;
constexpr std::size_t kGoldenTo = 0x4870;

// Copies the bytes into a vector that EXPECT_EQ can compare and print. The range must lie inside
// the image, as subspan does not report one that runs past the end.
Bytes at(const HeaderImage& image, std::size_t offset, std::size_t count)
{
    const auto bytes = image.bytes().subspan(offset, count);
    return Bytes(bytes.begin(), bytes.end());
}

std::string textAt(const HeaderImage& image, std::size_t offset, std::size_t count)
{
    const Bytes bytes = at(image, offset, count);
    return std::string(bytes.begin(), bytes.end());
}

// setVersion(2, 1, 3, 0), serial "SIM00001", 3 channels at 128 Hz, 12 s blocks; the channel
// table from the model's calibration, as a header the instrument did not supply gets it.
HeaderImage defaultHeader(std::uint16_t model, int programKind)
{
    HeaderImage image;
    iozelvark::protocol::DefaultHeaderInputs inputs;
    inputs.model = model;
    inputs.channels = 3;
    inputs.rate = 128;
    inputs.granularitySeconds = 12;
    inputs.version = {2, 1, 3};
    inputs.programKind = programKind;
    inputs.serialNumber = "SIM00001";
    iozelvark::protocol::buildDefaultHeader(image, inputs);
    iozelvark::ChannelModel channels;
    channels.setCalibration(1, model, image.channelTable());
    return image;
}

Bytes golden(const char* name)
{
    QFile file(QStringLiteral(ZV_RECORDING_TEST_DATA "/") + name);
    // An empty result cannot equal the 2,160 bytes of a header, so a golden file that cannot be
    // opened fails the comparison.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return Bytes(bytes.begin(), bytes.end());
}

class DefaultHeaderTest : public zvtest::ControlOnSimFixture {
protected:
    // Open on a trace file that holds only this header.
    qint32 openAsFile(const HeaderImage& image)
    {
        const QString path = dir_.filePath("header.trc");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(image.bytes().data()), static_cast<qint64>(image.bytes().size()));
        // Closing flushes what QFile still buffers, so the control finds the whole header at the
        // path.
        file.close();
        return control().Open(path, 0);
    }

    QTemporaryDir dir_;
};

TEST_F(DefaultHeaderTest, HeadersMatchTheirGoldenBytes)
{
    const struct {
        std::uint16_t model;
        int programKind;
        const char* file;
    } cases[] = {
        {192, 0, "default-header-192.bin"},
        {200, 0, "default-header-200.bin"},
        {192, iozelvark::protocol::kTesterProgram, "default-header-tester.bin"},
    };
    for (const auto& c : cases) {
        const HeaderImage image = defaultHeader(c.model, c.programKind);
        EXPECT_EQ(at(image, kGoldenFrom, kGoldenTo - kGoldenFrom), golden(c.file)) << c.file;
    }
}

// Open takes the identity texts of the headers the control builds, so every file it writes opens.
TEST_F(DefaultHeaderTest, Model192CarriesTheManagerTextWhichOpenAccepts)
{
    const HeaderImage image = defaultHeader(192, 0);
    EXPECT_EQ(textAt(image, 0x4000, 32), "EBMLRAKIS p.A. .EZVLRA KAMANEG.R");
    // Numbers are stored low byte first: 3 channels as 3, 0 and the rate of 128 as 128, 0.
    EXPECT_EQ(at(image, 0x402C, 2), (Bytes{3, 0}));
    EXPECT_EQ(at(image, 0x402E, 2), (Bytes{128, 0}));
    EXPECT_EQ(at(image, 0x403A, 2), (Bytes{18, 0}));
    EXPECT_EQ(at(image, 0x40E2, 2), (Bytes{2, 0}));
    EXPECT_EQ(at(image, 0x40E4, 4), (Bytes{2, 1, 3, 0}));
    EXPECT_EQ(at(image, 0x4194, 4), (Bytes{0x00, 0x00, 0x40, 0x00}));
    EXPECT_EQ(at(image, 0x419A, 2), (Bytes{192, 0}));
    EXPECT_EQ(textAt(image, 0x4800, 22), "ISETN MA E &ADAT      ");
    EXPECT_EQ(openAsFile(image), 0);
    EXPECT_EQ(control().channels(), 3);
}

TEST_F(DefaultHeaderTest, Model200CarriesTheIdentityMarkerWhichOpenAccepts)
{
    const HeaderImage image = defaultHeader(200, 0);
    EXPECT_TRUE(image.carriesIdentityMarker());
    EXPECT_EQ(openAsFile(image), 0);
    EXPECT_EQ(control().channels(), 3);
}

TEST_F(DefaultHeaderTest, TheTesterProgramMarksItsHeaders)
{
    const HeaderImage image = defaultHeader(192, iozelvark::protocol::kTesterProgram);
    // The first 24 characters are those of the model 192 text; only the last eight tell the two
    // programs apart.
    EXPECT_EQ(textAt(image, 0x4000, 32), "EBMLRAKIS p.A. .EZVLRA KETTSRE .");
    EXPECT_EQ(at(image, 0x40E8, 2), (Bytes{1, 0}));
    EXPECT_EQ(openAsFile(image), 0);
}

TEST_F(DefaultHeaderTest, OpenStillRefusesOtherIdentityTexts)
{
    HeaderImage image = defaultHeader(192, 0);
    // Flipping the lowest bit turns the first character from 'E' (0x45) into 'D' (0x44). Nothing
    // else changes in a header that Open accepts, so the refusal comes from the text alone.
    image.bytes()[0x4000] ^= 0x01;
    EXPECT_EQ(openAsFile(image), 42);
}

}  // namespace
