// The radio modules' readiness during an acquisition start: InfoBlock word 21 keeps its
// configured not-ready count (low byte) until the configured read after 10,1, and its failure
// count (high byte) throughout.

#include "tests/support/SimFixture.h"

#include "standin/exports/SimControl.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using zvtest::SimFixture;

constexpr DWORD kInfoSize = 48;
// Word 21 starts at byte 2 * 21 = 42, so byte 42 is its low half and byte 43 its high half.
constexpr std::size_t kModuleReportByte = 2 * 21;

struct Readiness {
    const char* name;
    // Counts from 1, starting with the first read after 10,1; 0 leaves the modules not ready for
    // good.
    int readyPolls;
    // Word 21 as the reads after 10,1 give it, in order.
    std::vector<std::uint16_t> words;
};

void PrintTo(const Readiness& readiness, std::ostream* out)
{
    *out << readiness.name;
}

class RadioReadinessTest : public SimFixture, public ::testing::WithParamInterface<Readiness> {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        const std::string config = "nodes = 1\nnode.0.status.10 = 1\nnode.0.info.21 = 0x0203\nnode.0.radio_ready = "
                                   + std::to_string(GetParam().readyPolls) + "\n";
        ASSERT_EQ(sim().configure(config), 0);
        handle_ = openNode(0, 4000);
        ASSERT_NE(handle_, nullptr);
    }

    void TearDown() override { d2xx().close(handle_); }

    // A reply of the wrong length gives 0xFFFF, which matches none of the expected words, and the
    // early return keeps the indexing below inside the reply.
    std::uint16_t moduleReport()
    {
        const std::vector<std::uint8_t> info = exchange(handle_, frame(1, 0), kInfoSize);
        EXPECT_EQ(info.size(), kInfoSize);
        if (info.size() != kInfoSize)
            return 0xFFFF;
        // The shift binds tighter than the OR, so the bytes 03 02 give 0x0203.
        return static_cast<std::uint16_t>(info[kModuleReportByte] | info[kModuleReportByte + 1] << 8);
    }

    FT_HANDLE handle_ = nullptr;
};

TEST_P(RadioReadinessTest, ModulesGetReadyAtTheConfiguredReadAfterTheStart)
{
    // This read comes before 10,1 on purpose: if it counted, the case with readyPolls 1 would be
    // one read ahead.
    EXPECT_EQ(moduleReport(), 0x0203) << "reads before the start do not count";
    exchange(handle_, frame(10, 1), 0);

    std::vector<std::uint16_t> words;
    // The length of the expected list sets how many reads are made, so a longer list also checks
    // that the word stays as it is.
    for (std::size_t read = 0; read < GetParam().words.size(); ++read)
        words.push_back(moduleReport());

    EXPECT_EQ(words, GetParam().words);
}

// With readyPolls 3, two reads still give 0x0203 and the third gives 0x0200: the low byte falls
// from 3 to 0 in one step while the high byte stays 2.
INSTANTIATE_TEST_SUITE_P(Polls, RadioReadinessTest,
    ::testing::Values(Readiness{"Never", 0, {0x0203, 0x0203, 0x0203, 0x0203}},
        Readiness{"AtTheFirstRead", 1, {0x0200, 0x0200, 0x0200}},
        Readiness{"AtTheThirdRead", 3, {0x0203, 0x0203, 0x0200, 0x0200}}),
    [](const ::testing::TestParamInfo<Readiness>& info) { return std::string(info.param.name); });

}  // namespace
