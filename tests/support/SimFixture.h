#pragma once

#include "platform/d2xx/D2xxLibrary.h"
#include "tests/support/Simulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zvtest {

// A test on the simulated instruments: the QApplication runs, the stand-in is loaded through
// the D2XX loader (ZELVARK_D2XX, else the one from this build, which then also becomes
// ZELVARK_D2XX for the code under test) and is back at its configuration when the test starts.
class SimFixture : public ::testing::Test {
public:
    static std::string libraryPath();

protected:
    static std::string frame(int command, int argument);
    // 41,1, the range packet and 17,partition: the request that starts a range transfer.
    static std::string rangeRequest(std::uint32_t start, std::uint32_t count, int partition);

    void SetUp() override;

    const platform::d2xx::D2xxLibrary& d2xx() const;
    const Simulator& sim() const;

    // Opens a node with the given read time-out (simulated ms); nullptr after a failure.
    FT_HANDLE openNode(int index, ULONG readTimeoutMs = 1000) const;
    // Writes the bytes and reads up to replyLength bytes back; returns what arrived.
    std::vector<std::uint8_t> exchange(FT_HANDLE handle, const std::string& bytes, DWORD replyLength) const;
    // The bytes waiting in the handle's receive queue.
    DWORD queued(FT_HANDLE handle) const;

private:
    std::unique_ptr<platform::d2xx::D2xxLibrary> d2xx_;
};

}  // namespace zvtest
