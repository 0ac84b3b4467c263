/*
 * Checks how the link refuses: openings that cannot succeed, and exchanges without an opening.
 * Each refusal must carry the right error number and leave the link closed. The cases depend on
 * the resource name and the port table, so they run on the terminal alone.
 */
#include "manager/testbench/link/IoErrors.h"
#include "tests/manager/testbench/link/GeneratorFixture.h"

#include <string>

namespace linktest {

namespace {

class LinkFailureTest : public GeneratorFixture {};

// Every opening that leads nowhere fails with its number and leaves the link closed.
TEST_P(LinkFailureTest, AnOpeningThatLeadsNowhereFailsWithItsNumber)
{
    // Three ports that lead nowhere in different ways: a device file that does not exist, a TCP
    // address expected to refuse, and an address whose port is not a number.
    ports_.setOverride(7, "/nonexistent/ttyGEN");
    ports_.setOverride(8, "tcp:127.0.0.1:1");
    ports_.setOverride(9, "tcp:127.0.0.1:notaport");
    struct Case {
        const char* resource;
        std::int32_t number;
    };
    // A well-formed name that reaches nothing gives kResourceNotFound; one that cannot be read
    // gives kInvalidResourceName. Port 9 belongs to the second kind although its name is well
    // formed, because its address in the table is not.
    const Case cases[] = {
        {"ASRL0::INSTR", testbench::ioerrors::kResourceNotFound},
        {"ASRL7::INSTR", testbench::ioerrors::kResourceNotFound},
        {"ASRL8::INSTR", testbench::ioerrors::kResourceNotFound},
        {"ASRL9::INSTR", testbench::ioerrors::kInvalidResourceName},
        {"GPIB0::1::INSTR", testbench::ioerrors::kInvalidResourceName},
        {"ASRL1", testbench::ioerrors::kInvalidResourceName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        const testbench::IoError error = io_.open(c.resource, kLimit);
        EXPECT_EQ(error.number, c.number);
        EXPECT_TRUE(error.description.startsWith("VI_ERROR_")) << error.description.toStdString();
        EXPECT_FALSE(io_.isOpen());
    }
}

TEST_P(LinkFailureTest, TheResourceNameIsReadWithoutRegardToCase)
{
    ASSERT_FALSE(io_.open("asrl1::instr", kLimit).failed());
    EXPECT_EQ(ask("*idn?"), "Agilent Technologies,33120A,0,8.0-5.0-1.0\r\n");
}

TEST_P(LinkFailureTest, NothingIsExchangedBeforeAnOpening)
{
    QByteArray reply;
    EXPECT_EQ(io_.writeLine("*RST").number, testbench::ioerrors::kInvalidSession);
    EXPECT_EQ(io_.readLine(reply, kLimit).number, testbench::ioerrors::kInvalidSession);
    // Closing a link that was never opened must do no harm.
    io_.close();
    EXPECT_FALSE(io_.isOpen());
    EXPECT_TRUE(generator_.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Terminal, LinkFailureTest, ::testing::Values(Transport::Terminal),
    transportName);

}  // namespace

}  // namespace linktest
