#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>

namespace {

constexpr qint64 kHeaderSize = 0xC000;

TEST(RecordVerb, PrintsEveryTraceFileItWroteWithItsHeaderFacts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath("sim.conf");
    std::ofstream(config.toStdString()) << "nodes = 1\nnode.0.model = 192\nnode.0.serial = SIM00001\n";
    QProcess zvhost;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZELVARK_SIM_CONFIG", config);
    zvhost.setProcessEnvironment(environment);
    zvhost.start(ZVHOST_PATH, {"record", "SIM00001", "--seconds", "2", "--dir", dir.path() + "/"});
    ASSERT_TRUE(zvhost.waitForFinished(60000));
    EXPECT_EQ(zvhost.exitCode(), 0) << zvhost.readAllStandardError().toStdString();

    const QStringList lines = QString::fromLocal8Bit(zvhost.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "open 0");
    ASSERT_TRUE(lines[1].startsWith("file " + dir.path() + "/"));
    ASSERT_TRUE(lines[1].endsWith(".trc"));
    EXPECT_EQ(lines[2], "channels 3");
    EXPECT_EQ(lines[3], "rate 128");
    ASSERT_TRUE(lines[4].startsWith("samples "));
    EXPECT_EQ(lines[5], "lost 0");
    EXPECT_EQ(lines[6], "finished 1");
    EXPECT_EQ(lines[7], "closed");

    const qint64 size = QFileInfo(lines[1].mid(5)).size();
    const qint64 samples = lines[4].mid(8).toLongLong();
    EXPECT_GT(samples, 0);
    EXPECT_EQ(samples, (size - kHeaderSize) / 6);
}

TEST(RecordVerb, RefusesIncompleteArguments)
{
    QProcess zvhost;
    zvhost.start(ZVHOST_PATH, {"record", "SIM00001", "--seconds", "2"});
    ASSERT_TRUE(zvhost.waitForFinished(60000));
    EXPECT_EQ(zvhost.exitCode(), 2);
    EXPECT_TRUE(zvhost.readAllStandardError().contains("usage: zvhost record SERIAL --seconds N --dir D"));
}

}  // namespace
