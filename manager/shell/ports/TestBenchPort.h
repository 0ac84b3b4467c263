#pragma once

#include <QString>

namespace shell {

// The frequency-response test bench.
class TestBenchPort {
public:
    virtual ~TestBenchPort() = default;

    virtual void initTest() = 0;
    virtual void showAndFocus() = 0;
    virtual void addTestLine(const QString& text) = 0;
    virtual void printError(int code) = 0;
    // Unticks its "Full Test" box.
    virtual void untickFullTest() = 0;
};

}  // namespace shell
