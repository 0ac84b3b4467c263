#include "tests/engine/recording/RecordingFixture.h"

#include "iozelvark/link/ChannelLabels.h"
#include "standin/exports/SimControl.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using zvtest::pumpFor;
using zvtest::TraceContent;
using zvtest::Watchdog;

constexpr qint32 kExportDone = 7;
constexpr qint32 kExportRefused = 9;
constexpr std::size_t kDescriptorBytes = 32;

struct Case {
    int model;
    const char* serial;
    bool marked;
    const char* firmwareDate;
};

std::string configOf(const Case& c)
{
    return "nodes = 1\nnode.0.model = " + std::to_string(c.model) + "\nnode.0.serial = " + c.serial
           + "\nnode.0.firmware = ZELVARK " + std::to_string(c.model) + " FIRMWARE V4.20 " + c.firmwareDate + "\n";
}

class ReopenRecordingTest : public zvtest::RecordingFixture {
protected:
    // Records a few frames on file; the trace file, or an empty text when saving failed.
    QString record(const Case& c)
    {
        openAndAcquire(configOf(c), {}, QString::fromLatin1(c.serial), [this, &c] {
            if (!c.marked) {
                EXPECT_TRUE(sim().setFault(0, ZV_FAULT_HEADER_UNMARKED, 0, true));
            }
        });
        kinds_ = static_cast<std::uint16_t>(control().kindOfChannels());
        if (!startSaving())
            return {};
        EXPECT_TRUE(waitForFrames(64));
        const QString path = tracePath();
        EXPECT_TRUE(stopSaving());
        return path;
    }

    std::uint16_t kinds_ = 0;
};

}  // namespace

// Every PC recording opens by file and exports, whether or not the instrument's header region
// carried the identity marker and whether or not its firmware answers the channel table: the
// labels of the file's channel table give the channel kinds the recording was made with. (Model
// 200 never streams, so it makes no recording on the PC.)
TEST_F(ReopenRecordingTest, EveryRecordingOnThePcOpensAndExports)
{
    const Watchdog watchdog;
    std::vector<Case> cases;
    for (const auto& [model, serial] : {std::pair{192, "QMA/0001"}, std::pair{194, "QM3/0001"}}) {
        for (const bool marked : {true, false}) {
            for (const char* date : {"13 oct 2013", "14 oct 2013"})
                cases.push_back({model, serial, marked, date});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << (c.marked ? " marked " : " unmarked ") << c.firmwareDate);
        const QString path = record(c);
        ASSERT_FALSE(path.isEmpty());
        const TraceContent trace = read(path);
        const std::uint16_t channels = trace.header.channels();
        ASSERT_GE(channels, 1);
        EXPECT_EQ(iozelvark::ChannelLabels::labelsToKindMask(trace.header.channelTable(), channels), kinds_);
        const std::vector<std::uint8_t> answer = sim().channelTable(0);
        if (!c.marked && std::string(c.firmwareDate) == "14 oct 2013") {
            // The header built in place of the instrument's carries the descriptors it answered.
            ASSERT_GE(answer.size(), channels * kDescriptorBytes);
            EXPECT_TRUE(std::equal(answer.begin(), answer.begin() + channels * kDescriptorBytes,
                                   trace.header.channelTable().begin()));
        }

        iozelvark::IOZelvark opened(nullptr, shortOptions());
        ASSERT_EQ(opened.Open(path, 0), 0);
        EXPECT_EQ(opened.kindOfChannels(), kinds_);
        std::vector<qint32> statuses;
        QObject::connect(&opened, &iozelvark::IOZelvark::exportFileStatus, &opened,
                         [&statuses](qint32 status, qint32) { statuses.push_back(status); });
        opened.exportTRC2DAT({}, 0, -1);
        ASSERT_TRUE(pumpFor([&statuses] {
            return std::find_if(statuses.begin(), statuses.end(), [](qint32 s) { return s == kExportDone || s == kExportRefused; })
                   != statuses.end();
        }));
        EXPECT_EQ(statuses.back(), kExportDone);
        EXPECT_TRUE(QFile::exists(path + ".dat"));
    }
}
