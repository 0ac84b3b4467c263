/*
 * Checks the alarm file that the control creates from the thresholds and header of a simulated
 * instrument, and the replay of such a file. A test opens the control on a configuration, arms
 * thresholds in the simulator and reads them into the control, since creation depends on the
 * levels the control knows of. It then runs the creation and looks at the posted status codes, the
 * files under a temporary root and their bytes. Two tests compare whole files with golden ones,
 * once the creation time has been evened out.
 */
#include "tests/engine/alarms/ThresholdSim.h"
#include "tests/engine/alarms/ZvkGolden.h"
#include "tests/engine/link/ControlOnSimFixture.h"
#include "tests/support/ZvkFileBuilder.h"

#include "iozelvark/naming/FileNames.h"
#include "iozelvark/naming/FileTime.h"
#include "platform/sync/PumpUntil.h"
#include "standin/exports/SimControl.h"
#include "shared/ZvkHeader.h"
#include "shared/ZvkModuleBlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zvtest::kInfoError;
using zvtest::kStatusChange;
using zvtest::pumpFor;
using zvtest::ThresholdSim;

constexpr const char* kOne192 = "nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\n"
                                "node.0.site = Rome\nnode.0.alias = Bridge\nnode.0.code = 05-03-2014 17.04.09\n";
// The radio on, two active modules, the instrument on the cable is module 1.
constexpr const char* kTwoModules = "nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\n"
                                    "node.0.site = Rome\nnode.0.alias = Bridge\nnode.0.code = 05-03-2014 17.04.09\n"
                                    "node.0.status.10 = 1\nnode.0.status.12 = 2\nnode.0.status.13 = 1\n";

constexpr qint32 kAlarmReady = 8;
// The creation time follows the test clock, so this field is checked on its own and overwritten
// before the golden comparison.
constexpr std::size_t kCreationTimeOffset = offsetof(shared::ZVKHeader, creationTime);
// The recording's start in the header region, as BCD words: 17:04:09 on 5 March 2014.
constexpr std::array<std::uint16_t, 6> kStartBcd = {0x09, 0x04, 0x17, 0x05, 0x03, 0x14};
// The six words fill 12 bytes from here.
constexpr int kHeaderStartOffset = 0x20;

class AlarmFileCreationTest : public zvtest::ControlOnSimFixture {
protected:
    // Links the control to the simulated instrument, with the recording's start already in its
    // header region. Opening raises an info error event, which is waited for and then cleared, so
    // that a test comparing the full list of events sees only its own.
    void open(const std::string& config)
    {
        configure(config);
        ASSERT_TRUE(thresholds_.loaded());
        ASSERT_TRUE(sim().setHeaderBytes(0, 0, kHeaderStartOffset,
                                         std::span(reinterpret_cast<const std::uint8_t*>(kStartBcd.data()), 12)));
        ASSERT_EQ(control().Open("QMA/0001", 1), 0);
        ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
        control().setVersion(2, 1, 3, 0);
        control().setPathFile(dir_.path() + "/");
        clearFired();
    }

    // Six active slots with their own levels on the module.
    void armSixSlots(int module)
    {
        // Every slot gets different values, so a mix-up of slots or modules shows in the golden
        // file: slot 0 of module 1 gets 101, 3, 0 and slot 5 gets 601, 8, 1. The simulator counts
        // thresholds from 1, hence slot + 1.
        for (int slot = 0; slot < 6; ++slot)
            ASSERT_TRUE(thresholds_.setThreshold(0, module, slot + 1, {100 * (slot + 1) + module, 3 + slot, slot % 2, 1}));
        // One bit for each of the six slots.
        ASSERT_TRUE(thresholds_.setAlarmMask(0, module, 0x3F));
    }

    // Runs the creation as a synchronous job of the control, then processes pending events so that
    // the status it posted has reached the recorder before the caller looks.
    void createAlarmFile()
    {
        control().runSynchronous([this] {
            control().alarmFileCreator().threadCreateAlarmFile();
            return iozelvark::IOZelvark::JobOutcome{};
        });
        QCoreApplication::processEvents();
    }

    // Both arguments must match: a status with this code but a second value other than 1 does not
    // count.
    bool statusPosted(qint32 code)
    {
        for (const QVariantList& args : fired(kStatusChange)) {
            if (args == QVariantList{code, 1})
                return true;
        }
        return false;
    }

    // Every alarm file under the root.
    QStringList alarmFiles() const
    {
        QStringList files;
        QDirIterator it(dir_.path(), {QStringLiteral("*.zvk")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    // The file with the creation time checked against the clock, then set to the golden's.
    std::vector<std::uint8_t> createdBytes()
    {
        std::vector<std::uint8_t> bytes = zvtest::readFile(control().alarmFile().path());
        EXPECT_GE(bytes.size(), sizeof(shared::ZVKHeader));
        // The expectation above does not end the function, so a short file has to leave here,
        // before the time field is compared and overwritten beyond its end.
        if (bytes.size() < sizeof(shared::ZVKHeader))
            return bytes;
        // Holds only while the test clock has not been advanced since the file was created.
        const shared::SystemTime expected = iozelvark::systemTimeOf(clock_.localNow());
        EXPECT_EQ(std::memcmp(bytes.data() + kCreationTimeOffset, &expected, sizeof expected), 0);
        std::memcpy(bytes.data() + kCreationTimeOffset, &zvtest::kGoldenCreationTime, sizeof expected);
        return bytes;
    }

    QTemporaryDir dir_;
    ThresholdSim thresholds_;
};

TEST_F(AlarmFileCreationTest, OneModuleWithSixThresholdsMatchesItsGoldenFile)
{
    open(kOne192);
    armSixSlots(1);
    ASSERT_TRUE(control().readThreshold(1));
    ASSERT_EQ(control().maxAlarms(), 6);
    createAlarmFile();
    EXPECT_TRUE(statusPosted(21));
    // Exactly one file may exist under the root, and it must be the one the control names. In the
    // folder name the slash of the serial has become a hyphen.
    ASSERT_EQ(alarmFiles(), QStringList{control().alarmFile().path()});
    EXPECT_TRUE(control().alarmFile().path().endsWith("/Rome/Bridge (QMA-0001) 05-03-2014 17.04.09/Alarms 05-03-2014 17.04.09.zvk"));
    const std::vector<std::uint8_t> bytes = createdBytes();
    ASSERT_EQ(bytes.size(), 1664u);
    zvtest::expectGolden("Z1.zvk", bytes);
    EXPECT_EQ(iozelvark::fileTimeToSystemTime(control().alarmFileCreator().instrumentStart()).hour, 17);
}

TEST_F(AlarmFileCreationTest, TwoModulesGetTheNoSyncZerosAndMatchTheirGoldenFile)
{
    open(kTwoModules);
    armSixSlots(1);
    armSixSlots(2);
    ASSERT_TRUE(control().readThreshold(2));
    ASSERT_TRUE(control().readThreshold(1));
    // Both modules count together: 6 + 6 slots.
    ASSERT_EQ(control().getAlarmMax(1), 12);
    createAlarmFile();
    EXPECT_TRUE(statusPosted(21));
    const std::vector<std::uint8_t> bytes = createdBytes();
    // 9984 is 1792 bytes of content and 8192 of zeros. The size has to be asserted first, as the
    // range below starts at 1792.
    ASSERT_EQ(bytes.size(), 9984u);
    const std::vector<std::uint8_t> noSync(bytes.begin() + 1792, bytes.end());
    EXPECT_EQ(noSync, std::vector<std::uint8_t>(8192, 0));
    zvtest::expectGolden("Z2.zvk", bytes);
}

TEST_F(AlarmFileCreationTest, AnExistingFileIsReportedAndLeftUntouched)
{
    open(kOne192);
    armSixSlots(1);
    ASSERT_TRUE(control().readThreshold(1));
    createAlarmFile();
    ASSERT_TRUE(statusPosted(21));
    const QString path = control().alarmFile().path();
    std::vector<std::uint8_t> bytes = zvtest::readFile(path);
    // The extra byte makes the file differ from anything the creation would write, so a rewrite
    // could not go unnoticed.
    bytes.push_back(0x5A);
    zvtest::writeFile(path, bytes);
    // Without this the 21 of the first creation would still be on record and fail the check below.
    clearFired();
    // The file is named after the recording's start, not the present time, so the second creation
    // meets the same path even three minutes later.
    clock_.advance(std::chrono::minutes(3));
    createAlarmFile();
    EXPECT_TRUE(statusPosted(22));
    EXPECT_FALSE(statusPosted(21));
    EXPECT_EQ(zvtest::readFile(path), bytes);
}

TEST_F(AlarmFileCreationTest, AnUnreadableHeaderSectorMakesNoFile)
{
    open(kOne192);
    armSixSlots(1);
    ASSERT_TRUE(control().readThreshold(1));
    // Set only after the thresholds have been read, so that the failure falls in the creation
    // itself.
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_SECTOR_MARKER, 0x4242, false));
    createAlarmFile();
    // The whole list is compared: one report of 35 and no other info error.
    EXPECT_EQ(fired(kInfoError), (std::vector<QVariantList>{{35, 0}}));
    EXPECT_FALSE(statusPosted(21));
    EXPECT_TRUE(alarmFiles().isEmpty());
}

TEST_F(AlarmFileCreationTest, NoActiveThresholdsNoFile)
{
    open(kOne192);
    ASSERT_TRUE(control().readThreshold(1));
    ASSERT_EQ(control().maxAlarms(), 0);
    // Clears the traffic of opening and reading, so an empty log at the end proves that the
    // creation did not even ask the instrument for its header.
    sim().clearWireLog(0);
    createAlarmFile();
    EXPECT_TRUE(fired(kStatusChange).empty());
    EXPECT_TRUE(alarmFiles().isEmpty());
    EXPECT_TRUE(wireFramesAndPackets(0).empty());
}

// With an instrument linked the replay offers one record at a time, each after the host has
// acknowledged the one before.
TEST_F(AlarmFileCreationTest, ALinkedReplayWaitsForEachAcknowledgement)
{
    const zvtest::Watchdog watchdog;
    open(kOne192);
    // The path lies under the root given to setPathFile in open; the test writes the file there
    // itself instead of having it created.
    const QString path = control().state().fileNames.buildFilePath(iozelvark::FileNames::kAlarmFile, "Rome", "Alarms",
                                                                   "05-03-2014 17.04.09");
    zvtest::ZvkFileBuilder file;
    for (const double start : {1.0, 2.0, 3.0})
        file.alarmEvent({0, 0, 1, start, 1.0, 1.0, 0.5});
    file.write(path.toStdString());
    control().plotAlarmFrame(0, 100, 0);
    for (std::size_t offered = 1; offered <= 3; ++offered) {
        ASSERT_TRUE(pumpFor([&] { return fired(kAlarmReady).size() == offered; }));
        // Gives a record offered too early 50 ms to show up; without the wait the count would be
        // checked right after it was reached.
        platform::pumpUntil([] { return false; }, std::chrono::milliseconds(50));
        EXPECT_EQ(fired(kAlarmReady).size(), offered);
        EXPECT_FALSE(control().readyToExit());
        // The start times 1.0, 2.0 and 3.0 equal the running number, which proves the order as
        // well as the count.
        EXPECT_EQ(fired(kAlarmReady).back()[3].toDouble(), static_cast<double>(offered));
        control().endPlotAlarm();
    }
    // The replay ends only after the third acknowledgement; until then readyToExit stays false.
    EXPECT_TRUE(pumpFor([this] { return control().readyToExit(); }));
}

}  // namespace
