/*
 * Opens, refuses, closes and destroys controls on the simulated bus, and compares three views of
 * each outcome: the result code, the frames in a node's wire log and the shared device record.
 * Some events fire before Open returns and others are posted, so tests pump the event loop before
 * they look at the latter. Tests that follow the record put flags into entry 1 before Open, so
 * that both kept and changed bits show.
 */
#include "tests/engine/link/ControlOnSimFixture.h"

#include "platform/d2xx/D2xxLibrary.h"
#include "standin/exports/SimControl.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using zvtest::ControlOnSimFixture;
using zvtest::kDurationLoop;
using zvtest::kInfoError;
using zvtest::kMessage;
using zvtest::kStatusChange;

namespace {

using Strings = std::vector<std::string>;

bool contains(const Strings& events, const std::string& wanted)
{
    return std::find(events.begin(), events.end(), wanted) != events.end();
}

// Restores the D2XX library name when the test ends.
class LibraryName {
public:
    explicit LibraryName(const char* name) : previous_(std::getenv("ZELVARK_D2XX")) { setenv("ZELVARK_D2XX", name, 1); }
    ~LibraryName() { setenv("ZELVARK_D2XX", previous_.c_str(), 1); }

private:
    const std::string previous_;
};

}  // namespace

TEST_F(ControlOnSimFixture, OpenRefusesWithoutSerialDevicesOrDriverAndPostsNothing)
{
    // Running the queue first makes this cover events posted for later as well as those fired
    // directly.
    const auto expectNothingPosted = [this](const char* which) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(recorder().fired().empty()) << which;
        EXPECT_TRUE(control().readyToClose()) << which;
    };
    EXPECT_EQ(control().Open("", 1), 2);
    expectNothingPosted("empty serial");

    configure("nodes = 0\n");
    EXPECT_EQ(control().Open("QMA/0001", 1), 3);
    expectNothingPosted("no devices");

    // The driver name has to change before the control is made anew, and it stays changed until
    // this object goes out of scope at the end of the test.
    const LibraryName missing("/nonexistent/libftd2xx.so");
    makeControl();
    EXPECT_EQ(control().Open("QMA/0001", 1), 29);
    expectNothingPosted("no driver");
}

TEST_F(ControlOnSimFixture, OpenWithAnUnknownSerialClosesEveryNodeAndReportsNoInstrument)
{
    configure(kTwoIdle192);

    EXPECT_EQ(control().Open("QMA/9999", 1), 1);

    // The error event arrives through the event loop after Open has returned; its second argument
    // repeats Open's result.
    ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kInfoError).empty(); }));
    EXPECT_EQ(fired(kInfoError).back().at(1).toInt(), 1);
    for (const int node : {0, 1}) {
        const Strings frames = wireFramesAndPackets(node);
        EXPECT_EQ(frames.back(), "close") << "node " << node;
        // A successful open sends 2,0 only to the node whose serial matched, so its absence shows
        // that the search went no further than asking each node.
        EXPECT_FALSE(contains(frames, "2,0")) << "node " << node;
    }
    EXPECT_TRUE(control().readyToClose());
    EXPECT_FALSE(control().linked());
}

TEST_F(ControlOnSimFixture, OpenThatCannotReadOrIsRefusedLeavesNothingOpen)
{
    struct Case {
        const char* name;
        int fault;
        int infoWord16;
        qint32 result;
    };
    // The first case spoils the sum of the block that is read, giving 4. The second leaves the
    // reply intact and sets info word 16 to 1, which makes the open end with 5.
    for (const Case& c : {Case{"bad InfoBlock sum", ZV_FAULT_WORD_SUM, 0, 4}, Case{"link refused", 0, 1, 5}}) {
        configure(kTwoIdle192);
        record_->flags[1] = 0x52;
        // Copied after the flags are set, so the comparison below also proves that a failed open
        // leaves an entry with content alone.
        const shared::DevicesInfoLink before = *record_;
        if (c.fault) {
            ASSERT_TRUE(sim().setFault(1, c.fault, 1, false));
        }
        ASSERT_TRUE(sim().setInfoWord(1, 16, c.infoWord16));

        EXPECT_EQ(control().Open("QMA/0002", 1), c.result) << c.name;

        EXPECT_EQ(wireFramesAndPackets(1).back(), "close") << c.name;
        EXPECT_FALSE(control().linked()) << c.name;
        EXPECT_EQ(control().IndexUSB(), -1) << c.name;
        EXPECT_TRUE(control().readyToClose()) << c.name;
        EXPECT_EQ(std::memcmp(record_.get(), &before, sizeof before), 0) << c.name;
        ASSERT_TRUE(zvtest::pumpFor([this] { return !fired(kInfoError).empty(); }));
        EXPECT_EQ(fired(kInfoError).back().at(1).toInt(), c.result) << c.name;
    }
}

TEST_F(ControlOnSimFixture, OpenFindsTheSerialOnTheSecondNodeAndReadsItWhole)
{
    configure(kTwoIdle192);
    record_->flags[1] = 0x52;
    std::vector<std::string> seen;
    // Keeps the events in the order they fire, as the DISPID followed by its arguments, so that "4
    // 2 1" is DISPID 4 with 2 and 1.
    QObject::connect(&control(), &iozelvark::IOZelvark::eventFired, &control(),
                     [&seen](qint32 dispid, const QVariantList& args) {
                         std::string text = std::to_string(dispid);
                         for (const QVariant& arg : args)
                             text += " " + arg.toString().toStdString();
                         seen.push_back(text);
                     });

    ASSERT_EQ(control().Open("QMA/0002", 1), 0);

    // Both events fired before Open returned are kDurationLoop; the other three wait for the event
    // loop.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(fired(kDurationLoop).size(), 2u);
    EXPECT_EQ(control().IndexUSB(), 1);
    EXPECT_TRUE(control().linked());
    EXPECT_FALSE(control().readyToClose());
    // A node with another serial is asked for its block and closed again, without any setting
    // being written to it.
    EXPECT_EQ(wireFramesAndPackets(0), (Strings{"open", "20,0", "2,2", "close"}));
    // The first packet writes parameter 0x11 with code 2, the code for 128 Hz, between the frames
    // 24,1 and 23,1 that enclose a parameter write.
    EXPECT_EQ(wireFramesAndPackets(1),
              (Strings{"open", "20,0", "2,2", "2,0", "1,0", "20,2", "20,2", "14,0", "24,1",
                       "0D 0A 03 00 00 02 11 01 00 0D 0A", "23,1", "18,2", "7,1", "8,0",
                       "0D 0A 03 00 00 00 24 00 01 0D 0A", "13,0", "18,2"}));

    // Two events from inside Open and three posted ones make five. The last, "2 0 0", is the error
    // event reporting success with 0.
    ASSERT_TRUE(zvtest::pumpFor([&seen] { return seen.size() >= 5; }));
    EXPECT_EQ(Strings(seen.begin() + 2, seen.end()), (Strings{"4 2 1", "4 20 0", "2 0 0"}));

    // The record holds the handle's number from HandleMap, and 0 marks an entry without a link, so
    // the number must not be 0.
    const auto handle = platform::d2xx::HandleMap::knownIdOf(control().link().handle());
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(record_->linkHandle[1], handle);
    // Linking adds bit 0x20 and keeps the others: 0x52 becomes 0x72.
    EXPECT_EQ(record_->flags[1], 0x72u);
    EXPECT_EQ(record_->moduleLinked[1], 1);
    EXPECT_EQ(record_->site[1], control().state().instrument.nameData);
    EXPECT_EQ(QString::fromLatin1(record_->site[1].site.data(), 22).trimmed(), "SITE 2");
}

TEST_F(ControlOnSimFixture, CloseClearsTheEntryBeforeReadyToClose)
{
    configure(kTwoIdle192);
    record_->flags[1] = 0x52;
    ASSERT_EQ(control().Open("QMA/0002", 1), 0);
    ASSERT_NE(record_->linkHandle[1], 0u);
    // Drops the events of the open, so that the first message found below comes from Close.
    clearFired();

    ASSERT_TRUE(control().Close());
    // Close only starts the closing; the event loop has to run until readyToClose() turns true.
    ASSERT_TRUE(zvtest::pumpFor([this] { return control().readyToClose(); }));

    // No events are run between readyToClose() and these checks, so a host that lets go at that
    // moment finds the entry already cleared.
    EXPECT_EQ(record_->linkHandle[1], 0u);
    // Of 0x72 only 0x40 remains; closing takes away 0x20, 0x10 and 0x02.
    EXPECT_EQ(record_->flags[1], 0x40u);
    EXPECT_EQ(wireFramesAndPackets(1).back(), "close");
    EXPECT_FALSE(control().linked());
    EXPECT_EQ(control().IndexUSB(), -1);
    ASSERT_FALSE(fired(kMessage).empty());
    EXPECT_EQ(fired(kMessage).front(), (QVariantList{2, 0}));
}

TEST_F(ControlOnSimFixture, OpenBeyondTheRecordsPositionsLinksWithoutTouchingTheRecord)
{
    // Node 66 is the only one given a model and serial, at an index for which the record has no
    // entry.
    configure("nodes = 70\nnode.66.model = 192\nnode.66.serial = QMA/0066\n");
    const shared::DevicesInfoLink before = *record_;

    EXPECT_EQ(control().Open("QMA/0066", 1), 0);

    EXPECT_EQ(control().IndexUSB(), 66);
    // The whole record is compared because a write at index 66 of one array could land in a
    // neighbouring field.
    EXPECT_EQ(std::memcmp(record_.get(), &before, sizeof before), 0);
    ASSERT_TRUE(control().Close());
    ASSERT_TRUE(zvtest::pumpFor([this] { return control().readyToClose(); }));
    // Closing has to leave out the record just as opening did.
    EXPECT_EQ(std::memcmp(record_.get(), &before, sizeof before), 0);
}

TEST_F(ControlOnSimFixture, DestroyingAnOpenControlClosesTheHandleAndClearsTheEntry)
{
    configure(kTwoIdle192);
    record_->flags[1] = 0x52;
    ASSERT_EQ(control().Open("QMA/0002", 1), 0);

    // Nothing is pumped afterwards, so the destructor itself must finish the closing before it
    // returns. control() must not be used from here on, as it dereferences the pointer just reset.
    control_.reset();

    EXPECT_EQ(wireFramesAndPackets(1).back(), "close");
    EXPECT_EQ(record_->linkHandle[1], 0u);
    EXPECT_EQ(record_->flags[1], 0x40u);
}
