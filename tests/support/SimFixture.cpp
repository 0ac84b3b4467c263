/*
 * Gives tests the simulated instruments through two users of one library: a process-wide Simulator
 * that resets it, and a D2xxLibrary made anew for each test that opens, writes and reads nodes.
 * libraryPath names the library for both, and frame and rangeRequest build command bytes in the
 * form that exchange takes.
 */
#include "tests/support/SimFixture.h"

#include "tests/support/TestApplication.h"

#include <cstdlib>

namespace zvtest {

namespace {

const Simulator& sharedSimulator()
{
    // Held for the whole process, so the library and its handle numbers outlive every test.
    static const Simulator simulator(SimFixture::libraryPath());
    return simulator;
}

}  // namespace

std::string SimFixture::libraryPath()
{
    const char* named = std::getenv("ZELVARK_D2XX");
    if (named && *named)
        return named;
    // An empty variable counts as unset above, so the call must be allowed to overwrite it.
    setenv("ZELVARK_D2XX", ZV_STANDIN_PATH, 1);
    return ZV_STANDIN_PATH;
}

std::string SimFixture::frame(int command, int argument)
{
    std::string text = "\r\nEXCM";
    for (const int value : {command, argument}) {
        // The double remainder folds negative numbers into 000 to 999 as well: 41 becomes "041"
        // and -1 becomes "999".
        const int digits = (value % 1000 + 1000) % 1000;
        text += {static_cast<char>('0' + digits / 100), static_cast<char>('0' + digits / 10 % 10),
                 static_cast<char>('0' + digits % 10)};
    }
    return text + "\r\n";
}

std::string SimFixture::rangeRequest(std::uint32_t start, std::uint32_t count, int partition)
{
    std::string packet = "\r\n\x04";
    for (const std::uint32_t value : {start, count}) {
        // Most significant byte first: 0x00000102 goes out as 00 00 01 02.
        for (int shift = 24; shift >= 0; shift -= 8)
            packet += static_cast<char>(value >> shift & 0xFF);
    }
    return frame(41, 1) + frame(7, 1) + frame(8, 0) + packet + "\r\n" + frame(17, partition);
}

void SimFixture::SetUp()
{
    TestApplication::instance();
    ASSERT_TRUE(sharedSimulator().loaded()) << "no simulated instruments in " << libraryPath();
    d2xx_ = std::make_unique<platform::d2xx::D2xxLibrary>(libraryPath());
    ASSERT_TRUE(d2xx_->loaded());
    sharedSimulator().reset();
}

const platform::d2xx::D2xxLibrary& SimFixture::d2xx() const
{
    return *d2xx_;
}

const Simulator& SimFixture::sim() const
{
    return sharedSimulator();
}

FT_HANDLE SimFixture::openNode(int index, ULONG readTimeoutMs) const
{
    FT_HANDLE handle = nullptr;
    const FT_STATUS opened = d2xx().open(index, &handle);
    EXPECT_EQ(opened, platform::d2xx::FT_OK) << "opening node " << index;
    // EXPECT_EQ lets the test run on, so the caller has to be told by the null handle.
    if (opened != platform::d2xx::FT_OK)
        return nullptr;
    EXPECT_EQ(d2xx().setTimeouts(handle, readTimeoutMs, readTimeoutMs), platform::d2xx::FT_OK);
    return handle;
}

std::vector<std::uint8_t> SimFixture::exchange(FT_HANDLE handle, const std::string& bytes,
                                               DWORD replyLength) const
{
    DWORD written = 0;
    EXPECT_EQ(d2xx().write(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written),
              platform::d2xx::FT_OK);
    EXPECT_EQ(written, bytes.size());
    std::vector<std::uint8_t> reply(replyLength);
    DWORD received = 0;
    EXPECT_EQ(d2xx().read(handle, reply.data(), replyLength, &received), platform::d2xx::FT_OK);
    // A read that times out succeeds with fewer bytes: if 4 of 10 arrive, the reply shrinks to 4
    // and carries no padding zeros.
    reply.resize(received);
    return reply;
}

DWORD SimFixture::queued(FT_HANDLE handle) const
{
    DWORD count = 0;
    EXPECT_EQ(d2xx().getQueueStatus(handle, &count), platform::d2xx::FT_OK);
    return count;
}

}  // namespace zvtest
