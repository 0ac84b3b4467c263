/*
 * Checks how the simulated bus lists its nodes and how handles to them live and die. Most tests
 * start from the default bus of three nodes, and the others replace it with configuration text
 * before listing or opening. The list doubles as the witness for opens: it shows the handle of an
 * open node, and null again after the close. Handles are followed from open through close to
 * reopening, including their trip through the 32-bit numbers of HandleMap.
 */
#include "tests/support/SimFixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform::d2xx;

class DeviceListTest : public zvtest::SimFixture {
protected:
    std::vector<FT_DEVICE_LIST_INFO_NODE> listNodes() const
    {
        DWORD count = 0;
        EXPECT_EQ(d2xx().createDeviceInfoList(&count), FT_OK);
        std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
        // Kept apart from the first count so that the two calls can be compared.
        DWORD listed = 0;
        EXPECT_EQ(d2xx().getDeviceInfoList(nodes.data(), &listed), FT_OK);
        EXPECT_EQ(listed, count);
        return nodes;
    }

    // Reads the serial from the instrument itself, not from the USB texts in the node list, so a
    // correct answer shows that the handle really reaches the device.
    std::string instrumentSerial(FT_HANDLE handle) const
    {
        const auto reply = exchange(handle, frame(2, 2), 16);
        std::string text;
        // Characters come in pairs with the second one first: the bytes M, Q, / and 3 give "QM3/".
        // An odd last byte is left out.
        for (std::size_t i = 0; i + 1 < reply.size(); i += 2)
            text += {static_cast<char>(reply[i + 1]), static_cast<char>(reply[i])};
        // Cuts the trailing blanks. If there is nothing but blanks, the search gives npos, adding
        // 1 wraps to 0, and the result is empty.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(DeviceListTest, ListsTheConfiguredNodes)
{
    EXPECT_EQ(listNodes().size(), 3u) << "the default bus";
    // Each configuration replaces the bus before it. Zero is included because listing an empty bus
    // must still succeed.
    for (const int count : {0, 1, 5, 64}) {
        ASSERT_EQ(sim().configure("nodes = " + std::to_string(count)), 0);
        const auto nodes = listNodes();
        EXPECT_EQ(nodes.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(sim().nodeCount(), count);
    }
}

TEST_F(DeviceListTest, DefaultNodesLookLikeTheInstrumentsInterface)
{
    const auto nodes = listNodes();
    ASSERT_EQ(nodes.size(), 3u);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        // All three nodes carry the same serial and description, so neither can pick out one of
        // them.
        EXPECT_STREQ(nodes[i].SerialNumber, "12345679");
        EXPECT_STREQ(nodes[i].Description, "belmarik usb interface");
        EXPECT_EQ(nodes[i].Flags, 0u);
        EXPECT_EQ(nodes[i].ftHandle, nullptr);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(nodes[i].LocId, nodes[j].LocId) << "locations tell the nodes apart";
    }
}

TEST_F(DeviceListTest, SecondOpenFailsAndTheListShowsTheHolder)
{
    FT_HANDLE holder = nullptr;
    ASSERT_EQ(d2xx().open(1, &holder), FT_OK);
    ASSERT_NE(holder, nullptr);

    FT_HANDLE second = nullptr;
    EXPECT_EQ(d2xx().open(1, &second), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(second, nullptr);
    // Opening by location is a second way to the same node, and must be refused just like opening
    // by index.
    const DWORD location = listNodes()[1].LocId;
    EXPECT_EQ(d2xx().openEx(reinterpret_cast<PVOID>(std::uintptr_t{location}), kOpenByLocation, &second),
              FT_DEVICE_NOT_OPENED);

    const auto nodes = listNodes();
    EXPECT_EQ(nodes[1].Flags & kNodeFlagOpened, kNodeFlagOpened);
    EXPECT_EQ(nodes[1].ftHandle, holder);
    EXPECT_EQ(nodes[0].Flags, 0u);
    EXPECT_EQ(nodes[0].ftHandle, nullptr);

    ASSERT_EQ(d2xx().close(holder), FT_OK);
    EXPECT_EQ(listNodes()[1].ftHandle, nullptr);
    FT_HANDLE again = nullptr;
    ASSERT_EQ(d2xx().open(1, &again), FT_OK);
    EXPECT_NE(again, holder) << "handles are not reused";
}

TEST_F(DeviceListTest, OpenExFindsANodeBySerialDescriptionOrLocation)
{
    // Node 1 gets texts of its own because the default ones are shared, so a search by them would
    // not single out a node.
    ASSERT_EQ(sim().configure("nodes = 3\n"
                              "node.1.usb.serial = FT-B\n"
                              "node.1.usb.description = second interface\n"
                              "node.2.usb.location = 0x2233\n"),
              0);
    const char* serial = "FT-B";
    const char* description = "second interface";
    const char* missing = "nowhere";
    struct Case {
        const char* name;
        // Text for a search by serial or description, but for a location the number itself cast to
        // a pointer.
        PVOID argument;
        DWORD flags;
        FT_STATUS status;
        // Index of the node that should open, or -1 where the open has to fail.
        int node;
    };
    // Exactly one flag is accepted: none, two, or a missing text is an invalid parameter, while a
    // well-formed search without a match is "not found".
    const Case cases[] = {
        {"serial", const_cast<char*>(serial), kOpenBySerialNumber, FT_OK, 1},
        {"description", const_cast<char*>(description), kOpenByDescription, FT_OK, 1},
        {"location", reinterpret_cast<PVOID>(std::uintptr_t{0x2233}), kOpenByLocation, FT_OK, 2},
        {"unknown serial", const_cast<char*>(missing), kOpenBySerialNumber, FT_DEVICE_NOT_FOUND, -1},
        {"unknown location", reinterpret_cast<PVOID>(std::uintptr_t{0x9999}), kOpenByLocation,
         FT_DEVICE_NOT_FOUND, -1},
        {"no flag", const_cast<char*>(serial), 0, FT_INVALID_PARAMETER, -1},
        {"two flags", const_cast<char*>(serial), kOpenBySerialNumber | kOpenByDescription,
         FT_INVALID_PARAMETER, -1},
        {"no serial text", nullptr, kOpenBySerialNumber, FT_INVALID_PARAMETER, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(d2xx().openEx(c.argument, c.flags, &handle), c.status);
        if (c.node < 0) {
            EXPECT_EQ(handle, nullptr);
            continue;
        }
        // openEx does not tell which node it chose, so the list is searched at the expected index
        // for the new handle.
        EXPECT_EQ(listNodes()[static_cast<std::size_t>(c.node)].ftHandle, handle);
        // The serial and description cases both open node 1, so the second would be refused if the
        // first stayed open.
        EXPECT_EQ(d2xx().close(handle), FT_OK);
    }
}

TEST_F(DeviceListTest, OpenOfAMissingNodeFails)
{
    FT_HANDLE handle = nullptr;
    // With three nodes the indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(d2xx().open(3, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(d2xx().open(-1, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(DeviceListTest, UnknownAndClosedHandlesAreRefused)
{
    FT_HANDLE closed = openNode(0);
    ASSERT_EQ(d2xx().close(closed), FT_OK);
    // A number made up here, not one returned by an open.
    const FT_HANDLE stray = reinterpret_cast<FT_HANDLE>(std::uintptr_t{0x1234});

    // The lambdas below write to these by reference, so they have to outlive the table.
    std::uint8_t byte = 0;
    DWORD count = 0;
    const std::vector<std::pair<const char*, std::function<FT_STATUS(FT_HANDLE)>>> operations = {
        {"close", [&](FT_HANDLE h) { return d2xx().close(h); }},
        {"read", [&](FT_HANDLE h) { return d2xx().read(h, &byte, 1, &count); }},
        {"write", [&](FT_HANDLE h) { return d2xx().write(h, &byte, 1, &count); }},
        {"time-outs", [&](FT_HANDLE h) { return d2xx().setTimeouts(h, 10, 10); }},
        {"purge", [&](FT_HANDLE h) { return d2xx().purge(h, kPurgeRx | kPurgeTx); }},
        {"queue", [&](FT_HANDLE h) { return d2xx().getQueueStatus(h, &count); }},
    };
    // Three bad handles times six operations make 18 checks. The typed null lets the list deduce a
    // single element type.
    for (const FT_HANDLE handle : {FT_HANDLE{nullptr}, stray, closed}) {
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(std::string(name) + " on " + std::to_string(reinterpret_cast<std::uintptr_t>(handle)));
            EXPECT_EQ(operation(handle), FT_INVALID_HANDLE);
        }
    }
}

TEST_F(DeviceListTest, HandlesRoundTripThroughA32BitField)
{
    FT_HANDLE handle = openNode(0);
    ASSERT_NE(handle, nullptr);
    // Zero would be indistinguishable from an empty field, so a live handle must not map to it.
    const std::uint32_t field = HandleMap::idOf(handle);
    ASSERT_NE(field, 0u);

    const FT_HANDLE restored = HandleMap::handleOf(field);
    EXPECT_EQ(restored, handle);
    // Equal pointers are not enough: the restored handle must still carry a full exchange with the
    // instrument.
    EXPECT_EQ(instrumentSerial(restored), "QM3/1001");
    EXPECT_EQ(d2xx().close(restored), FT_OK);

    FT_HANDLE reopened = openNode(0);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(HandleMap::idOf(reopened), field) << "a new open gets a new number";
    // Once forgotten, the number leads to null instead of the old handle.
    HandleMap::forget(field);
    EXPECT_EQ(HandleMap::handleOf(field), nullptr);
}

}  // namespace
