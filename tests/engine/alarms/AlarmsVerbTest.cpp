#include "tests/support/HostRun.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

constexpr int kRunTimeout = 120000;

// zvhost alarms on a simulated instrument of this configuration.
zvtest::HostRun runAlarms(const std::string& config, int seconds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sim.conf"));
    std::ofstream(path.toStdString()) << config;
    return zvtest::runZvhost(QStringLiteral(ZVHOST_PATH), path,
                             {QStringLiteral("alarms"), QStringLiteral("SIM00194"), QStringLiteral("--seconds"),
                              QString::number(seconds)},
                             kRunTimeout);
}

// The "alarm" lines it printed.
QStringList alarmsOf(const zvtest::HostRun& run)
{
    return run.lines.filter(QRegularExpression(QStringLiteral("^alarm ")));
}

// All it printed, for a failure's message.
std::string printed(const zvtest::HostRun& run)
{
    return run.lines.join(u'\n').toStdString() + '\n' + run.errors;
}

// A model 194 at 128 Hz, its channels at the zero but for 3-frame spikes of 5,000 counts on
// channel 0, whose threshold is 1,000 counts for one sample, continuous. The first spike
// begins on the fifth whole second, the second one frame before the eighth.
TEST(AlarmsVerbTest, EachThreeFrameSpikeIsOneAlarm)
{
    const std::string config = "nodes = 1\n"
                               "node.0.model = 194\n"
                               "node.0.serial = SIM00194\n"
                               "node.0.quiet = 0xFFFFFFFF\n"
                               "node.0.threshold = 1 1 1000 1 1 1\n"
                               "node.0.alarm_mask = 1 0x1\n"
                               "node.0.spike = 0 640 3 5000\n"
                               "node.0.spike = 0 1023 3 5000\n";
    const zvtest::HostRun run = runAlarms(config, 12);
    ASSERT_EQ(run.exitCode, 0) << printed(run);
    const QStringList alarms = alarmsOf(run);
    ASSERT_EQ(alarms.size(), 2) << printed(run);
    EXPECT_TRUE(alarms[0].startsWith(QStringLiteral("alarm 0 0 0 5.015625 1 1 "))) << printed(run);
    EXPECT_TRUE(alarms[1].startsWith(QStringLiteral("alarm 0 0 0 8.0078125 1 1 "))) << printed(run);
}

}  // namespace
