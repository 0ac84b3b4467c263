#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

constexpr int kRunTimeout = 120000;

struct HostRun {
    int exitCode = -1;
    QStringList alarms;
    std::string output;
};

// zvhost alarms on a simulated instrument of this configuration: the "alarm" lines it prints.
HostRun runAlarms(const std::string& config, int seconds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sim.conf"));
    std::ofstream(path.toStdString()) << config;
    QProcess zvhost;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVARK_SIM_CONFIG"), path);
    zvhost.setProcessEnvironment(environment);
    zvhost.start(QStringLiteral(ZVHOST_PATH), {QStringLiteral("alarms"), QStringLiteral("SIM00194"),
                                               QStringLiteral("--seconds"), QString::number(seconds)});
    HostRun run;
    if (!zvhost.waitForFinished(kRunTimeout)) {
        zvhost.kill();
        zvhost.waitForFinished();
        return run;
    }
    run.exitCode = zvhost.exitCode();
    const QString output = QString::fromLocal8Bit(zvhost.readAllStandardOutput());
    run.output = output.toStdString() + zvhost.readAllStandardError().toStdString();
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("alarm ")))
            run.alarms.append(line);
    }
    return run;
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
    const HostRun run = runAlarms(config, 12);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.alarms.size(), 2) << run.output;
    EXPECT_TRUE(run.alarms[0].startsWith(QStringLiteral("alarm 0 0 0 5.015625 1 1 "))) << run.output;
    EXPECT_TRUE(run.alarms[1].startsWith(QStringLiteral("alarm 0 0 0 8.0078125 1 1 "))) << run.output;
}

}  // namespace
