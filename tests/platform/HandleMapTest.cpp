/*
 * Checks that HandleMap turns pointer-sized FT_HANDLE values into non-zero 32-bit ids and back,
 * with 0 standing for the null handle. An id stays the same for its handle until it is forgotten;
 * after that the handle gets a new one. The map is reached through static calls and shared by the
 * tests, so each test forgets the ids it obtained.
 */
#include "platform/d2xx/D2xxLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

using platform::d2xx::HandleMap;

namespace {

// Distinct addresses to stand for handles; the map never dereferences them.
FT_HANDLE fakeHandle(std::uintptr_t n)
{
    // The modulo keeps the address inside the array, so numbers 4096 apart would collide. The
    // tests use 1 to 3 and 1000 to 2999, which stay distinct.
    static char storage[4096];
    return &storage[n % sizeof storage];
}

// A record field of the original's 32-bit layout.
struct RecordWithHandle {
    std::uint32_t handle;
};

}  // namespace

TEST(HandleMap, NullHandleHasNoId)
{
    EXPECT_EQ(HandleMap::idOf(nullptr), 0u);
    EXPECT_EQ(HandleMap::handleOf(0), nullptr);
}

TEST(HandleMap, HandleRoundTripsThroughAThirtyTwoBitField)
{
    const FT_HANDLE first = fakeHandle(1);
    const FT_HANDLE second = fakeHandle(2);
    const RecordWithHandle firstRecord{HandleMap::idOf(first)};
    const RecordWithHandle secondRecord{HandleMap::idOf(second)};

    EXPECT_NE(firstRecord.handle, 0u);
    EXPECT_NE(firstRecord.handle, secondRecord.handle);
    EXPECT_EQ(HandleMap::idOf(first), firstRecord.handle);
    EXPECT_EQ(HandleMap::handleOf(firstRecord.handle), first);
    EXPECT_EQ(HandleMap::handleOf(secondRecord.handle), second);
    HandleMap::forget(firstRecord.handle);
    HandleMap::forget(secondRecord.handle);
}

TEST(HandleMap, ForgottenIdIsNeverGivenOutAgain)
{
    const FT_HANDLE handle = fakeHandle(3);
    const std::uint32_t before = HandleMap::idOf(handle);
    HandleMap::forget(before);

    // A stale id must resolve to null rather than to whatever handle is mapped later.
    EXPECT_EQ(HandleMap::handleOf(before), nullptr);
    const std::uint32_t after = HandleMap::idOf(handle);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
    EXPECT_EQ(HandleMap::handleOf(after), handle);
    HandleMap::forget(after);
}

TEST(HandleMap, IdsFromConcurrentThreadsAreUnique)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::vector<std::uint32_t>> ids(kThreads);
    {
        // The threads join when this vector leaves its scope, so the id lists are complete before
        // they are read. Each thread appends to its own list and needs no lock.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &ids] {
                for (int i = 0; i < kPerThread; ++i)
                    ids[t].push_back(HandleMap::idOf(fakeHandle(1000 + t * kPerThread + i)));
            });
        }
    }
    std::set<std::uint32_t> distinct;
    for (const auto& perThread : ids)
        distinct.insert(perThread.begin(), perThread.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_FALSE(distinct.contains(0u));
    for (const std::uint32_t id : distinct)
        HandleMap::forget(id);
}
