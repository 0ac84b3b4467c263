#include "tests/manager/testbench/link/GeneratorFixture.h"

#include "platform/sync/PumpUntil.h"
#include "tests/support/TestApplication.h"

#include <filesystem>

namespace linktest {

std::string transportName(const ::testing::TestParamInfo<Transport>& info)
{
    return info.param == Transport::Terminal ? "Terminal" : "Tcp";
}

void GeneratorFixture::SetUp()
{
    zvtest::TestApplication::instance();
    ASSERT_TRUE(generator_.terminal().isReady());
    ASSERT_TRUE(generator_.tcp().isReady());
    if (GetParam() == Transport::Terminal)
        generator_.terminal().mapToPort(ports_, kPort);
    else
        generator_.tcp().mapToPort(ports_, kPort);
}

bool GeneratorFixture::eventually(const std::function<bool()>& condition)
{
    return platform::pumpUntil(condition, kPatience);
}

bool GeneratorFixture::generatorSeesOpen() const
{
    return GetParam() == Transport::Terminal ? generator_.terminal().isOpen() : generator_.tcp().isOpen();
}

int GeneratorFixture::generatorCloses() const
{
    return GetParam() == Transport::Terminal ? generator_.terminal().closes() : generator_.tcp().closes();
}

int GeneratorFixture::terminalDescriptors() const
{
    int held = 0;
    std::error_code error;
    // Each entry here is a symlink to what the descriptor has open. One that cannot be read gives
    // an empty path and is not counted.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == generator_.terminal().slavePath())
            ++held;
    }
    return held;
}

std::string GeneratorFixture::ask(const QByteArray& query)
{
    // Expectations, since a fatal assertion cannot stand in a function that returns a value.
    EXPECT_FALSE(io_.writeLine(query).failed());
    QByteArray reply;
    const testbench::IoError error = io_.readLine(reply, kLimit);
    EXPECT_FALSE(error.failed()) << error.description.toStdString();
    return reply.toStdString();
}

}  // namespace linktest
