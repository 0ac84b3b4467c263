/*
 * Checks how the bridge finds the alert box among the serial ports and which port number, result
 * and log line it reports. The fixture gives the bridge a catalog of made-up ports and a port
 * table; a test fills them, calls lookUp() and compares the outcome. One test follows the reported
 * number through the table to a pseudo-terminal and sends a byte. The last test needs no bridge
 * and runs the system catalog on a made-up folder tree.
 */
#include "platform/serial/SerialPorts.h"
#include "platform/sync/PumpUntil.h"
#include "shared/BridgeMessages.h"
#include "standin/serial/PseudoTerminalPeer.h"
#include "tests/bridge/BridgeFixture.h"
#include "usbbridge/alarms/SerialPortCatalog.h"
#include "usbbridge/alarms/SystemSerialPortCatalog.h"

#include <QSerialPort>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using Port = bridge::SerialPortCatalog::Port;

class FakeCatalog final : public bridge::SerialPortCatalog {
public:
    std::vector<Port> ports() const override { return ports_; }
    // Says yes to one driver name only, so a bridge asking for another name would report the
    // driver as absent.
    bool driverInstalled(std::string_view driver) const override { return installed_ && driver == "cdc_acm"; }

    std::vector<Port> ports_;
    bool installed_ = true;
};

// Makes a port as the cdc_acm driver would show it. The ids count as present only when vendor is
// not 0, so a call without them gives a port to be known by its description.
Port acm(int index, std::string description, std::uint16_t vendor = 0, std::uint16_t product = 0)
{
    const std::string name = "ttyACM" + std::to_string(index);
    return {name, "/dev/" + name, std::move(description), vendor != 0, vendor, product, "cdc_acm"};
}

Port micro(int index)
{
    return acm(index, "Arduino Micro");
}

class AlertBoxTest : public zvtest::BridgeFixture {
protected:
    void SetUp() override
    {
        // The base must run first because it creates the bridge. The tests change catalog_ and
        // ports_ after this point and expect the bridge to see it, so both have to stay the
        // objects handed over here.
        zvtest::BridgeFixture::SetUp();
        bridge().setSerialPortCatalog(catalog_);
        bridge().setSerialPorts(ports_);
    }

    struct Outcome {
        std::int32_t result;
        std::int32_t port;
        std::vector<std::string> log;
    };

    Outcome lookUp()
    {
        // No case expects port 77, so a lookup that fails without writing 0 to the port is
        // noticed.
        std::int32_t port = 77;
        const std::int32_t result = bridge().getAlertBoxCOM(&port);
        return {result, port, logTexts(sink().take())};
    }

    FakeCatalog catalog_;
    platform::SerialPorts ports_;
};

TEST_F(AlertBoxTest, FindsTheFirstBoardAndLogsWhatItFound)
{
    const std::string one = "\"AlertBox USB Interface\" plugged.";
    const std::string none = "No \"AlertBox USB Interface\" plug-in.";
    struct Case {
        std::string name;
        std::vector<Port> ports;
        bool driver;
        std::int32_t result;
        std::int32_t port;
        std::string log;
        // Ports of the table described as the board are boards, on a machine without the
        // driver too; one the machine shows under the same number counts once.
        std::vector<platform::SerialPorts::Mapped> mapped = {};
    };
    std::vector<Port> twelve;
    // Fills the list from index 15 down to 4, so the board with the lowest number comes last. The
    // expected port 5 shows that the lowest number wins, not the first entry.
    for (int i = 12; i > 0; --i)
        twelve.push_back(micro(i + 3));
    Port foreign = acm(1, "USB Modem", 0x1234, 0x5678);
    // Has the board's description, but its ttyUSB name must keep it from being counted.
    Port usbSerial = acm(2, "Arduino Micro", 0x2341, 0x8037);
    usbSerial.name = "ttyUSB0";
    usbSerial.devicePath = "/dev/ttyUSB0";
    Port uart{"ttyS0", "/dev/ttyS0", "", false, 0, 0, "serial8250"};
    // Differs from a board only in its driver, which is enough to rule it out.
    Port otherDriver = micro(4);
    otherDriver.driver = "usbserial";
    // Result 0 means that a board was found, -1 that the driver is absent and -2 that no board is
    // there. The port is the device index plus one: in "two boards" the indexes 5 and 2 give 6 and
    // 3, and 3 is reported. A mapping to port 12 beside index 0 makes two boards, while one to
    // port 1 is the same board and counts once.
    const Case cases[] = {
        {"one board", {micro(11)}, true, 0, 12, one},
        {"by ids", {acm(6, "", 0x2A03, 0x0037)}, true, 0, 7, one},
        {"no port", {}, true, -2, 0, none},
        {"driver absent", {micro(11)}, false, -1, 0, "Driver \"Arduino Micro\" (cdc_acm.sys) not installed."},
        {"two boards", {micro(5), foreign, micro(2)}, true, 0, 3, "Found 2 \"AlertBox USB Interface\" plugged."},
        {"twelve boards", twelve, true, 0, 5, "Found 12 \"AlertBox USB Interface\" plugged."},
        {"other devices", {foreign, usbSerial, uart, otherDriver}, true, -2, 0, none},
        {"mapped, no driver", {}, false, 0, 12, one, {{12, "/dev/pts/3", "Arduino Micro"}}},
        {"mapped by the box's name", {}, false, 0, 7, one, {{7, "/dev/pts/3", "AlertBox USB Interface"}}},
        {"mapped beside a board", {micro(0)}, true, 0, 1, "Found 2 \"AlertBox USB Interface\" plugged.",
            {{12, "/dev/pts/3", "Arduino Micro"}}},
        {"mapped and shown", {micro(0)}, true, 0, 1, one, {{1, "/dev/ttyACM0", "Arduino Micro"}}},
        {"mapped undescribed", {}, false, -1, 0, "Driver \"Arduino Micro\" (cdc_acm.sys) not installed.",
            {{12, "/dev/pts/3", ""}}},
        {"mapped other device", {}, true, -2, 0, none, {{12, "/dev/pts/3", "USB Modem"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the mappings of the case before, which would otherwise count as boards in this
        // one.
        ports_.clearOverrides();
        for (const platform::SerialPorts::Mapped& entry : c.mapped)
            ports_.setOverride(entry.port, entry.path, entry.description);
        catalog_.ports_ = c.ports;
        catalog_.installed_ = c.driver;
        const Outcome outcome = lookUp();
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.port, c.port);
        EXPECT_EQ(outcome.log, std::vector<std::string>{c.log});
    }
}

TEST_F(AlertBoxTest, ThePortNumberLeadsToTheBoard)
{
    // The stand-in line's far end is the board; the port table names it as port 12.
    const standin::PseudoTerminalPeer terminal;
    ASSERT_TRUE(terminal.isReady());
    terminal.mapToPort(ports_, 12);
    Port board = micro(0);
    // By its name the device would be port 1. Its path is the one mapped to 12, and that mapping
    // decides the number.
    board.devicePath = terminal.slavePath();
    catalog_.ports_ = {board};

    const Outcome outcome = lookUp();
    ASSERT_EQ(outcome.result, 0);
    ASSERT_EQ(outcome.port, 12);

    QSerialPort serial(QString::fromStdString(ports_.pathOf(outcome.port)));
    ASSERT_TRUE(serial.open(QIODevice::ReadWrite)) << serial.errorString().toStdString();
    ASSERT_EQ(serial.write("R", 1), 1);
    ASSERT_TRUE(serial.waitForBytesWritten(5000));
    // The byte reaches the far end some time after the write, so the test waits for it, for up to
    // 20 seconds.
    EXPECT_TRUE(platform::pumpUntil([&] { return terminal.receivedText() == "R"; }, std::chrono::seconds(20)));
}

TEST_F(AlertBoxTest, TheFirstAcmDeviceIsPortOne)
{
    catalog_.ports_ = {micro(0)};
    EXPECT_EQ(lookUp().port, 1);
}

// The same catalog object answers no and then yes once the folder exists, so it has to look at the
// tree on each call and not just when it is built.
TEST(SystemSerialPortCatalogTest, TheDriverIsInstalledWhenTheUsbBusListsIt)
{
    const QTemporaryDir sysfs;
    const std::filesystem::path root = sysfs.path().toStdString();
    const bridge::SystemSerialPortCatalog catalog(root);
    EXPECT_FALSE(catalog.driverInstalled("cdc_acm"));
    std::filesystem::create_directories(root / "bus/usb/drivers/cdc_acm");
    EXPECT_TRUE(catalog.driverInstalled("cdc_acm"));
    EXPECT_FALSE(catalog.driverInstalled("usbserial"));
}

}  // namespace
