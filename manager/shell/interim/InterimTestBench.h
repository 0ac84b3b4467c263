#pragma once

#include "manager/shell/ports/TestBenchPort.h"

namespace shell {

// Stands in for the test bench until it exists.
class InterimTestBench final : public TestBenchPort {
public:
    void initTest() override {}
    void showAndFocus() override {}
    void addTestLine(const QString&) override {}
    void printError(int) override {}
    void untickFullTest() override {}
};

}  // namespace shell
