/*
 * Tests what the bridge does around its working life: starting with and without a driver, storing
 * site text and paths, and shutting down. Most tests use the fixture's bridge, which already has
 * the simulated driver; the one for a missing driver builds its own after pointing ZELVARK_D2XX
 * elsewhere. Stored values are set first and then read back, often into buffers filled with a
 * marker, so stale or unwritten bytes become visible. The shutdown test hooks into the lifecycle
 * to record the order in which work is stopped and nodes are released.
 */
#include "platform/time/ManualClock.h"
#include "shared/BridgeMessages.h"
#include "tests/bridge/BridgeFixture.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <filesystem>

namespace {

using shared::WEPM_DEVICES;
using zvtest::MessageSink;

class LifecycleTest : public zvtest::BridgeFixture {};

// Names ZELVARK_D2XX for the life of the object, then puts the old value back.
class LibraryName {
public:
    // The old value is copied into a string before the body changes the variable, because the
    // pointer from getenv may not outlive setenv. An unset variable is remembered as empty, and
    // the destructor then sets it to empty.
    explicit LibraryName(const std::string& path) : old_(std::getenv("ZELVARK_D2XX") ? std::getenv("ZELVARK_D2XX") : "")
    {
        setenv("ZELVARK_D2XX", path.c_str(), 1);
    }
    ~LibraryName() { setenv("ZELVARK_D2XX", old_.c_str(), 1); }

private:
    std::string old_;
};

TEST_F(LifecycleTest, WithoutTheDriverInitFailsAndTheListStaysEmpty)
{
    // Declared before the bridge, so the changed name stays in force until after the bridge has
    // been destroyed.
    const LibraryName missing("/nonexistent/libftd2xx.so");
    bridge::Bridge withoutDriver;
    EXPECT_EQ(withoutDriver.initDLL(), 30);
    withoutDriver.setHandleZV(sink().handle());
    EXPECT_EQ(withoutDriver.getListDevices(), 0);

    const std::vector<MessageSink::Message> expected{{WEPM_DEVICES, 0, 0}};
    EXPECT_EQ(sink().take(), expected);
    shared::DevicesInfoLink list;
    // The pattern makes sure that the zeros compared below were written by the call.
    std::memset(&list, 0xCC, sizeof list);
    withoutDriver.getDevicesInfoLink(&list);
    const shared::DevicesInfoLink empty{};
    EXPECT_EQ(std::memcmp(&list, &empty, sizeof list), 0);
    EXPECT_EQ(withoutDriver.openUSB_(0), 3);
    // The result tells whether a driver was released: 0 here, 1 in the shutdown test below.
    EXPECT_EQ(withoutDriver.destroyDLL(), 0) << "nothing was loaded";
}

// The fixture's bridge is already running, so this is a repeated initDLL. It must put the plot
// window back to its defaults, empty the log and clear the site text.
TEST_F(LifecycleTest, InitResetsTheStoredValues)
{
    bridge().setPlotWindow(1, 2, 3);
    bridge().setSite("somewhere");
    bridge().log().write("before");
    ASSERT_EQ(bridge().initDLL(), 0);

    EXPECT_EQ(bridge().storedValues().plotWindow, (std::array<std::int32_t, 3>{0, 172800, 60}));
    EXPECT_EQ(bridge().log().index(), 0u);
    std::array<char, 224> site{};
    site.fill('?');
    bridge().getSite(site.data());
    EXPECT_EQ(site, (std::array<char, 224>{}));
}

// The result is the length of the stored text when it fits: 12 for the default "Site Default" that
// replaces NULL, 223 for the longest text. A text of 300 characters gives 0, yet its first 224
// bytes are kept, which leaves no room for a terminator. Readers must therefore go by the size of
// the buffer.
TEST_F(LifecycleTest, SiteTextKeepsAtMost224Bytes)
{
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::int32_t result;
        std::string kept;
    };
    const std::string longest(223, 's');
    const std::string tooLong(300, 't');
    const Case cases[] = {
        {"NULL", std::nullopt, 12, "Site Default"},
        {"empty", std::string(), 0, ""},
        {"223 characters", longest, 223, longest},
        {"300 characters", tooLong, 0, tooLong.substr(0, 224)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This text is 21 characters long, so the shorter "Site Default" would leave its tail
        // behind if the rest of the buffer were not cleared.
        bridge().setSite("old text that must go");
        EXPECT_EQ(bridge().setSite(c.text ? c.text->c_str() : nullptr), c.result);
        std::array<char, 224> site{};
        site.fill('?');
        bridge().getSite(site.data());
        std::string expected = c.kept;
        // Pads the expected text with zeros to the full 224 bytes, so the comparison also covers
        // what follows the text.
        expected.resize(224, '\0');
        EXPECT_EQ(std::string(site.data(), site.size()), expected);
    }
}

TEST_F(LifecycleTest, PathsAreStoredAsTheExportsDescribe)
{
    // Under a scratch folder: setting the paths empties the all-alarms file, which here is the
    // cut folder text itself.
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string longFolder = scratch.path().toStdString() + "/" + std::string(300, 'f');
    // Backslashes in the folders become slashes, and a folder is cut to its first 255 bytes. The
    // long folder name of 300 letters makes sure that the cut takes place.
    bridge().setPathFile("C:\\a\\b", longFolder.c_str(), nullptr, "ignored");
    EXPECT_EQ(bridge().paths().traceFolder(), "C:/a/b");
    EXPECT_EQ(bridge().paths().alarmFolder(), longFolder.substr(0, 255));
    EXPECT_EQ(bridge().paths().allAlarmsFile(), bridge().paths().alarmFolder()) << "NULL: the alarm folder itself";

    bridge().setPathFile(nullptr, "D:\\alarms", nullptr, nullptr);
    EXPECT_EQ(bridge().paths().traceFolder(), "C:/a/b") << "NULL leaves a value unchanged";
    EXPECT_EQ(bridge().paths().allAlarmsFile(), "D:/alarms");

    // 400 characters with backslashes: unlike the folders, this file name is neither cut at 255
    // nor has its separators changed.
    const std::string longFile = "C:\\x\\" + std::string(395, 'y');
    bridge().setPathFile(nullptr, nullptr, longFile.c_str(), nullptr);
    EXPECT_EQ(bridge().paths().allAlarmsFile(), longFile) << "kept whole and unchanged";
}

TEST_F(LifecycleTest, SettingThePathsEmptiesTheAllAlarmsFile)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath("All alarms.alm").toStdString();
    // The temporary stream closes at the end of the statement, so the ten bytes are on disk before
    // the size is read.
    std::ofstream(file) << "0123456789";
    ASSERT_EQ(std::filesystem::file_size(file), 10u);

    bridge().setPathFile(nullptr, folder.path().toStdString().c_str(), file.c_str(), nullptr);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);

    // Filled again, because the file is already empty by now and the explicit clear needs
    // something to remove.
    std::ofstream(file) << "again";
    EXPECT_EQ(bridge().clearAllAlarmsFile(), 0);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST_F(LifecycleTest, RandomIsTheMillisecondsOfTheLocalTime)
{
    for (const int milliseconds : {0, 123, 999}) {
        // The base time is a whole second, so only the added milliseconds count: 123 gives 0.123.
        // The time zone does not matter, as its offset has no millisecond part.
        const platform::ManualClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)
                                                                                + std::chrono::milliseconds(milliseconds)));
        bridge().setClock(clock);
        EXPECT_DOUBLE_EQ(bridge().random(), milliseconds * 0.001);
    }
}

// Stop hooks must run before release hooks, so that no work is still using a node when it is let
// go. A second shutdown finds nothing loaded and returns 0. It runs the stop hooks again but not
// the release hooks, so a stop hook has to tolerate repeated calls.
TEST_F(LifecycleTest, DestroyStopsRegisteredWorkFirstAndReleasesTheNodes)
{
    configureBus("nodes = 1\nnode.0.model = 194");
    // Shared, because the bridge runs its stop hooks once more when it is destroyed.
    const auto order = std::make_shared<std::vector<std::string>>();
    bridge().lifecycle().onStop([order] { order->push_back("stop"); });
    bridge().lifecycle().onRelease([order] { order->push_back("release"); });
    enumerate();
    ASSERT_EQ(bridge().openUSB_(0), 0);

    EXPECT_EQ(bridge().destroyDLL(), 1);
    EXPECT_EQ(*order, (std::vector<std::string>{"stop", "release"}));
    // The close has to be the last event in the node's log, so nothing was sent to it afterwards.
    EXPECT_EQ(sim().wireEvents(0).back(), "close") << "the opened node was closed";
    EXPECT_EQ(bridge().getHeaderFileZV(0, 0), 1) << "no handle any more";

    order->clear();
    EXPECT_EQ(bridge().destroyDLL(), 0);
    EXPECT_EQ(*order, (std::vector<std::string>{"stop"})) << "work is stopped even when nothing is loaded";
}

}  // namespace
