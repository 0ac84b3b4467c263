// zvhost's bridge verbs run as a user runs them: the bridge loaded by name, the simulated bus
// loaded by the bridge, the output read line by line.

#include "tests/support/SimFixture.h"
#include "tests/support/SimMemory.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zvtest {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// Runs the zvhost program as a separate process and checks its exit code, its output lines and the
// files it leaves behind. This text describes the bus for both sides: SetUp() configures the
// test's own simulated bus with it and writes it to a file, which zvhost() names to the child
// through its environment. Because both sides describe the same node, a test can compare a file
// written by the child with memory read in its own process.
const char* const kBus = "nodes = 1\nnode.0.model = 194\nnode.0.serial = QM3/2001\n";

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    const std::string text = fileText(path);
    return {text.begin(), text.end()};
}

class BridgeVerbTest : public SimFixture {
protected:
    struct Run {
        // Stays -1 when the program did not finish or could not be started, a value that no test
        // accepts.
        int exitCode = -1;
        std::vector<std::string> lines;
        std::string errors;
    };

    void SetUp() override
    {
        SimFixture::SetUp();
        ASSERT_TRUE(memory_.loaded());
        ASSERT_EQ(sim().configure(kBus), 0);
        configPath_ = dir_.filePath("bus.conf").toStdString();
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before a child reads it.
        std::ofstream(configPath_) << kBus;
    }

    Run zvhost(const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Names the same simulated library that the test has loaded, so the child works on the
        // simulated bus.
        environment.insert("ZELVARK_D2XX", QString::fromStdString(libraryPath()));
        environment.insert("ZELVARK_SIM_CONFIG", QString::fromStdString(configPath_));
        environment.insert("ZELVARK_BRIDGE", ZV_BRIDGE_LIBRARY);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(ZV_ZVHOST, arguments);
        Run run;
        // Gives up after two minutes and returns the untouched Run. The QProcess destructor then
        // kills a child that is still running.
        if (!process.waitForFinished(120000))
            return run;
        run.exitCode = process.exitCode();
        run.errors = process.readAllStandardError().toStdString();
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            // Splitting leaves an empty piece after the final line break. Dropping empty lines
            // lets the tests list just the lines with text.
            if (!line.isEmpty())
                run.lines.push_back(line.toStdString());
        }
        return run;
    }

    std::string folder() const { return dir_.path().toStdString(); }

    QTemporaryDir dir_;
    std::string configPath_;
    SimMemory memory_;
};

TEST_F(BridgeVerbTest, AlarmTextWritesTheGoldenTextBesideTheFile)
{
    const std::filesystem::path zvk = std::filesystem::path(folder()) / "golden.zvk";
    // Works on a copy because the text is written beside the input, as golden.zvk.txt, and would
    // otherwise land in the test data folder.
    std::filesystem::copy_file(ZV_BRIDGE_TEST_DATA "/alarm-export.zvk", zvk);

    const Run run = zvhost({"alarmtxt", QString::fromStdString(zvk.string())});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.lines, ElementsAre("result 0", "text " + zvk.string() + ".txt"));
    EXPECT_EQ(fileText(zvk.string() + ".txt"), fileText(ZV_BRIDGE_TEST_DATA "/alarm-export.txt"));
}

// The bridge's result 35 is printed as it is, while the exit code is just 1, and no line names a
// text file.
TEST_F(BridgeVerbTest, AlarmTextOfAMissingFilePrintsItsResult)
{
    const Run run = zvhost({"alarmtxt", QString::fromStdString(folder() + "/missing.zvk")});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.lines, ElementsAre("result 35"));
}

// Numbers beyond what the scheduler, the test timer or the wait can count are refused before
// anything runs, with the option named.
TEST_F(BridgeVerbTest, AbsurdNumbersAreRefusedWithTheOptionNamed)
{
    const QString trace = ZV_BRIDGE_TEST_DATA "/testbench.trc";
    const auto schedule = [](const QString& option, const QString& value) {
        QStringList arguments{"schedule", "QM3/2001", "--in", "60", "--duration", "5", "--flags", "0x202", "--seconds", "0"};
        // Replaces the value that follows the option, so "--in" with "-inf" turns "--in 60" into
        // "--in -inf". The option must be one of the list: for another, indexOf() gives -1 and the
        // verb itself would be overwritten.
        arguments[arguments.indexOf(option) + 1] = value;
        return arguments;
    };
    struct Case {
        QStringList arguments;
        std::string option;
    };
    const Case cases[] = {
        {schedule("--seconds", "1e300"), "--seconds"},
        {schedule("--seconds", "inf"), "--seconds"},
        {schedule("--seconds", "-1"), "--seconds"},
        {schedule("--in", "-inf"), "--in"},
        {schedule("--in", "1e300"), "--in"},
        {schedule("--duration", "nan"), "--duration"},
        {schedule("--duration", "1e300"), "--duration"},
        {schedule("--duration", "inf"), "--duration"},
        {{"testbench", trace, "--seconds", "1e300"}, "--seconds"},
        {{"testbench", trace, "--seconds", "inf"}, "--seconds"},
        {{"testbench", trace, "--period", "1e300"}, "--period"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Run run = zvhost(c.arguments);
        // Refused arguments end with 2, unlike the 1 of a command that ran and failed. The empty
        // output confirms that nothing was started.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.errors, ::testing::HasSubstr(c.option + " takes a number from "));
        EXPECT_THAT(run.lines, ::testing::IsEmpty());
    }
}

// The counterpart to the refusals above: 1e10 is large but still within the limit for a duration,
// where 1e300 is not.
TEST_F(BridgeVerbTest, ScheduleTakesARecordingOfTenBillionSeconds)
{
    const Run run = zvhost({"schedule", "QM3/2001", "--in", "60", "--duration", "1e10", "--flags", "0x202", "--seconds", "0"});

    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), "setSchedule 1 index 0 timerId 0");
}

// The download's lines without the one saying that its worker started: the bridge posts it once
// the worker runs, so it may come before or after the worker's first line.
std::vector<std::string> withoutStartStatus(const std::vector<std::string>& lines)
{
    // Counts the line before removing it, so that a start reported twice or not at all still fails
    // the test.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "status 46"), 1);
    std::vector<std::string> rest;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(rest), [](const std::string& line) { return line != "status 46"; });
    return rest;
}

// The second number of the progress lines falls from 125952 to 60416 and then to 0, so the first
// block takes 65536 and the second the remaining 60416.
TEST_F(BridgeVerbTest, BridgeDownloadCopiesThePartitionAndNamesTheFile)
{
    const Run run = zvhost({"bridge-download", "QM3/2001", "--partition", "1", "--dir", QString::fromStdString(folder())});

    EXPECT_EQ(run.exitCode, 0);
    // Partition 1 of the stand-in: 150 sectors after a header of 64, in two blocks.
    ASSERT_THAT(withoutStartStatus(run.lines), ElementsAre("download 2 0", "download 2 125952", "download 3 60416",
                                                           "download 3 0", "download 4 0", MatchesRegex("file .*")));
    // Cuts off the 5 characters of "file ", which leaves the path. The slash of the serial becomes
    // a dash in the folder name, as it would otherwise split the folder in two.
    const std::string path = run.lines.back().substr(5);
    EXPECT_THAT(path, MatchesRegex(folder() + "/Imported file/QM3-2001/Zelvark \\(1\\) [0-9]{2}-[0-9]{2}-[0-9]{4} "
                                              "[0-9]{2}-[0-9]{2}-[0-9]{2}\\.trc"));
    // The expected bytes come from the test's own simulated memory, so the whole file is compared
    // and not just its size.
    EXPECT_EQ(fileBytes(path), memory_.partitionImage(0, 1));
}

// Partition 0 is refused after the first progress line: "download 1 6" carries the code, the exit
// code is 1 and not even the import folder may be created.
TEST_F(BridgeVerbTest, BridgeDownloadOfABadPartitionEndsWithItsCode)
{
    const Run run = zvhost({"bridge-download", "QM3/2001", "--partition", "0", "--dir", QString::fromStdString(folder())});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(withoutStartStatus(run.lines), ElementsAre("download 2 0", "download 1 6"));
    EXPECT_FALSE(std::filesystem::exists(folder() + "/Imported file"));
}

}  // namespace
}  // namespace zvtest
