/*
 * Checks the two-way mapping between port numbers and device paths. Without overrides the number
 * follows from the device name; an override text or setOverride takes precedence in both
 * directions. The tests also fix how that text is split, which entries are dropped, and how a
 * description travels with a path. Port 0 stands for no port and an empty path for no device.
 */
#include "platform/serial/SerialPorts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using platform::SerialPorts;

TEST(SerialPortsTest, WithoutOverridesPortNIsTheAcmDeviceNMinusOne)
{
    const SerialPorts ports;
    struct Case {
        std::string path;
        int port;
    };
    // Port numbers start at 1 and device numbers at 0, so ttyACM0 is port 1 and ttyACM11 is port
    // 12. Other device kinds and malformed numbers give 0.
    const Case cases[] = {
        {"/dev/ttyACM0", 1},   {"/dev/ttyACM11", 12}, {"/dev/ttyUSB0", 0}, {"/dev/ttyS0", 0},
        {"/dev/ttyACM", 0},    {"/dev/ttyACM-1", 0},  {"/dev/ttyACMx", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ports.numberOf(c.path), c.port);
        // The way back is checked only for real ports, since many unrelated paths share the answer
        // 0.
        if (c.port > 0) {
            EXPECT_EQ(ports.pathOf(c.port), c.path);
        }
    }
}

TEST(SerialPortsTest, PortZeroAndBelowNameNoDevice)
{
    // Even an explicit override cannot give a meaning to 0 or a negative number, in either
    // direction.
    const SerialPorts ports("0=/dev/pts/3;-2=/dev/pts/4");
    EXPECT_EQ(ports.pathOf(0), "");
    EXPECT_EQ(ports.pathOf(-2), "");
    EXPECT_EQ(ports.numberOf("/dev/pts/3"), 0);
}

TEST(SerialPortsTest, OverridesComeFirstBothWays)
{
    SerialPorts ports("12=/dev/pts/7;1=/dev/ttyUSB3");
    EXPECT_EQ(ports.pathOf(12), "/dev/pts/7");
    EXPECT_EQ(ports.numberOf("/dev/pts/7"), 12);
    EXPECT_EQ(ports.pathOf(1), "/dev/ttyUSB3");
    EXPECT_EQ(ports.numberOf("/dev/ttyUSB3"), 1);
    // If ttyACM0 still answered 1, two paths would claim one port while pathOf(1) leads to the
    // override.
    EXPECT_EQ(ports.numberOf("/dev/ttyACM0"), 0) << "port 1 belongs to its override";
    EXPECT_EQ(ports.numberOf("/dev/ttyACM1"), 2);

    ports.setOverride(2, "/dev/pts/9");
    EXPECT_EQ(ports.numberOf("/dev/pts/9"), 2);
    // Removes the overrides from the constructor text as well as the one set later, so the default
    // numbering applies again.
    ports.clearOverrides();
    EXPECT_EQ(ports.numberOf("/dev/ttyACM0"), 1);
    EXPECT_EQ(ports.numberOf("/dev/pts/7"), 0);
}

TEST(SerialPortsTest, MalformedOverridePairsAreSkipped)
{
    const std::map<int, std::string> expected{{3, "/dev/a"}, {5, "/dev/b=c"}};
    // The path starts after the first equals sign, so "5=/dev/b=c" keeps its second one. Dropped
    // are the empty entry, "x" as a number, "4=" without a path, "=/dev/y" without a number and
    // "7" without an equals sign.
    EXPECT_EQ(SerialPorts::parseOverrides("3=/dev/a;;x=/dev/x;4=;=/dev/y;5=/dev/b=c;7"), expected);
    EXPECT_TRUE(SerialPorts::parseOverrides("").empty());
}

// "N=PATH|DESCRIPTION": the path leads to the device, the description says what it is.
TEST(SerialPortsTest, AnOverrideMayDescribeItsDevice)
{
    // Port 12 appears twice and the later entry wins. The bar after /dev/pts/9 has nothing behind
    // it and gives an empty description.
    SerialPorts ports("12=/dev/pts/7|Arduino Micro;3=/dev/pts/8;4=/dev/pts/9|;12=/dev/pts/5|Arduino Micro");
    EXPECT_EQ(ports.pathOf(12), "/dev/pts/5");
    EXPECT_EQ(ports.numberOf("/dev/pts/5"), 12);
    const std::vector<SerialPorts::Mapped> expected{
        {3, "/dev/pts/8", ""}, {4, "/dev/pts/9", ""}, {12, "/dev/pts/5", "Arduino Micro"}};
    EXPECT_EQ(ports.mapped(), expected);
    // A description does not make up for a missing path, so port 2 is dropped.
    EXPECT_EQ(SerialPorts::parseOverrides("2=|x;5=/dev/b|y"), (std::map<int, std::string>{{5, "/dev/b"}}));

    ports.setOverride(3, "/dev/pts/8", "AlertBox USB Interface");
    EXPECT_EQ(ports.mapped().front().description, "AlertBox USB Interface");
    // Setting a port again without a description clears the old one, even though the path is the
    // same.
    ports.setOverride(3, "/dev/pts/8");
    EXPECT_EQ(ports.mapped().front().description, "");
}

}  // namespace
