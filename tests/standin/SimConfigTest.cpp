/*
 * Checks the text configuration of the simulated bus, from parsing to what a host sees. The text
 * goes in through configure, or through a file named in the environment that reset reads, and the
 * effect is observed from outside: in the returned line number, the node count, the device list
 * and the replies to real queries. The helpers open a node, ask one question and close it again,
 * so they can be called in any order but not while the node is open elsewhere.
 */
#include "tests/support/SimFixture.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::d2xx;

class SimConfigTest : public zvtest::SimFixture {
protected:
    // Asks with 2,2 and strips the padding: eight characters such as QMB/0042 come back filled
    // with spaces to 16. If nothing but spaces arrives, find_last_not_of gives npos, npos + 1
    // wraps to 0, and the result is empty.
    std::string serialOf(int node) const
    {
        FT_HANDLE handle = openNode(node, 100);
        const auto reply = exchange(handle, frame(2, 2), 16);
        EXPECT_EQ(d2xx().close(handle), FT_OK);
        std::string text;
        // The characters come in pairs with the first in the high byte, so each pair is swapped.
        for (std::size_t i = 0; i + 1 < reply.size(); i += 2)
            text += {static_cast<char>(reply[i + 1]), static_cast<char>(reply[i])};
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    // Unlike serialOf it keeps the trailing spaces, so callers compare the full 40 characters or
    // cut out a part.
    std::string firmwareOf(int node) const
    {
        FT_HANDLE handle = openNode(node, 100);
        const auto reply = exchange(handle, frame(2, 0), 40);
        EXPECT_EQ(d2xx().close(handle), FT_OK);
        std::string text;
        for (std::size_t i = 0; i + 1 < reply.size(); i += 2)
            text += {static_cast<char>(reply[i + 1]), static_cast<char>(reply[i])};
        return text;
    }

    // The model is word 22 of the reply, low byte first, at bytes 44 and 45; -1 stands for a reply
    // of the wrong length.
    int modelOf(int node) const
    {
        FT_HANDLE handle = openNode(node, 100);
        const auto reply = exchange(handle, frame(1, 0), 48);
        EXPECT_EQ(d2xx().close(handle), FT_OK);
        return reply.size() == 48 ? reply[44] | reply[45] << 8 : -1;
    }

    FT_DEVICE_LIST_INFO_NODE nodeInfo(int node) const
    {
        // The list call fills one entry per node into memory it is handed, so the vector gets its
        // full size first.
        std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(static_cast<std::size_t>(sim().nodeCount()));
        DWORD count = 0;
        EXPECT_EQ(d2xx().getDeviceInfoList(nodes.data(), &count), FT_OK);
        return nodes.at(static_cast<std::size_t>(node));
    }
};

// Puts ZELVARK_SIM_CONFIG back as it was, whatever the test did.
class ConfigVariable {
public:
    ConfigVariable()
    {
        // The value is copied, because the pointer from getenv may no longer be valid once the
        // variable is changed.
        if (const char* value = std::getenv("ZELVARK_SIM_CONFIG"))
            saved_ = value;
    }
    ~ConfigVariable()
    {
        // A variable that was not set is removed again, which is different from leaving it set to
        // an empty text.
        if (saved_)
            setenv("ZELVARK_SIM_CONFIG", saved_->c_str(), 1);
        else
            unsetenv("ZELVARK_SIM_CONFIG");
    }
    // A copy would put the variable back a second time, at the end of its own life.
    ConfigVariable(const ConfigVariable&) = delete;
    ConfigVariable& operator=(const ConfigVariable&) = delete;

private:
    std::optional<std::string> saved_;
};

TEST_F(SimConfigTest, MalformedLinesAreReportedAndSkipped)
{
    struct Case {
        std::string text;
        // Counted from 1, with 0 meaning that the whole text was accepted; later bad lines are not
        // reported.
        int firstBadLine;
        int nodes;
    };
    // Many entries sit just past a limit: a 17-character serial, 41 of firmware, 23 of site, an id
    // of 2^32. Order does not matter for nodes and memory: node.2 is refused even when nodes = 2
    // comes after it. A partition must fit the memory with its 32 leading sectors: 32 + 64 + 904 =
    // 1000 passes, 905 does not. Its last number must stay below its length, so 100 of 100 is
    // refused.
    const Case cases[] = {
        {"", 0, 3},
        {"nodes = 2", 0, 2},
        {"nodes = 70", 0, 70},
        {"# a comment\n\n   nodes=1   \r\n", 0, 1},
        {"nodes", 1, 3},
        {"= 5", 1, 3},
        {"nodes = two", 1, 3},
        {"nodes = -1", 1, 3},
        {"nodes = 129", 1, 3},
        {"colour = red", 1, 3},
        {"time_scale = 0", 1, 3},
        {"time_scale = fast", 1, 3},
        {"node.0.model = 193", 1, 3},
        {"node.0.colour = red", 1, 3},
        {"node.x.model = 194", 1, 3},
        {"node.0 = 194", 1, 3},
        {"nodes = 2\nnode.2.model = 194", 2, 2},
        {"node.2.model = 194\nnodes = 2", 1, 2},
        {"node.0.serial = QM3/0123456789012", 1, 3},
        {"node.0.firmware = " + std::string(41, 'x'), 1, 3},
        {"node.0.site = ABCDEFGHIJKLMNOPQRSTUVW", 1, 3},
        {"node.0.site = A\tB", 1, 3},
        {"node.0.usb.location = 0x12G", 1, 3},
        {"node.0.usb.id = 4294967296", 1, 3},
        {"node.0.usb.serial = 0123456789ABCDEF", 1, 3},
        {"bad line\nnodes = 1\nalso bad", 1, 1},
        {"node.0.threshold = 1 1 100 3 1 1\nnode.0.alarm_mask = 1 0x1\nnode.0.quiet = 0x7\n"
         "node.0.spike = 0 300 3 -101\nnode.0.spike = 2\t0x10  1 32767",
         0, 3},
        {"node.0.threshold = 1 1 100 3 1", 1, 3},
        {"node.0.threshold = 1 1 100 3 1 1 1", 1, 3},
        {"node.0.threshold = 0 1 100 3 1 1", 1, 3},
        {"node.0.threshold = 1 7 100 3 1 1", 1, 3},
        {"node.0.threshold = 1 1 32768 3 1 1", 1, 3},
        {"node.0.threshold = 1 1 100 256 1 1", 1, 3},
        {"node.0.threshold = 1 1 100 3 2 1", 1, 3},
        {"node.0.threshold = 1 1 -1 3 1 1", 1, 3},
        {"node.0.alarm_mask = 1 0x10000", 1, 3},
        {"node.0.alarm_mask = 65 1", 1, 3},
        {"node.0.alarm_mask = 1", 1, 3},
        {"node.0.quiet = seven", 1, 3},
        {"node.0.quiet = 1 2", 1, 3},
        {"node.0.quiet =", 1, 3},
        {"node.0.spike = 0 300 0 101", 1, 3},
        {"node.0.spike = 32 300 3 101", 1, 3},
        {"node.0.spike = 0 300 3 -32769", 1, 3},
        {"node.0.spike = 0 300 3 1O1", 1, 3},
        {"node.0.spike = 0 -300 3 101", 1, 3},
        {"node.0.acquiring = 1\nnode.1.acquiring = 0\nnode.0.sine = 0 1 1000\nnode.0.sine = 31\t0.25  32767", 0, 3},
        {"node.0.acquiring = yes", 1, 3},
        {"node.0.sine = 0 1", 1, 3},
        {"node.0.sine = 0 1 1000 5", 1, 3},
        {"node.0.sine = 32 1 1000", 1, 3},
        {"node.0.sine = 0 0 1000", 1, 3},
        {"node.0.sine = 0 -1 1000", 1, 3},
        {"node.0.sine = 0 513 1000", 1, 3},
        {"node.0.sine = 0 nan 1000", 1, 3},
        {"node.0.sine = 0 1 32768", 1, 3},
        {"node.0.sine = 0 1 -5", 1, 3},
        {"link_rate = 0\nlink_rate = 300000\nlink_rate = 1e7", 0, 3},
        {"link_rate = 99", 1, 3},
        {"link_rate = -1", 1, 3},
        {"link_rate = fast", 1, 3},
        {"node.0.partition.1 = 64 131072 131072 0\nnode.0.partition.255 = 2 150 100 40", 0, 3},
        {"node.0.memory = 1000\nnode.0.partition.1 = 64 100 904 0", 0, 3},
        {"node.0.partition.1 = 64 100 905 0\nnode.0.memory = 1000", 1, 3},
        {"node.0.partition.0 = 64 100 100 0", 1, 3},
        {"node.0.partition.256 = 64 100 100 0", 1, 3},
        {"node.0.partition.1 = 64 100 0 0", 1, 3},
        {"node.0.partition.1 = 64 150 100 100", 1, 3},
        {"node.0.partition.1 = 64 100 100", 1, 3},
        {"node.0.partition.x = 64 100 100 0", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // configure starts again from the defaults, so the cases don't build on each other: after
        // the one with 70 nodes, a text with a bad nodes line gives 3.
        EXPECT_EQ(sim().configure(c.text), c.firstBadLine);
        EXPECT_EQ(sim().nodeCount(), c.nodes);
    }
}

TEST_F(SimConfigTest, ConfiguredValuesReachTheListAndTheWire)
{
    // Node 1 gets values that differ from its defaults, while node 0 is left alone to show that
    // settings stay with their node.
    ASSERT_EQ(sim().configure("nodes = 2\n"
                              "node.1.model = 192\n"
                              "node.1.serial = QMB/0042\n"
                              "node.1.firmware = ZELVARK CUSTOM BUILD       03 jun 2014\n"
                              "node.1.usb.serial = FT77\n"
                              "node.1.usb.description = bench interface\n"
                              "node.1.usb.location = 0x2A\n"
                              "node.1.usb.type = 8\n"
                              "node.1.usb.id = 1234\n"),
              0);
    EXPECT_EQ(serialOf(1), "QMB/0042");
    // The configured text has 38 characters, so two spaces fill it up to 40.
    EXPECT_EQ(firmwareOf(1), "ZELVARK CUSTOM BUILD       03 jun 2014  ");
    EXPECT_EQ(modelOf(1), 192);
    const FT_DEVICE_LIST_INFO_NODE info = nodeInfo(1);
    EXPECT_STREQ(info.SerialNumber, "FT77");
    EXPECT_STREQ(info.Description, "bench interface");
    // The location was written in hexadecimal and the type and id in decimal; both forms are read.
    EXPECT_EQ(info.LocId, 0x2Au);
    EXPECT_EQ(info.Type, 8u);
    EXPECT_EQ(info.ID, 1234u);
    EXPECT_EQ(serialOf(0), "QM3/1001") << "node 0 keeps its defaults";
}

TEST_F(SimConfigTest, UnsetValuesFollowTheModel)
{
    // With just the model set, the serial follows from it: 200 gives the prefix QMC and 192 gives
    // QMA, and the number is 1001 plus the node index, so node 2 ends in 1003.
    ASSERT_EQ(sim().configure("node.0.model = 200\nnode.2.model = 192"), 0);
    EXPECT_EQ(serialOf(0), "QMC/1001");
    EXPECT_EQ(firmwareOf(0).substr(0, 11), "ZELVARK 200");
    EXPECT_EQ(modelOf(0), 200);
    EXPECT_EQ(serialOf(2), "QMA/1003");
    EXPECT_EQ(modelOf(2), 192);
}

TEST_F(SimConfigTest, GoodLinesApplyBesideABadOne)
{
    EXPECT_EQ(sim().configure("nodes = 1\nbogus\nnode.0.serial = QN3/77"), 2);
    EXPECT_EQ(sim().nodeCount(), 1);
    EXPECT_EQ(serialOf(0), "QN3/77");
}

TEST_F(SimConfigTest, ResetReadsTheFileNamedByTheEnvironment)
{
    // Declared first and so destroyed last; it also puts the variable back when an ASSERT leaves
    // the test early.
    const ConfigVariable restore;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("bus.conf").toStdString();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before reset reads it.
    std::ofstream(path) << "nodes = 2\ntime_scale = 50\nnode.1.serial = QN3/4242\n";
    setenv("ZELVARK_SIM_CONFIG", path.c_str(), 1);

    // The variable is looked up during reset, so it has to be set before this call.
    sim().reset();
    EXPECT_EQ(sim().nodeCount(), 2);
    EXPECT_EQ(sim().timeScale(), 50.0);
    EXPECT_EQ(serialOf(1), "QN3/4242");

    setenv("ZELVARK_SIM_CONFIG", folder.filePath("missing.conf").toStdString().c_str(), 1);
    sim().reset();
    // The 2 nodes and the time scale of 50 from the first file are gone as well, so reset does not
    // keep earlier settings when it finds no file.
    EXPECT_EQ(sim().nodeCount(), 3) << "an unreadable file leaves the defaults";
    EXPECT_EQ(sim().timeScale(), 1.0);
}

}  // namespace
