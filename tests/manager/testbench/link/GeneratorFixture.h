#pragma once

#include "manager/testbench/link/PortInstrumentIo.h"
#include "platform/serial/SerialPorts.h"
#include "standin/serial/FunctionGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace linktest {

// How the generator is reached: its pseudo-terminal or its loopback TCP port.
enum class Transport { Terminal, Tcp };

std::string transportName(const ::testing::TestParamInfo<Transport>& info);

// The stand-in generator mapped as serial port 1 of a table of the test's own, and the link
// under test reading that table.
class GeneratorFixture : public ::testing::TestWithParam<Transport> {
protected:
    static constexpr int kPort = 1;
    static constexpr const char* kResource = "ASRL1::INSTR";
    static constexpr std::chrono::milliseconds kLimit{2000};
    // What a test allows the machine for something it waits for.
    static constexpr std::chrono::seconds kPatience{20};

    void SetUp() override;

    // Pumps the GUI thread until the condition holds or the patience ran out.
    static bool eventually(const std::function<bool()>& condition);
    // Whether the generator's side shows the link open.
    bool generatorSeesOpen() const;
    int generatorCloses() const;
    // The descriptors this process holds on the generator's pseudo-terminal.
    int terminalDescriptors() const;
    // The exchange of one query: written, then its reply read.
    std::string ask(const QByteArray& query);

    standin::FunctionGenerator generator_;
    platform::SerialPorts ports_;
    testbench::PortInstrumentIo io_{ports_};
};

}  // namespace linktest
