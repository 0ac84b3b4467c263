// The simulated instruments scripts/run starts the program on: the file is read without a
// complaint, and the instruments meant to show live traces acquire from the start.

#include "tests/support/SimFixture.h"

#include <QFile>

namespace {

class DemoInstrumentsTest : public zvtest::SimFixture {};

TEST_F(DemoInstrumentsTest, TheDemoFileConfiguresThreeInstrumentsTwoOfThemAcquiring)
{
    QFile file(QStringLiteral(ZV_DEMO_INSTRUMENTS));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(sim().configure(file.readAll().toStdString()), 0) << "no malformed line";
    EXPECT_EQ(sim().nodeCount(), 3);
    for (const int node : {0, 1}) {
        FT_HANDLE handle = openNode(node, 50);
        ASSERT_NE(handle, nullptr);
        const std::vector<std::uint8_t> status = exchange(handle, frame(20, 2), 48);
        ASSERT_EQ(status.size(), 48u);
        EXPECT_EQ(status[3 * 2] | status[3 * 2 + 1] << 8, 1) << "node " << node << " acquires";
        ASSERT_EQ(d2xx().close(handle), platform::d2xx::FT_OK);
    }
}

}  // namespace
